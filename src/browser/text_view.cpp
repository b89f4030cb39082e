// The choice of the view.
#include "browser/text_view.h"

#include <algorithm>
#include <initializer_list>

#include "browser/charset.h"
#include "platform/utf8_decode.h"

namespace fbrowse::browser {

std::optional<TextView> ViewOfByteOrderMark(std::span<const std::uint8_t> b) {
  auto starts = [&](std::initializer_list<std::uint8_t> mark) {
    // The size test comes first because std::equal reads as many bytes as the mark has; an empty
    // or shorter span simply doesn't match.
    return b.size() >= mark.size() && std::equal(mark.begin(), mark.end(), b.begin());
  };
  // The four-byte marks must be tried before the two-byte ones: FF FE 00 00 also starts with FF
  // FE, so the other order would return utf16le for it.
  if (starts({0xFF, 0xFE, 0x00, 0x00})) return TextView::utf32le;
  if (starts({0x00, 0x00, 0xFE, 0xFF})) return TextView::utf32be;
  if (starts({0xFF, 0xFE})) return TextView::utf16le;
  if (starts({0xFE, 0xFF})) return TextView::utf16be;
  return std::nullopt;
}

TextView ChooseView(ViewRequest request, bool utf8_locale,
                    std::span<const std::uint8_t> first_bytes, bool cut_at_end, TextView named) {
  switch (request) {
    case ViewRequest::code_page_437:
      return TextView::code_page_437;
    case ViewRequest::utf8:
      return TextView::utf8;
    case ViewRequest::as_named:
      return named;
    case ViewRequest::by_content:
      break;
  }
  // A mark decides before the locale is looked at, so FF FE gives utf16le even when utf8_locale is
  // false.
  if (auto marked = ViewOfByteOrderMark(first_bytes)) return *marked;
  // A text of ASCII alone looks the same in both views; it keeps the code page's.
  if (utf8_locale && platform::IsMultiByteUtf8(first_bytes, cut_at_end)) return TextView::utf8;
  return TextView::code_page_437;
}

TextView NamedView(const CharsetChoice& choice) {
  switch (choice.kind) {
    case CharsetKind::single_byte:
      // Every single-byte set maps to this one view, so the result doesn't tell which set was
      // chosen; that stays in `choice`.
      return TextView::charset;
    case CharsetKind::utf8:
      return TextView::utf8;
    case CharsetKind::utf16le:
      return TextView::utf16le;
    case CharsetKind::utf16be:
      return TextView::utf16be;
    case CharsetKind::utf32le:
      return TextView::utf32le;
    case CharsetKind::utf32be:
      return TextView::utf32be;
  }
  // Reached only if `kind` holds none of the values listed above.
  return TextView::code_page_437;
}

bool ChooseTerminalText(TerminalTextRequest request, bool stream) {
  switch (request) {
    case TerminalTextRequest::on:
      return true;
    case TerminalTextRequest::off:
      return false;
    case TerminalTextRequest::by_input:
      break;
  }
  // Only by_input gets here; on and off ignore `stream`.
  return stream;
}

}  // namespace fbrowse::browser
