// Turns the bytes a terminal sends into BIOS key codes (scan code high, character low), one
// byte at a time, with the clock given by the caller so that the lone-Esc timeout can be
// tested at its boundary. Knows the xterm, VT220, rxvt and Linux console sequences, Alt as
// Esc + key, control characters, UTF-8 characters of the code page, and bracketed paste. Mouse
// reports (SGR and X10 forms) give the wheel's notches as kKeyWheelUp / kKeyWheelDown; every
// other mouse event is dropped.
// A sequence it does not know, or one cut short, is dropped: it never hangs and never turns
// into some other key.
//
//   KeyDecoder d;
//   DecodedKeys keys = d.Feed(byte, now);    // 0, 1 or 2 keys
//   if (auto at = d.Deadline()) ...          // wait no longer than this for the next byte
//   keys = d.Tick(now);                      // no byte came: a lone Esc completes
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/bios_services.h"

namespace fbrowse::platform {

// Any monotonic time in milliseconds: the keyboard's clock, on which keys carry the moment
// they arrived.
using KeyClock = KeyMoment;

struct DecodedKey {
  std::uint16_t code = 0;
  bool pasted = false;  // came inside a bracketed paste
  // The time of the key's first byte; for a pasted key, the time its paste began, since a
  // paste is one piece of input that belongs to the screen it was sent to.
  KeyClock arrived{0};
};

// The keys one byte (or one tick) completes: at most two (an expired Esc and a fresh key).
struct DecodedKeys {
  std::array<DecodedKey, 2> key{};
  int count = 0;
  bool refused = false;  // a typed character that code page 437 does not hold
  void Add(std::uint16_t code, bool pasted, KeyClock arrived) {
    key[std::size_t(count++)] = {code, pasted, arrived};
  }
};

class KeyDecoder {
 public:
  // A sequence whose next byte does not come within this time is complete as it stands: a
  // lone Esc is the Esc key, Esc [ and Esc O are Alt+[ and Alt+O, anything longer is dropped.
  static constexpr KeyClock kEscTimeout{25};

  // A bracketed paste whose end marker has not come this long after it began ends there: what
  // came of it stays pasted, what comes later is typed.
  static constexpr KeyClock kPasteTimeout{1000};

  DecodedKeys Feed(std::uint8_t byte, KeyClock now);
  DecodedKeys Tick(KeyClock now);
  // When Tick will complete what is pending; nullopt when nothing is pending.
  std::optional<KeyClock> Deadline() const;
  // When an unended paste ends by itself; nullopt outside a paste.
  std::optional<KeyClock> PasteDeadline() const;
  bool in_paste() const { return in_paste_; }

 private:
  // control_string: an OSC, DCS or APC (Esc ], Esc P, Esc _), a terminal's reply, consumed to
  // its end (BEL or Esc \); string_escape: an Esc inside one.
  enum class State : std::uint8_t {
    ground,
    escape,
    csi,
    linux_function,
    ss3,
    utf8,
    x10_mouse,
    control_string,
    string_escape
  };

  void FeedGround(std::uint8_t byte, DecodedKeys& out);
  void FinishCsi(std::uint8_t final_byte, DecodedKeys& out);
  void FinishSs3(std::uint8_t final_byte, DecodedKeys& out);
  void Emit(std::uint16_t code, DecodedKeys& out);
  void EmitSequenceKey(std::uint16_t code, DecodedKeys& out);
  void EmitMouse(std::uint32_t button, DecodedKeys& out);
  void Reset() {
    state_ = State::ground;
    parameter_count_ = 0;
    parameters_[0] = parameters_[1] = parameters_[2] = 0;
    overflow_ = false;
    mouse_ = false;
    x10_left_ = 0;
    string_opener_ = 0;
    string_length_ = 0;
  }

  State state_ = State::ground;
  KeyClock started_{0};  // arrival of the latest byte of the pending sequence
  KeyClock began_{0};    // arrival of the first byte of the key being decoded
  KeyClock paste_began_{0};
  KeyClock byte_time_{0};  // arrival of the byte being fed
  std::array<std::uint32_t, 3> parameters_{};
  int parameter_count_ = 0;  // parameters begun (a digit or ';' seen)
  bool overflow_ = false;    // too many or too large parameters, or private markers: drop
  bool mouse_ = false;       // CSI < ...: a mouse report in the SGR form
  int x10_left_ = 0;         // bytes of a mouse report in the X10 form (CSI M b x y) to come
  std::uint8_t string_opener_ = 0;  // the byte after Esc that began the control string
  std::uint32_t string_length_ = 0;  // its bytes so far
  std::uint32_t utf8_code_ = 0;
  int utf8_left_ = 0;
  bool in_paste_ = false;
};

// The BIOS code of a printable ASCII character typed on a US keyboard (a -> 1E61h); 0 for
// anything else.
std::uint16_t KeyForAscii(std::uint8_t c);
// The BIOS code of Alt with the key that types `c` (x -> 2D00h); 0 when there is none.
std::uint16_t AltKeyForAscii(std::uint8_t c);

}  // namespace fbrowse::platform
