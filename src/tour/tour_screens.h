// The tour's own screen records, one member per screen. They are mutable while shown (placed
// positions are written into them and put back, the start screen's palette block keeps the
// colours it swapped out), so each TourScreens starts as a fresh copy of the built records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fbrowse::tour {

// Record sizes in bytes (whole 16-byte units); tour_screens.cpp checks each against the record
// it builds.
inline constexpr std::size_t kStartScreenSize = 112;
inline constexpr std::size_t kTitleLineSize = 144;
inline constexpr std::size_t kKeyHelpLineSize = 160;
inline constexpr std::size_t kFormSize = 1040;
inline constexpr std::size_t kLogWindowSize = 560;
inline constexpr std::size_t kLogFrameSize = 544;
inline constexpr std::size_t kInfoLineSize = 144;
inline constexpr std::size_t kNotANumberSize = 128;
inline constexpr std::size_t kTooLargeSize = 144;
inline constexpr std::size_t kRequiredSize = 144;
inline constexpr std::size_t kTooSmallSize = 144;
inline constexpr std::size_t kNotAllowedSize = 144;

template <std::size_t N>
using Record = std::array<std::uint8_t, N>;

struct TourScreens {
  TourScreens();  // fresh copies of the built records

  Record<kStartScreenSize> start_screen;   // 00500: the whole screen, the tour's colours
  Record<kTitleLineSize> title_line;       // 00501: row 0
  Record<kKeyHelpLineSize> key_help_line;  // 00502: row 24
  Record<kFormSize> form;                  // 00510: the form with every kind of field
  Record<kLogWindowSize> log_window;       // 00520: the stream window of stored values
  Record<kLogFrameSize> log_frame;         // 00521: the same place while no log is shown
  Record<kInfoLineSize> info_line;         // 00033
  Record<kNotANumberSize> not_a_number;    // 00004
  Record<kTooLargeSize> too_large;         // 00005
  Record<kRequiredSize> required;          // 00049
  Record<kTooSmallSize> too_small;         // 00050
  Record<kNotAllowedSize> not_allowed;     // 00060
};

// Where the form's fields and the log's stream lie on the screen (absolute cells), for the
// tour's tests and for anyone reading the layout.
inline constexpr std::uint8_t kFormColumn = 1, kFormRow = 2;
inline constexpr std::uint8_t kLogColumn = 56, kLogRow = 2;

}  // namespace fbrowse::tour
