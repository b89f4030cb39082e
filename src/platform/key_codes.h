// The keyboard's codes in one place, each name saying which kind it is:
//   kKey...  a whole 16-bit key code, scan code in the high byte and character in the low byte,
//            as the BIOS keyboard service gives it (Esc is 011Bh);
//   kScan... a scan code, the high byte of a key code (Up is 48h);
//   kChar... a character byte, the low byte of a key code or a byte of a file (Esc is 1Bh).
#pragma once

#include <cstdint>

namespace fbrowse::platform {

constexpr std::uint8_t KeyCharacter(std::uint16_t key) {
  return std::uint8_t(key & 0xFF);
}
constexpr std::uint8_t KeyScan(std::uint16_t key) {
  return std::uint8_t(key >> 8);
}
constexpr std::uint16_t KeyCode(std::uint8_t scan, std::uint8_t character) {
  return std::uint16_t(scan << 8 | character);
}

// Characters.
inline constexpr std::uint8_t kCharBackspace = 0x08;  // also Ctrl+H
inline constexpr std::uint8_t kCharTab = 0x09;
inline constexpr std::uint8_t kCharLineFeed = 0x0A;  // Ctrl+Enter, Ctrl+J
inline constexpr std::uint8_t kCharCarriageReturn = 0x0D;
inline constexpr std::uint8_t kCharEsc = 0x1B;
inline constexpr std::uint8_t kCharInfoLine = 0x1F;  // Ctrl+minus: the position info line
// What a text field takes as typed text: 20h to 7Fh.
inline constexpr std::uint8_t kCharFirstTyped = 0x20;
inline constexpr std::uint8_t kCharLastTyped = 0x7F;
constexpr bool IsTypedCharacter(std::uint8_t c) {
  return c >= kCharFirstTyped && c <= kCharLastTyped;
}

// Scan codes.
inline constexpr std::uint8_t kScanEsc = 0x01;
inline constexpr std::uint8_t kScanBackspace = 0x0E;
inline constexpr std::uint8_t kScanTab = 0x0F;  // Tab and Shift+Tab
inline constexpr std::uint8_t kScanEnter = 0x1C;
inline constexpr std::uint8_t kScanCtrlEnter = 0x24;
inline constexpr std::uint8_t kScanF1 = 0x3B;
inline constexpr std::uint8_t kScanHome = 0x47;
inline constexpr std::uint8_t kScanUp = 0x48;
inline constexpr std::uint8_t kScanPageUp = 0x49;
inline constexpr std::uint8_t kScanLeft = 0x4B;
inline constexpr std::uint8_t kScanRight = 0x4D;
inline constexpr std::uint8_t kScanEnd = 0x4F;
inline constexpr std::uint8_t kScanDown = 0x50;
inline constexpr std::uint8_t kScanPageDown = 0x51;
inline constexpr std::uint8_t kScanIns = 0x52;
inline constexpr std::uint8_t kScanDel = 0x53;
// Not keys of the BIOS: a notch of the mouse wheel, which the terminal backend reports only when
// asked to (scan codes no keyboard gives).
inline constexpr std::uint8_t kScanWheelUp = 0xF0;
inline constexpr std::uint8_t kScanWheelDown = 0xF1;

// Whole key codes.
inline constexpr std::uint16_t kKeyEsc = KeyCode(kScanEsc, kCharEsc);                    // 011Bh
inline constexpr std::uint16_t kKeyBackspace = KeyCode(kScanBackspace, kCharBackspace);  // 0E08h
inline constexpr std::uint16_t kKeyTab = KeyCode(kScanTab, kCharTab);                    // 0F09h
inline constexpr std::uint16_t kKeyShiftTab = KeyCode(kScanTab, 0);                      // 0F00h
inline constexpr std::uint16_t kKeyEnter = KeyCode(kScanEnter, kCharCarriageReturn);     // 1C0Dh
inline constexpr std::uint16_t kKeyCtrlEnter = KeyCode(kScanCtrlEnter, kCharLineFeed);   // 240Ah
inline constexpr std::uint16_t kKeyF1 = KeyCode(kScanF1, 0);                             // 3B00h
inline constexpr std::uint16_t kKeyLoneAlt = 0xFFFF;  // Alt pressed and released alone
inline constexpr std::uint16_t kKeyWheelUp = KeyCode(kScanWheelUp, 0);      // F000h
inline constexpr std::uint16_t kKeyWheelDown = KeyCode(kScanWheelDown, 0);  // F100h
// The terminal backend keeps these two for itself: Ctrl+L repaints, Ctrl+Z suspends.
inline constexpr std::uint16_t kKeyCtrlL = KeyCode(0x26, 0x0C);  // 260Ch
inline constexpr std::uint16_t kKeyCtrlZ = KeyCode(0x2C, 0x1A);  // 2C1Ah

}  // namespace fbrowse::platform
