// The terminal key decoder: a small state machine over the escape-sequence grammar, with the
// key tables of a US keyboard.
#include "platform/key_decoder.h"

#include <string_view>

#include "platform/code_page.h"
#include "platform/key_codes.h"

namespace fbrowse::platform {
namespace {

// Scan codes of the US keys that type 20h-7Eh (shifted or not).
// clang-format off
constexpr std::uint8_t kAsciiScan[95] = {
//  sp    !     "     #     $     %     &     '     (     )     *     +     ,     -     .     /
  0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,
//  0     1     2     3     4     5     6     7     8     9     :     ;     <     =     >     ?
  0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,
//  @     A     B     C     D     E     F     G     H     I     J     K     L     M     N     O
  0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
//  P     Q     R     S     T     U     V     W     X     Y     Z     [     \     ]     ^     _
  0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,
//  `     a     b     c     d     e     f     g     h     i     j     k     l     m     n     o
  0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,
//  p     q     r     s     t     u     v     w     x     y     z     {     |     }     ~
  0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,
};
// clang-format on

// The keys that escape sequences name, with their BIOS codes plain and with each modifier.
struct NamedKey {
  std::uint16_t plain, shift, ctrl, alt;
};
// Indexes into kNamedKeys.
enum NamedKeyIndex : int {
  kIndexUp,
  kIndexDown,
  kIndexRight,
  kIndexLeft,
  kIndexHome,
  kIndexEnd,
  kIndexPgUp,
  kIndexPgDn,
  kIndexIns,
  kIndexDel,
  kIndexF1
};
// clang-format off
constexpr NamedKey kNamedKeys[] = {
//   plain   shift   ctrl    alt
  {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
  {0x5000, 0x5000, 0x9100, 0xA000},  // Down
  {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
  {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
  {0x4700, 0x4700, 0x7700, 0x9700},  // Home
  {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
  {0x4900, 0x4900, 0x8400, 0x9900},  // PgUp
  {0x5100, 0x5100, 0x7600, 0xA100},  // PgDn
  {0x5200, 0x5200, 0x9200, 0xA200},  // Ins
  {0x5300, 0x5300, 0x9300, 0xA300},  // Del
  {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
  {0x3C00, 0x5500, 0x5F00, 0x6900},  // F2
  {0x3D00, 0x5600, 0x6000, 0x6A00},  // F3
  {0x3E00, 0x5700, 0x6100, 0x6B00},  // F4
  {0x3F00, 0x5800, 0x6200, 0x6C00},  // F5
  {0x4000, 0x5900, 0x6300, 0x6D00},  // F6
  {0x4100, 0x5A00, 0x6400, 0x6E00},  // F7
  {0x4200, 0x5B00, 0x6500, 0x6F00},  // F8
  {0x4300, 0x5C00, 0x6600, 0x7000},  // F9
  {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
  {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
  {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
};
// clang-format on

// CSI n ~ (VT220, xterm, rxvt and the Linux console): the key each number names, -1 for none.
int TildeKey(std::uint32_t n) {
  switch (n) {
    case 1:
    case 7:
      return kIndexHome;  // VT220 Find, rxvt Home
    case 2:
      return kIndexIns;
    case 3:
      return kIndexDel;
    case 4:
    case 8:
      return kIndexEnd;  // VT220 Select, rxvt End
    case 5:
      return kIndexPgUp;
    case 6:
      return kIndexPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kIndexF1 + int(n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return kIndexF1 + 5 + int(n - 17);
    case 23:
    case 24:
      return kIndexF1 + 10 + int(n - 23);
    default:
      return -1;
  }
}

// The code of a named key under an xterm modifier parameter (1 + shift 1, alt 2, ctrl 4,
// meta 8 taken as alt); 0 for combinations that have no BIOS code.
std::uint16_t WithModifier(int key, std::uint32_t modifier) {
  if (key < 0 || modifier < 1 || modifier > 16) return 0;
  std::uint32_t bits = modifier - 1;
  bool alt = bits & 0x0A, ctrl = bits & 0x04;
  const NamedKey& k = kNamedKeys[key];
  if (alt && ctrl) return 0;
  if (ctrl) return k.ctrl;
  if (alt) return k.alt;
  if (bits & 1) return k.shift;
  return k.plain;
}

int CursorKey(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'A':
      return kIndexUp;
    case 'B':
      return kIndexDown;
    case 'C':
      return kIndexRight;
    case 'D':
      return kIndexLeft;
    case 'H':
      return kIndexHome;
    case 'F':
      return kIndexEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return kIndexF1 + (final_byte - 'P');
    default:
      return -1;
  }
}

// rxvt's modified arrows end in a to d where the plain ones end in A to D.
int RxvtArrowKey(std::uint8_t final_byte) {
  return CursorKey(std::uint8_t(final_byte - 'a' + 'A'));
}

}  // namespace

std::uint16_t KeyForAscii(std::uint8_t c) {
  if (c < 0x20 || c > 0x7E) return 0;
  return std::uint16_t(kAsciiScan[c - 0x20] << 8 | c);
}

std::uint16_t AltKeyForAscii(std::uint8_t c) {
  if (c < 0x20 || c > 0x7E) return 0;
  if (c == ' ') return 0x3920;
  // The digit row, shifted or not, gives Alt+1 .. Alt+= at 78h-83h.
  std::uint8_t scan = kAsciiScan[c - 0x20];
  if (scan >= 0x02 && scan <= 0x0D) return std::uint16_t((scan - 0x02 + 0x78) << 8);
  return std::uint16_t(scan << 8);
}

void KeyDecoder::Emit(std::uint16_t code, DecodedKeys& out) {
  if (code != 0) out.Add(code, in_paste_, in_paste_ ? paste_began_ : began_);
}

void KeyDecoder::EmitSequenceKey(std::uint16_t code, DecodedKeys& out) {
  // Inside a paste an escape sequence is pasted text, not a key the user pressed.
  if (!in_paste_) Emit(code, out);
}

DecodedKeys KeyDecoder::Tick(KeyClock now) {
  DecodedKeys out;
  if (in_paste_ && now >= paste_began_ + kPasteTimeout) in_paste_ = false;
  if (state_ == State::ground || now < started_ + kEscTimeout) return out;
  if (state_ == State::escape) {
    EmitSequenceKey(kKeyEsc, out);
  } else if (state_ == State::control_string && string_length_ == 0) {
    EmitSequenceKey(AltKeyForAscii(string_opener_), out);  // Alt+] typed: nothing followed
  } else if (state_ == State::csi && parameter_count_ == 0 && !overflow_ && !mouse_) {
    EmitSequenceKey(AltKeyForAscii('['), out);
  } else if (state_ == State::ss3 && parameter_count_ == 0) {
    EmitSequenceKey(AltKeyForAscii('O'), out);
  }
  Reset();
  return out;
}

std::optional<KeyClock> KeyDecoder::Deadline() const {
  if (state_ == State::ground) return std::nullopt;
  return started_ + kEscTimeout;
}

std::optional<KeyClock> KeyDecoder::PasteDeadline() const {
  if (!in_paste_) return std::nullopt;
  return paste_began_ + kPasteTimeout;
}

DecodedKeys KeyDecoder::Feed(std::uint8_t byte, KeyClock now) {
  DecodedKeys out = Tick(now);
  byte_time_ = now;
  switch (state_) {
    case State::ground:
      started_ = now;
      FeedGround(byte, out);
      break;

    case State::control_string:
      started_ = now;
      if (byte == 0x07 || byte == 0x18 || byte == 0x1A) {
        Reset();  // ended by BEL (or cancelled): the whole reply is consumed
      } else if (byte == 0x1B) {
        state_ = State::string_escape;
      } else {
        ++string_length_;
      }
      break;

    case State::string_escape:
      if (byte == '\\') {
        Reset();  // ended by ST
        break;
      }
      // Not an ST: the string was cut short, and the Esc begins what follows.
      Reset();
      state_ = State::escape;
      began_ = now;
      [[fallthrough]];

    case State::escape:
      started_ = now;
      if (byte == '[') {
        state_ = State::csi;
      } else if (byte == 'O') {
        state_ = State::ss3;
      } else if (byte == ']' || byte == 'P' || byte == '_') {
        state_ = State::control_string;  // Alt+] / Alt+P / Alt+_ when nothing follows at once
        string_opener_ = byte;
      } else if (byte == 0x1B) {
        EmitSequenceKey(kKeyEsc, out);  // the first Esc was alone; the second may begin more
        began_ = now;
      } else if (byte == 0x0D) {
        EmitSequenceKey(0x1C00, out), Reset();
      } else if (byte == 0x7F || byte == 0x08) {
        EmitSequenceKey(0x0E00, out), Reset();
      } else if (byte == 0x09) {
        EmitSequenceKey(0xA500, out), Reset();
      } else if (byte >= 0x20 && byte <= 0x7E) {
        EmitSequenceKey(AltKeyForAscii(byte), out), Reset();
      } else {
        Reset();  // Alt with a key that has no Alt code: the key alone
        FeedGround(byte, out);
      }
      break;

    case State::csi:
    case State::ss3:
      started_ = now;
      if (byte >= '0' && byte <= '9') {
        if (parameter_count_ == 0) parameter_count_ = 1;
        std::uint32_t& p = parameters_[std::size_t(parameter_count_ - 1)];
        p = p * 10 + (byte - '0');
        if (p > 99999) overflow_ = true, p = 0;
      } else if (byte == ';') {
        if (parameter_count_ == 0) parameter_count_ = 1;
        if (parameter_count_ == int(parameters_.size())) {
          overflow_ = true;
        } else {
          ++parameter_count_;
        }
      } else if (state_ == State::csi && byte == '<' && parameter_count_ == 0 && !overflow_ &&
                 !mouse_) {
        mouse_ = true;  // a mouse report: CSI < button ; column ; row M (pressed) or m
      } else if (byte >= 0x3A && byte <= 0x3F) {
        overflow_ = true;  // private markers and sub-parameters: not a key we know
      } else if (state_ == State::csi && byte == '[' && parameter_count_ == 0 && !overflow_) {
        state_ = State::linux_function;
      } else if (state_ == State::csi && byte == '$' && parameter_count_ > 0) {
        FinishCsi(byte, out), Reset();
      } else if (byte >= 0x20 && byte <= 0x2F) {
        overflow_ = true;  // intermediates: some report, never a key
      } else if (state_ == State::csi && byte == 'M' && parameter_count_ == 0 && !overflow_ &&
                 !mouse_) {
        state_ = State::x10_mouse;  // CSI M, then the button, column and row as bytes
        x10_left_ = 3;
        parameters_[0] = 0;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        if (state_ == State::csi) {
          FinishCsi(byte, out);
        } else {
          FinishSs3(byte, out);
        }
        Reset();
      } else {
        Reset();  // cut short by a control or a non-ASCII byte: drop it, start afresh
        FeedGround(byte, out);
      }
      break;

    case State::x10_mouse:
      // Each byte is 32 more than its value; any byte may come, so none ends it early.
      started_ = now;
      if (x10_left_-- == 3) parameters_[0] = std::uint32_t(byte) - 32u;
      if (x10_left_ == 0) {
        // The X10 form tells no release from a press of the same button: a wheel sends only
        // presses.
        EmitMouse(parameters_[0], out);
        Reset();
      }
      break;

    case State::linux_function:
      if (byte >= 'A' && byte <= 'E')
        EmitSequenceKey(kNamedKeys[kIndexF1 + (byte - 'A')].plain, out);
      Reset();
      if (byte < 0x20 || byte > 0x7E) FeedGround(byte, out);
      break;

    case State::utf8:
      if (byte >= 0x80 && byte <= 0xBF) {
        utf8_code_ = utf8_code_ << 6 | (byte & 0x3F);
        if (--utf8_left_ == 0) {
          // Scan code 0, as Alt+keypad types it; a character the code page does not hold has
          // no key, and the refusal is told (the backend sounds the bell).
          if (auto b = CodePageByteFor(utf8_code_)) {
            Emit(*b, out);
          } else {
            out.refused = true;
          }
          Reset();
        }
      } else {
        Reset();
        FeedGround(byte, out);
      }
      break;
  }
  return out;
}

void KeyDecoder::FeedGround(std::uint8_t byte, DecodedKeys& out) {
  began_ = byte_time_;
  if (byte == 0x1B) {
    state_ = State::escape;
  } else if (byte == 0x0D) {
    Emit(kKeyEnter, out);
  } else if (byte == 0x0A) {
    Emit(kKeyCtrlEnter, out);
  } else if (byte == 0x09) {
    Emit(kKeyTab, out);
  } else if (byte == 0x08 || byte == 0x7F) {
    Emit(kKeyBackspace, out);
  } else if (byte == 0x00) {
    Emit(0x0300, out);  // Ctrl+2 / Ctrl+Space
  } else if (byte <= 0x1A) {
    Emit(std::uint16_t(kAsciiScan['A' - 0x20 + byte - 1] << 8 | byte), out);
  } else if (byte == 0x1C) {
    Emit(0x2B1C, out);  // Ctrl+Backslash
  } else if (byte == 0x1D) {
    Emit(0x1B1D, out);  // Ctrl+]
  } else if (byte == 0x1E) {
    Emit(0x071E, out);  // Ctrl+6
  } else if (byte == 0x1F) {
    Emit(0x0C1F, out);  // Ctrl+_ , Ctrl+/ , Ctrl+7
  } else if (byte < 0x7F) {
    Emit(KeyForAscii(byte), out);
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    state_ = State::utf8, utf8_code_ = byte & 0x1F, utf8_left_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    state_ = State::utf8, utf8_code_ = byte & 0x0F, utf8_left_ = 2;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    state_ = State::utf8, utf8_code_ = byte & 0x07, utf8_left_ = 3;
  }
  // Anything else (a stray continuation byte, C1 controls, invalid UTF-8) is dropped.
}

// Buttons 64 and 65 (plus 4, 8, 16 for Shift, Meta and Ctrl) are the wheel turned up and down;
// motion (32) and the other buttons are no key.
void KeyDecoder::EmitMouse(std::uint32_t button, DecodedKeys& out) {
  constexpr std::uint32_t kModifiers = 4 | 8 | 16;
  switch (button & ~kModifiers) {
    case 64:
      EmitSequenceKey(kKeyWheelUp, out);
      break;
    case 65:
      EmitSequenceKey(kKeyWheelDown, out);
      break;
    default:
      break;
  }
}

void KeyDecoder::FinishCsi(std::uint8_t final_byte, DecodedKeys& out) {
  if (overflow_) return;
  if (mouse_) {
    // Pressed only ('M'); a release ('m') is not a notch.
    if (final_byte == 'M' && parameter_count_ == 3) EmitMouse(parameters_[0], out);
    return;
  }
  std::uint32_t p0 = parameter_count_ > 0 ? parameters_[0] : 0;
  std::uint32_t modifier = parameter_count_ > 1 ? parameters_[1] : 1;
  if (modifier == 0) modifier = 1;
  switch (final_byte) {
    case '~':
      if (p0 == 200 && parameter_count_ == 1) {
        in_paste_ = true;
        paste_began_ = began_;
      } else if (p0 == 201 && parameter_count_ == 1) {
        in_paste_ = false;
      } else if (p0 == 27 && parameter_count_ == 3) {
        // xterm's modifyOtherKeys: 27 ; modifier ; character
        if (parameters_[1] == 5 && parameters_[2] == 13) EmitSequenceKey(kKeyCtrlEnter, out);
      } else {
        EmitSequenceKey(WithModifier(TildeKey(p0), modifier), out);
      }
      break;
    case '$':  // rxvt: Shift
      if (parameter_count_ == 1) EmitSequenceKey(WithModifier(TildeKey(p0), 2), out);
      break;
    case '^':  // rxvt: Ctrl
      if (parameter_count_ == 1) EmitSequenceKey(WithModifier(TildeKey(p0), 5), out);
      break;
    case 'Z':
      if (parameter_count_ == 0) EmitSequenceKey(kKeyShiftTab, out);
      break;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Shift + arrow
      if (parameter_count_ == 0) EmitSequenceKey(WithModifier(RxvtArrowKey(final_byte), 2), out);
      break;
    case 'u':  // the CSI u form: character ; modifier
      if (p0 == 13 && modifier == 5) EmitSequenceKey(kKeyCtrlEnter, out);
      break;
    default:
      // CSI A..D, H, F, P..S, with "1 ; modifier" before them when modified.
      if (parameter_count_ == 0 || p0 == 1) {
        EmitSequenceKey(WithModifier(CursorKey(final_byte), modifier), out);
      }
      break;
  }
}

void KeyDecoder::FinishSs3(std::uint8_t final_byte, DecodedKeys& out) {
  if (overflow_) return;
  // Old xterms put the modifier alone before the final byte (Esc O 2 P).
  std::uint32_t modifier = parameter_count_ == 1   ? parameters_[0]
                           : parameter_count_ == 2 ? parameters_[1]
                                                   : 1;
  if (modifier == 0) modifier = 1;
  if (int key = CursorKey(final_byte); key >= 0) {
    EmitSequenceKey(WithModifier(key, modifier), out);
    return;
  }
  if (parameter_count_ != 0) return;
  if (final_byte >= 'a' && final_byte <= 'd') {  // rxvt: Ctrl + arrow
    EmitSequenceKey(WithModifier(RxvtArrowKey(final_byte), 5), out);
    return;
  }
  if (final_byte == 'M') {
    EmitSequenceKey(kKeyEnter, out);
    return;
  }
  // The keypad in application mode: the keys it stands for.
  static constexpr std::string_view kKeypadFinals = "pqrstuvwxyjklmnoX";
  static constexpr std::string_view kKeypadKeys = "0123456789*+,-./=";
  if (auto at = kKeypadFinals.find(char(final_byte)); at != std::string_view::npos) {
    EmitSequenceKey(KeyForAscii(std::uint8_t(kKeypadKeys[at])), out);
  }
}

}  // namespace fbrowse::platform
