// The tour: the runtime's own form with one field of every kind, over the names of a
// directory, and a log window that shows what the form stored each time it is left.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fields/list_builder.h"
#include "platform/bios_services.h"
#include "platform/dos_services.h"
#include "screen/runtime.h"
#include "tour/tour_data.h"
#include "tour/tour_screens.h"

namespace fbrowse::tour {

// Block storage for both lists: the names take the first kNameBlocks blocks, the log the rest.
inline constexpr std::size_t kBlockSize = 4096;
inline constexpr fields::BlockRef kNameBlocks = 64;  // 18,688 names of 14 bytes
inline constexpr fields::BlockRef kLogBlocks = 4;    // 816 lines of 20 bytes
inline constexpr fields::BlockRef kFirstLogBlock = kNameBlocks + 1;

// Everything the tour keeps, made once.
struct TourState {
  explicit TourState(platform::BiosServices& bios);
  TourState(const TourState&) = delete;
  TourState& operator=(const TourState&) = delete;

  TourData data;
  TourScreens screens;
  screen::Runtime rt;
  fields::FixedListStorage<kNameBlocks + kLogBlocks, kBlockSize> storage;
  fields::ListBuilder names;
  fields::ListBuilder log;
  // The log's newest lines, oldest first from `recent_next`: when the log's blocks are full it
  // starts again from these, so that the window still shows a whole area of lines.
  std::array<std::array<std::uint8_t, kLogWidth>, kLogRows> recent{};
  std::size_t recent_next = 0;
  unsigned forms_left = 0;
};

// Lists `directory`, then runs the form until Esc; ends through dos.Terminate (0, or 8 on a
// display mode the runtime cannot draw on).
[[noreturn]] void RunTour(platform::DosServices& dos, platform::BiosServices& bios,
                          const char* directory);

// The parts of the run, for the tests.
void ListNames(TourState& t, const char* directory);
// Adds the form's stored values to the log and shows its newest lines.
void ShowStoredValues(TourState& t);
// Closes the log window that ShowStoredValues left open.
void CloseLog(TourState& t);

}  // namespace fbrowse::tour
