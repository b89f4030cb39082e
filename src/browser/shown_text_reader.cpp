// The shown text of terminal text. Between two escapes or backspaces every byte shows as
// itself, so those stretches are copied whole (found with memchr, each kept until the reading
// passes it); the terminal-text decoder reads only the sequences and the overstruck characters.
#include "browser/shown_text_reader.h"

#include <algorithm>
#include <cstring>

#include "browser/file_window.h"
#include "browser/terminal_text_decoder.h"
#include "browser/text_decoder.h"

namespace fbrowse::browser {

std::uint64_t ShownTextBuffer::FirstOffset(std::size_t k) const {
  const Run* r = std::upper_bound(runs.begin(), runs.begin() + run_count, k,
                                  [](std::size_t v, const Run& run) { return v < run.at; }) -
                 1;
  return r->one_for_one ? r->first + (k - r->at) : r->first;
}

std::uint64_t ShownTextBuffer::LastOffset(std::size_t k) const {
  const Run* r = std::upper_bound(runs.begin(), runs.begin() + run_count, k,
                                  [](std::size_t v, const Run& run) { return v < run.at; }) -
                 1;
  return r->one_for_one ? r->first + (k - r->at) : r->last;
}

void ShownTextBuffer::KeepLast(std::size_t keep) {
  keep = std::min(keep, size);
  const std::size_t cut = size - keep;
  if (keep == 0) {
    size = run_count = 0;
    return;
  }
  const Run* r = std::upper_bound(runs.begin(), runs.begin() + run_count, cut,
                                  [](std::size_t v, const Run& run) { return v < run.at; }) -
                 1;
  std::size_t from = std::size_t(r - runs.begin());
  Run first = *r;
  if (first.one_for_one) first.first += cut - first.at;
  first.at = std::uint32_t(cut);
  runs[0] = first;
  std::size_t n = 1;
  for (std::size_t i = from + 1; i < run_count; ++i) runs[n++] = runs[i];
  for (std::size_t i = 0; i < n; ++i) runs[i].at -= std::uint32_t(cut);
  run_count = n;
  std::memmove(bytes.data(), bytes.data() + cut, keep);
  size = keep;
}

namespace {

// The most bytes one shown character adds.
constexpr std::size_t kLongestCharacter = 4;

// The next escape or backspace at or after p, below `limit`, kept while the reading has not
// passed it and the window has not moved.
class SpecialFinder {
 public:
  WindowPosition Next(const Browser& b, WindowPosition p, WindowPosition limit) {
    if (b.window.window_position != window_) {
      window_ = b.window.window_position;
      escape_ = backspace_ = -1;
    }
    escape_ = Find(b, escape_, p, limit, kEscape);
    backspace_ = Find(b, backspace_, p, limit, kBackspace);
    return std::min(escape_, backspace_);
  }

 private:
  static WindowPosition Find(const Browser& b, WindowPosition known, WindowPosition p,
                             WindowPosition limit, std::uint8_t byte) {
    if (known >= p && known <= limit) return known;
    const std::uint8_t* bytes = b.window.bytes.data();
    const void* at = std::memchr(bytes + p, byte, std::size_t(limit - p));
    return at ? WindowPosition(static_cast<const std::uint8_t*>(at) - bytes) : limit;
  }

  std::uint64_t window_ = kNothingLoaded;
  WindowPosition escape_ = -1;
  WindowPosition backspace_ = -1;
};

template <class Base>
bool ReadShownTextOf(Browser& b, WindowPosition& p, std::uint64_t from, ShownTextBuffer& out) {
  TerminalTextDecoder<Base> decoder;
  SpecialFinder specials;
  auto add_run = [&](bool one_for_one, std::uint64_t first, std::uint64_t last) {
    const ShownTextBuffer::Run* previous =
        out.run_count > 0 ? &out.runs[out.run_count - 1] : nullptr;
    // Runs of bytes that follow each other in the file and in the buffer are one.
    if (one_for_one && previous && previous->one_for_one &&
        previous->first + (out.size - previous->at) == first)
      return;
    out.runs[out.run_count++] = {std::uint32_t(out.size), one_for_one, first, last};
  };
  const bool masked = b.char_mask != 0xFF;
  while (out.size + kLongestCharacter <= ShownTextBuffer::kSize) {
    if (!ReadyForward(b, p)) return false;
    const WindowPosition limit = DataLimit(b);
    const std::uint8_t* bytes = b.window.bytes.data();
    if (!masked) {
      // The bytes before the next escape, and before the character a backspace follows, show
      // as themselves.
      const WindowPosition special = specials.Next(b, p, limit);
      const WindowPosition end = special < limit && bytes[special] == kBackspace
                                     ? Base::StartOfCharBefore(bytes, p, special)
                                     : special;
      if (end > p) {
        const std::uint64_t at = FileOffsetOf(b, p);
        const std::size_t skip = at < from ? std::size_t(std::min<std::uint64_t>(from - at, std::uint64_t(end - p))) : 0;
        p += WindowPosition(skip);
        const std::size_t n = std::min(std::size_t(end - p), ShownTextBuffer::kSize - out.size);
        if (n > 0) {
          add_run(true, FileOffsetOf(b, p), 0);
          std::memcpy(out.bytes.data() + out.size, bytes + p, n);
          out.size += n;
          p += WindowPosition(n);
        }
        continue;
      }
    }
    ShownChar shown;
    WindowPosition q = p;
    if (decoder.Next(DecodeInputOf(b, limit), q, shown) == DecodeStep::slide) {
      SlideForward(b);
      p -= kHalf;
      continue;
    }
    const std::uint64_t first = FileOffsetOf(b, p);
    if (shown.kind != ShownChar::Kind::nothing && first >= from) {
      add_run(false, first, FileOffsetOf(b, q - 1));
      if (shown.kind == ShownChar::Kind::byte) {
        out.bytes[out.size++] = shown.byte;
      } else {
        std::memcpy(out.bytes.data() + out.size, bytes + shown.text_at, shown.text_length);
        out.size += shown.text_length;
      }
    }
    p = q;
  }
  return true;
}

}  // namespace

bool ReadShownText(Browser& b, WindowPosition& p, std::uint64_t from, ShownTextBuffer& out) {
  if (b.view == TextView::utf8) return ReadShownTextOf<Utf8Decoder>(b, p, from, out);
  return ReadShownTextOf<CodePage437Decoder>(b, p, from, out);
}

}  // namespace fbrowse::browser
