// The escape sequences of terminal text: where each ends, and what an SGR sequence does to the
// style.
#include "browser/terminal_text_decoder.h"

#include <algorithm>
#include <array>

#include "platform/key_codes.h"

namespace fbrowse::browser {

namespace {

constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kStringEnd = '\\';  // ESC \ ends a string

bool ParameterByte(std::uint8_t c) {
  return c >= 0x30 && c <= 0x3F;
}
bool IntermediateByte(std::uint8_t c) {
  return c >= 0x20 && c <= 0x2F;
}

}  // namespace

EscapeSequence ReadEscapeSequence(const DecodeInput& in, WindowPosition at) {
  using Kind = EscapeSequence::Kind;
  WindowPosition bound = at + WindowPosition(kSequenceBound);
  WindowPosition end = std::min(bound, in.limit);
  // Ran out of bytes before the sequence's end: cut by the window, or no sequence.
  auto unended = [&]() {
    return EscapeSequence{end < bound && in.more_after_limit ? Kind::cut : Kind::not_a_sequence,
                          0};
  };
  auto byte = [&](WindowPosition q) { return std::uint8_t(in.bytes[q] & in.mask); };
  WindowPosition q = at + 1;
  if (q >= end) return unended();
  const std::uint8_t introducer = byte(q++);
  switch (introducer) {
    case '[': {  // CSI: parameters, intermediates, a final byte
      bool plain = true;  // digits, ';' and ':' only: SGR if it ends with 'm'
      for (; q < end && ParameterByte(byte(q)); ++q) plain = plain && byte(q) <= ';';
      for (; q < end && IntermediateByte(byte(q)); ++q) plain = false;
      if (q >= end) return unended();
      const std::uint8_t final_byte = byte(q);
      if (final_byte < 0x40 || final_byte > 0x7E) return {};
      return {plain && final_byte == 'm' ? Kind::sgr : Kind::other, q + 1};
    }
    case ']':  // OSC: ended by BEL or ESC backslash
    case 'P':  // DCS, SOS, PM, APC: ended by ESC backslash
    case 'X':
    case '^':
    case '_':
      bound = at + WindowPosition(kStringSequenceBound);
      end = std::min(bound, in.limit);
      for (; q < end; ++q) {
        const std::uint8_t c = byte(q);
        if (c == platform::kCharLineFeed) return {};
        if (c == kBell && introducer == ']') return {Kind::other, q + 1};
        if (c == kEscape) {
          if (q + 1 >= end) return unended();
          if (byte(q + 1) != kStringEnd) return {};
          return {Kind::other, q + 2};
        }
      }
      return unended();
    default:
      // ESC, intermediates, a final byte (ESC ( B, ESC 7, ESC =, ...).
      if (IntermediateByte(introducer)) {
        while (q < end && IntermediateByte(byte(q))) ++q;
        if (q >= end) return unended();
        const std::uint8_t final_byte = byte(q);
        if (final_byte < 0x30 || final_byte > 0x7E) return {};
        return {Kind::other, q + 1};
      }
      if (introducer >= 0x30 && introducer <= 0x7E) return {Kind::other, q};
      return {};
  }
}

namespace {

// One parameter of an SGR sequence: its value and the parts after ':' (38:2::r:g:b).
struct SgrParameter {
  static constexpr std::size_t kMostParts = 6;
  std::array<std::uint16_t, kMostParts> parts{};  // an empty part is 0
  std::uint8_t count = 0;                         // parts given, up to kMostParts
};

// Reads the parameters one at a time.
class SgrParameters {
 public:
  SgrParameters(const std::uint8_t* bytes, std::size_t length) : at_(bytes), end_(bytes + length) {}
  // The next parameter; false after the last. An empty sequence is one parameter 0.
  bool Next(SgrParameter& p) {
    if (done_) return false;
    p = {};
    p.count = 1;
    for (; at_ < end_ && *at_ != ';'; ++at_) {
      if (*at_ == ':') {
        if (p.count < SgrParameter::kMostParts) ++p.count;
        continue;
      }
      std::uint16_t& part = p.parts[p.count - 1];
      part = std::uint16_t(std::min(part * 10 + (*at_ - '0'), 9999));
    }
    if (at_ < end_) {
      ++at_;  // the ';'
    } else {
      done_ = true;
    }
    return true;
  }
  // The value of the next parameter; false after the last.
  bool NextValue(unsigned& value) {
    SgrParameter p;
    if (!Next(p)) return false;
    value = p.parts[0];
    return true;
  }

