// The title line's position and name, formatted into fixed buffers and written as bytes, so
// every byte of a name (escape characters, bytes from 80h up) shows as its glyph. Where the
// display shows Unicode, a name's UTF-8 characters are shown as characters, as the page shows
// them: each in its cell, recorded beside its code page 437 byte or a stand-in.
#include "browser/title_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "browser/file_window.h"
#include "browser/page_renderer.h"
#include "platform/char_width.h"
#include "platform/code_page.h"
#include "platform/utf8_decode.h"

namespace fbrowse::browser {

namespace {

constexpr std::string_view kEllipsis = "...";
constexpr std::string_view kStandardInput = "standard input";
constexpr std::string_view kUtf8Tag = "UTF-8";
constexpr std::string_view kUtf16Tag = "UTF-16";
constexpr std::string_view kUtf32Tag = "UTF-32";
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

// One shown character of a name decoded as UTF-8: the byte written into its cells and the
// character recorded beside them (0: the byte's glyph), its cells (two for a wide character)
// and the marks drawn over it.
struct NameUnit {
  std::uint8_t byte = ' ';
  char32_t character = 0;
  std::size_t cells = 1;
  std::uint8_t marks = 0;
  std::array<char32_t, platform::kMaxMarks> mark{};
};

// Calls `emit` with each shown character of `name` in turn: each valid UTF-8 character beyond
// ASCII as the page's UTF-8 view shows it (its code page byte where there is one, else a
// stand-in byte with the character recorded; a character no terminal can show, such as a
// bidirectional control, as the stand-in character; a mark drawn over the character before it),
// every other byte as its glyph.
template <class Emit>
void ForEachNameUnit(std::string_view name, Emit&& emit) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
  NameUnit unit;
  bool pending = false;
  bool takes_marks = false;  // the pending unit is a printable character
  for (std::size_t i = 0; i < name.size();) {
    const std::uint8_t lead = bytes[i];
    const platform::Decoded d =
        lead < 0x80 ? platform::Decoded{} : platform::DecodeUtf8({bytes + i, name.size() - i});
    NameUnit next;
    bool printable = false;
    if (lead < 0x80 || d.kind != platform::Decoded::Kind::valid) {
      next.byte = lead;
      printable = lead >= 0x20 && lead < 0x7F;
      ++i;
    } else {
      i += d.length;
      const char32_t c = d.code_point;
      const platform::CharWidth width = platform::WidthOf(c);
      if (width == platform::CharWidth::mark && pending && takes_marks) {
        if (platform::DrawnAsMark(c) && unit.marks < platform::kMaxMarks) {
          if (unit.character == 0) unit.character = unit.byte;
          unit.mark[unit.marks++] = c;
        }
        continue;
      }
      printable = width == platform::CharWidth::one || width == platform::CharWidth::two;
      if (width == platform::CharWidth::one) {
        if (auto glyph = platform::CodePageByteFor(c)) {
          next.byte = *glyph;
        } else {
          next.byte = kStandInByte, next.character = c;
        }
      } else if (width == platform::CharWidth::two) {
        next.byte = kStandInByte, next.character = c, next.cells = 2;
      } else {
        next.byte = kStandInByte, next.character = kStandInCharacter;
      }
    }
    if (pending) emit(unit);
    unit = next;
    pending = true;
    takes_marks = printable;
  }
  if (pending) emit(unit);
}

// Writes `name` decoded into the `count` cells from `first_cell` of video memory, shortened in
// the middle with "..." as FormatTitleName shortens bytes; a wide character is never cut.
void WriteDecodedName(Browser& b, std::string_view name, std::size_t first_cell,
                      std::size_t count) {
  std::span<std::uint8_t> video = b.bios.VideoMemory();
  platform::CellCharacters& characters = b.bios.video().characters;
  std::size_t at = first_cell;
  const std::size_t end = first_cell + count;
  auto put_cell = [&](std::uint8_t byte, char32_t character, platform::CellPart part,
                      const NameUnit* marks) {
    if (at >= end || at * 2 + 1 >= video.size()) return;
    video[at * 2] = byte;
    characters.Forget(at, 1);
    if (character != 0) {
      characters.Record(at, {character, byte, video[at * 2 + 1], part, 0, {}});
      if (marks) {
        for (std::uint8_t m = 0; m < marks->marks; ++m) characters.AddMark(at, marks->mark[m]);
      }
    }
    ++at;
  };
  auto put_unit = [&](const NameUnit& u) {
    if (u.cells == 2) {
      put_cell(u.byte, u.character, platform::CellPart::left_half, &u);
      put_cell(u.byte, u.character, platform::CellPart::right_half, &u);
    } else {
      put_cell(u.byte, u.character, platform::CellPart::whole, &u);
    }
  };
  auto put_blanks_to = [&](std::size_t to) {
    while (at < to) put_cell(' ', 0, platform::CellPart::none, nullptr);
  };

  std::size_t total = 0;
  ForEachNameUnit(name, [&](const NameUnit& u) { total += u.cells; });
  if (total <= count) {
    ForEachNameUnit(name, put_unit);
  } else if (count > kEllipsis.size()) {
    // The end of a path names the file, so it keeps the larger half.
    const std::size_t head = (count - kEllipsis.size()) / 2;
    const std::size_t tail = count - kEllipsis.size() - head;
    std::size_t seen = 0;
    bool head_full = false;
    ForEachNameUnit(name, [&](const NameUnit& u) {
      const std::size_t before = seen;
      seen += u.cells;
      if (!head_full) {
        if (seen <= head) {
          put_unit(u);
          return;
        }
        head_full = true;
        put_blanks_to(first_cell + head);
        for (char c : kEllipsis) put_cell(std::uint8_t(c), 0, platform::CellPart::none, nullptr);
      }
      if (total - before <= tail) {
        put_blanks_to(end - (total - before));
        put_unit(u);
      }
    });
  } else {
    for (char c : kEllipsis.substr(0, count))
      put_cell(std::uint8_t(c), 0, platform::CellPart::none, nullptr);
  }
  put_blanks_to(end);
}

bool NameHoldsUtf8(std::string_view name) {
  for (char c : name) {
    if (std::uint8_t(c) >= 0x80) return true;
  }
  return false;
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
  } else {
    switch (b.view) {
      case TextView::utf8:
        Put(view_tag, 0, kUtf8Tag);
        break;
      case TextView::charset:
        Put(view_tag, 0, std::string_view(b.charset.tag.data(), ::strnlen(b.charset.tag.data(),
                                                                          b.charset.tag.size())));
        break;
      case TextView::utf16le:
      case TextView::utf16be:
        Put(view_tag, 0, kUtf16Tag);
        break;
      case TextView::utf32le:
      case TextView::utf32be:
        Put(view_tag, 0, kUtf32Tag);
        break;
      case TextView::code_page_437:
        break;
    }
  }
  write(kTitleViewTagColumn, view_tag);
  // The name runs to the column before the last, however wide the display; the last stays
  // blank.
  std::array<char, 512> name;  // wider than any display (400 columns at most)
  const std::size_t cells =
      std::min(columns > kTitleNameColumn ? columns - kTitleNameColumn : 0, name.size());
  const std::string_view shown_name = NameOf(b);
  if (b.bios.video().utf8_locale && NameHoldsUtf8(shown_name) && cells > 0) {
    const std::size_t first = b.page_offset / 2 + kTitleNameColumn;
    WriteDecodedName(b, shown_name, first, cells - 1);
    write(kTitleNameColumn + cells - 1, std::string_view(" "));
    return;
  }
  name.fill(' ');
  FormatTitleName(shown_name, std::span(name).first(cells > 0 ? cells - 1 : 0));
  write(kTitleNameColumn, std::span(name).first(cells));
}

}  // namespace fbrowse::browser
