// The choice of the view.
#include "browser/text_view.h"

#include "platform/utf8_decode.h"

namespace fbrowse::browser {

TextView ChooseView(ViewRequest request, bool utf8_locale,
                    std::span<const std::uint8_t> first_bytes, bool cut_at_end) {
  switch (request) {
    case ViewRequest::code_page_437:
      return TextView::code_page_437;
    case ViewRequest::utf8:
      return TextView::utf8;
    case ViewRequest::by_content:
      break;
  }
  // A text of ASCII alone looks the same in both views; it keeps the code page's.
  if (utf8_locale && platform::IsMultiByteUtf8(first_bytes, cut_at_end)) return TextView::utf8;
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
  return stream;
}

}  // namespace fbrowse::browser