 private:
  const std::uint8_t* at_;
  const std::uint8_t* end_;
  bool done_ = false;
};

platform::TextColour PaletteColour(unsigned index) {
  return index <= 255 ? platform::TextColour::Palette(std::uint8_t(index))
                      : platform::TextColour{};
}

platform::TextColour RgbColour(unsigned r, unsigned g, unsigned b) {
  if (r > 255 || g > 255 || b > 255) return {};
  return platform::TextColour::Rgb(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
}

// The colour of 38, 48 or 58: in the parts after ':' of `p`, or in the parameters after it.
platform::TextColour ExtendedColour(const SgrParameter& p, SgrParameters& rest) {
  if (p.count > 1) {
    if (p.parts[1] == 5) return p.count > 2 ? PaletteColour(p.parts[2]) : platform::TextColour{};
    if (p.parts[1] == 2) {
      if (p.count >= 6) return RgbColour(p.parts[3], p.parts[4], p.parts[5]);  // with a space id
      if (p.count == 5) return RgbColour(p.parts[2], p.parts[3], p.parts[4]);
    }
    return {};
  }
  // A colour cut short by the sequence's end is none.
  unsigned kind = 0, index = 0, r = 0, g = 0, b = 0;
  if (!rest.NextValue(kind)) return {};
  if (kind == 5) return rest.NextValue(index) ? PaletteColour(index) : platform::TextColour{};
  if (kind == 2 && rest.NextValue(r) && rest.NextValue(g) && rest.NextValue(b))
    return RgbColour(r, g, b);
  return {};
}

}  // namespace

namespace {

// Applies one parameter, `p`, of the sequence whose parameters after it are `list`.
void ApplySgrParameter(const SgrParameter& p, SgrParameters& list, platform::CellStyle& style) {
  using platform::TextColour;
  namespace s = platform;
  auto set = [&](std::uint8_t bits, bool on) {
    style.attributes = on ? std::uint8_t(style.attributes | bits)
                          : std::uint8_t(style.attributes & ~bits);
  };
  const unsigned v = p.parts[0];
  switch (v) {
    case 0: style = {}; break;
    case 1: set(s::kStyleBold, true); break;
    case 2: set(s::kStyleDim, true); break;
    case 3: set(s::kStyleItalic, true); break;
    case 4: set(s::kStyleUnderline, p.count < 2 || p.parts[1] != 0); break;
    case 5:
    case 6: set(s::kStyleBlink, true); break;
    case 7: set(s::kStyleReverse, true); break;
    case 9: set(s::kStyleStrike, true); break;
    case 21: set(s::kStyleUnderline, true); break;  // double underline
    case 22: set(s::kStyleBold | s::kStyleDim, false); break;
    case 23: set(s::kStyleItalic, false); break;
    case 24: set(s::kStyleUnderline, false); break;
    case 25: set(s::kStyleBlink, false); break;
    case 27: set(s::kStyleReverse, false); break;
    case 29: set(s::kStyleStrike, false); break;
    case 38: style.foreground = ExtendedColour(p, list); break;
    case 39: style.foreground = {}; break;
    case 48: style.background = ExtendedColour(p, list); break;
    case 49: style.background = {}; break;
    case 58: ExtendedColour(p, list); break;  // the underline's colour: read past, not shown
    default:
      if (v >= 30 && v <= 37) style.foreground = TextColour::Palette(std::uint8_t(v - 30));
      if (v >= 40 && v <= 47) style.background = TextColour::Palette(std::uint8_t(v - 40));
      if (v >= 90 && v <= 97) style.foreground = TextColour::Palette(std::uint8_t(v - 90 + 8));
      if (v >= 100 && v <= 107)
        style.background = TextColour::Palette(std::uint8_t(v - 100 + 8));
      break;
  }
}

bool Digit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}

}  // namespace

void ApplySgr(const std::uint8_t* parameters, std::size_t length, platform::CellStyle& style) {
  // The commonest sequences at once: a reset, and one parameter of one or two digits that
  // takes none after it (what a tool colouring its output writes).
  if (length == 0) {
    style = {};
    return;
  }
  if (length <= 2 && Digit(parameters[0]) && (length == 1 || Digit(parameters[1]))) {
    SgrParameter p;
    p.count = 1;
    p.parts[0] = std::uint16_t(length == 1 ? parameters[0] - '0'
                                           : (parameters[0] - '0') * 10 + (parameters[1] - '0'));
    if (p.parts[0] != 38 && p.parts[0] != 48 && p.parts[0] != 58) {
      SgrParameters none(parameters + length, 0);
      ApplySgrParameter(p, none, style);
      return;
    }
  }
  SgrParameters list(parameters, length);
  SgrParameter p;
  while (list.Next(p)) ApplySgrParameter(p, list, style);
}

}  // namespace fbrowse::browser
