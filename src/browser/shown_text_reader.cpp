// The shown text of terminal text. Between two escapes or backspaces every byte shows as
// itself, so those stretches are copied whole (found with memchr, each kept until the reading
// passes it); the terminal-text decoder reads only the sequences and the overstruck characters.
#include "browser/shown_text_reader.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Copies the bytes of src[0, n) into dst up to the first escape or backspace; returns how many
// it copied. Sixteen bytes at a time: the scan and the copy are one pass.
std::size_t CopyUpToSpecial(const std::uint8_t* src, std::size_t n, std::uint8_t* dst) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i escape = _mm_set1_epi8(char(kEscape)), backspace = _mm_set1_epi8(char(kBackspace));
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
    const unsigned hits = unsigned(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(v, escape), _mm_cmpeq_epi8(v, backspace))));
    if (hits != 0) return i + std::size_t(__builtin_ctz(hits));
  }
#endif
  for (; i < n; ++i) {
    if (src[i] == kEscape || src[i] == kBackspace) return i;
    dst[i] = src[i];
  }
  return n;
}

template <class Base>
bool ReadShownTextOf(Browser& b, WindowPosition& p, std::uint64_t from, ShownTextBuffer& out,
                     std::uint64_t stop) {
  TerminalTextDecoder<Base> decoder;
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
  // Each turn adds one run at most.
  while (!out.Full()) {
    if (FileOffsetOf(b, p) >= stop) return true;
    if (!ReadyForward(b, p)) return false;
    const WindowPosition limit = DataLimit(b);
    const std::uint8_t* bytes = b.window.bytes.data();
    if (!masked && bytes[p] == kEscape) {
      // The most common sequence, ESC [ parameters final byte, passed over here; the others
      // below.
      WindowPosition q = p + 1;
      if (q < limit && bytes[q] == '[') {
        const WindowPosition bound = std::min(limit, p + WindowPosition(kSequenceBound));
        for (++q; q < bound && bytes[q] >= 0x30 && bytes[q] <= 0x3F;) ++q;
        if (q < bound && bytes[q] >= 0x40 && bytes[q] <= 0x7E) {
          p = q + 1;
          continue;
        }
      }
    }
    if (!masked) {
      // The bytes before the next escape, and before the character a backspace follows, show
      // as themselves. The character before a backspace may be overstruck, and so may the last
      // one before the end of a full window: they are left to the decoder. So is the last one
      // before the buffer's end, which may be cut there and go on after.
      std::uint8_t* to = out.bytes.data() + out.size;
      const std::size_t room = ShownTextBuffer::kSize - out.size;
      const std::size_t n = std::min(std::size_t(limit - p), room);
      WindowPosition end = p + WindowPosition(CopyUpToSpecial(bytes + p, n, to));
      const bool backspace_next = end < limit ? bytes[end] == kBackspace : limit == kWindowEnd;
      const bool buffer_end = n == room && end == p + WindowPosition(n);
      if ((backspace_next || buffer_end) && end > p) end = Base::StartOfCharBefore(bytes, p, end);
      if (end > p) {
        // What begins before `from` is left out.
        const std::uint64_t at = FileOffsetOf(b, p);
        const std::size_t length = std::size_t(end - p);
        const std::size_t drop =
            at < from ? std::size_t(std::min<std::uint64_t>(from - at, length)) : 0;
        if (drop < length) {
          if (drop > 0) std::memmove(to, to + drop, length - drop);
          add_run(true, at + drop, 0);
          out.size += length - drop;
        }
        p = end;
        continue;
      }
    }
    const DecodeInput in = DecodeInputOf(b, limit);
    if ((bytes[p] & in.mask) == kEscape) {  // a sequence shows nothing, whatever its style
      const EscapeSequence e = ReadEscapeSequence(in, p);
      if (e.kind == EscapeSequence::Kind::cut) {
        SlideForward(b);
        p -= kHalf;
        continue;
      }
      if (e.kind != EscapeSequence::Kind::not_a_sequence) {
        p = e.end;
        continue;
      }
    }
    ShownChar shown;
    WindowPosition q = p;
    if (decoder.Next(in, q, shown) == DecodeStep::slide) {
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

bool ReadShownText(Browser& b, WindowPosition& p, std::uint64_t from, ShownTextBuffer& out,
                   std::uint64_t stop) {
  if (b.view == TextView::utf8) return ReadShownTextOf<Utf8Decoder>(b, p, from, out, stop);
  return ReadShownTextOf<CodePage437Decoder>(b, p, from, out, stop);
}

}  // namespace fbrowse::browser
