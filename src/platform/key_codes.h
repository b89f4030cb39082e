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
// What a text field takes as typed text: 20h to FEh, ASCII and the code page's letters and
// symbols (a character typed beyond ASCII arrives as its code page 437 byte, as Alt+keypad
// types it). FFh, a blank, is not typed.
inline constexpr std::uint8_t kCharFirstTyped = 0x20;
inline constexpr std::uint8_t kCharLastTyped = 0xFE;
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
// The keypad's minus, centre (5) and plus keys as extended keys.
inline constexpr std::uint8_t kScanKeypadMinus = 0x4A;
inline constexpr std::uint8_t kScanKeypadCentre = 0x4C;
inline constexpr std::uint8_t kScanKeypadPlus = 0x4E;

// The scan code of the key that types the letter `c` (either case), 0 for any other byte.
constexpr std::uint8_t LetterScan(char c) {
  constexpr std::uint8_t kScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                       0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                       0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (c >= 'a' && c <= 'z') return kScans[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kScans[c - 'A'];
  return 0;
}
// The key code of the letter `c` typed as it is ('q' is 1071h, 'Q' 1051h).
constexpr std::uint16_t LetterKey(char c) {
  return KeyCode(LetterScan(c), std::uint8_t(c));
}
// Ctrl with the letter `c` (either case): the control character 01h to 1Ah ('L' is 260Ch).
constexpr std::uint16_t CtrlKey(char c) {
  return KeyCode(LetterScan(c), std::uint8_t((c & 0x1F)));
}
// Alt with the letter `c`: an extended key, the letter's scan code and character 0.
constexpr std::uint16_t AltKey(char c) {
  return KeyCode(LetterScan(c), 0);
}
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
inline constexpr std::uint16_t kKeyHome = KeyCode(kScanHome, 0);                         // 4700h
inline constexpr std::uint16_t kKeyUp = KeyCode(kScanUp, 0);                             // 4800h
inline constexpr std::uint16_t kKeyPageUp = KeyCode(kScanPageUp, 0);                     // 4900h
inline constexpr std::uint16_t kKeyLeft = KeyCode(kScanLeft, 0);                         // 4B00h
inline constexpr std::uint16_t kKeyRight = KeyCode(kScanRight, 0);                       // 4D00h
inline constexpr std::uint16_t kKeyEnd = KeyCode(kScanEnd, 0);                           // 4F00h
inline constexpr std::uint16_t kKeyDown = KeyCode(kScanDown, 0);                         // 5000h
inline constexpr std::uint16_t kKeyPageDown = KeyCode(kScanPageDown, 0);                 // 5100h
inline constexpr std::uint16_t kKeyIns = KeyCode(kScanIns, 0);                           // 5200h
inline constexpr std::uint16_t kKeyDel = KeyCode(kScanDel, 0);                           // 5300h
inline constexpr std::uint16_t kKeyMinus = KeyCode(0x0C, '-');                           // 0C2Dh
inline constexpr std::uint16_t kKeySpace = KeyCode(0x39, ' ');                           // 3920h
inline constexpr std::uint16_t kKeyInfoLine = KeyCode(0x0C, kCharInfoLine);              // 0C1Fh
inline constexpr std::uint16_t kKeyLoneAlt = 0xFFFF;  // Alt pressed and released alone
inline constexpr std::uint16_t kKeyWheelUp = KeyCode(kScanWheelUp, 0);      // F000h
inline constexpr std::uint16_t kKeyWheelDown = KeyCode(kScanWheelDown, 0);  // F100h
// The terminal backend keeps these two for itself: Ctrl+L repaints, Ctrl+Z suspends.
inline constexpr std::uint16_t kKeyCtrlL = CtrlKey('L');  // 260Ch
inline constexpr std::uint16_t kKeyCtrlZ = CtrlKey('Z');  // 2C1Ah

}  // namespace fbrowse::platform
