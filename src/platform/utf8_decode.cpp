// The check of a whole text for UTF-8.
#include "platform/utf8_decode.h"

namespace fbrowse::platform {
bool IsMultiByteUtf8(std::span<const std::uint8_t> bytes, bool cut_at_end) {
  bool multi_byte = false;
  std::size_t at = 0;
  while (at < bytes.size()) {
    // ASCII goes by in runs: find the next byte from 80h up.
    while (at < bytes.size() && bytes[at] < 0x80) ++at;
    if (at == bytes.size()) break;
    const Decoded d = DecodeUtf8(bytes.subspan(at));
    if (d.kind == Decoded::Kind::incomplete) return cut_at_end;
    if (d.kind == Decoded::Kind::invalid) return false;
    multi_byte = true;
    at += d.length;
  }
  return multi_byte;
}

}  // namespace fbrowse::platform
