// The title line's position and name, formatted into fixed buffers and written as bytes, so
// every byte of a name (escape characters, bytes from 80h up) shows as its glyph.
#include "browser/title_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "browser/file_window.h"

namespace fbrowse::browser {

namespace {

constexpr std::string_view kEllipsis = "...";
constexpr std::string_view kStandardInput = "standard input";
constexpr std::string_view kUtf8Tag = "UTF-8";
constexpr std::string_view kTerminalTextTag = "TTY";         // terminal text of bytes
constexpr std::string_view kTerminalTextUtf8Tag = "TTY-U8";  // of UTF-8

// Appends `text` to out[at..] as far as it fits; returns the new end.
std::size_t Put(std::span<char> out, std::size_t at, std::string_view text) {
  const std::size_t n = std::min(text.size(), out.size() - std::min(at, out.size()));
  std::memcpy(out.data() + at, text.data(), n);
  return at + n;
}

std::size_t PutNumber(std::span<char> out, std::size_t at, std::uint64_t value) {
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.begin(), digits.end(), value).ptr;
  return Put(out, at, std::string_view(digits.data(), std::size_t(end - digits.begin())));
}

// A stream's bytes so far, in at most four digits and a binary unit ("512 B", "1023 MiB").
std::size_t PutByteCount(std::span<char> out, std::size_t at, std::uint64_t bytes) {
  static constexpr std::array<std::string_view, 7> kUnits = {" B",   " KiB", " MiB", " GiB",
                                                             " TiB", " PiB", " EiB"};
  std::size_t unit = 0;
  while (bytes >= 10000 && unit + 1 < kUnits.size()) {
    bytes /= 1024;
    ++unit;
  }
  return Put(out, PutNumber(out, at, bytes), kUnits[unit]);
}

// The bytes of the file as far as they are known: up to the end of the data when the window
// has met it, else at least the size at open and the window's own reach.
std::uint64_t KnownSize(const Browser& b) {
  if (b.window.data_end != kFull) return FileOffsetOf(b, b.window.data_end);
  return std::max(b.file.size, FileOffsetOf(b, kWindowEnd));
}

std::string_view NameOf(const Browser& b) {
  if (b.file.standard_input) return kStandardInput;
  return std::string_view(b.file_name.data(), ::strnlen(b.file_name.data(), b.file_name.size()));
}

}  // namespace

unsigned PagePercent(const Browser& b) {
  const std::uint64_t size = KnownSize(b);
  if (size == 0) return 100;
  // A file that shrank under a kept position never gives more than all of it.
  const std::uint64_t before = std::min(FileOffsetOf(b, b.page_end), size);
  if (size <= UINT64_MAX / 100) return unsigned(before * 100 / size);
  return unsigned(std::min<std::uint64_t>(before / (size / 100), 100));
}

std::span<char> FormatTitlePosition(const Browser& b, std::span<char> out) {
  std::fill(out.begin(), out.end(), ' ');
  std::size_t at = 0;
  if (b.file.still_arriving) {
    at = PutByteCount(out, at, b.file.size);
  } else {
    at = Put(out, PutNumber(out, at, PagePercent(b)), "%");
  }
  if (b.wrap) {
    Put(out, at, "  wrap");
  } else if (b.horizontal_offset != 0) {
    PutNumber(out, Put(out, at, "  col "), b.horizontal_offset);
  }
  return out;
}

std::span<char> FormatTitleName(std::string_view name, std::span<char> out) {
  std::fill(out.begin(), out.end(), ' ');
  if (name.size() <= out.size()) {
    Put(out, 0, name);
  } else if (out.size() > kEllipsis.size()) {
    // The end of a path names the file, so it keeps the larger half.
    const std::size_t head = (out.size() - kEllipsis.size()) / 2;
    const std::size_t tail = out.size() - kEllipsis.size() - head;
    Put(out, Put(out, Put(out, 0, name.substr(0, head)), kEllipsis),
        name.substr(name.size() - tail));
  } else {
    Put(out, 0, kEllipsis);
  }
  return out;
}

void WriteTitleLine(Browser& b) {
  std::span<std::uint8_t> video = b.bios.VideoMemory();
  const std::size_t columns = b.screen_columns;
  if (b.page_offset + columns * 2 > video.size()) return;
  auto write = [&](std::size_t column, std::span<const char> text) {
    for (std::size_t i = 0; i < text.size() && column + i < columns; ++i)
      video[b.page_offset + (column + i) * 2] = std::uint8_t(text[i]);
  };

  std::array<char, kTitlePositionWidth> position;
  write(kTitlePositionColumn, FormatTitlePosition(b, position));
  // The tag names the UTF-8 view and the terminal-text views; the code page 437 view, every
  // byte its glyph, is the one the program always had and keeps the title as it was.
  std::array<char, kTitleViewTagWidth> view_tag;
  view_tag.fill(' ');
  if (b.terminal_text) {
    Put(view_tag, 0, b.view == TextView::utf8 ? kTerminalTextUtf8Tag : kTerminalTextTag);
  } else if (b.view == TextView::utf8) {
    Put(view_tag, 0, kUtf8Tag);
  }
  write(kTitleViewTagColumn, view_tag);
  // The name runs to the column before the last, however wide the display; the last stays
  // blank.
  std::array<char, 512> name;  // wider than any display (400 columns at most)
  const std::size_t cells =
      std::min(columns > kTitleNameColumn ? columns - kTitleNameColumn : 0, name.size());
  name.fill(' ');
  FormatTitleName(NameOf(b), std::span(name).first(cells > 0 ? cells - 1 : 0));
  write(kTitleNameColumn, std::span(name).first(cells));
}

}  // namespace fbrowse::browser
