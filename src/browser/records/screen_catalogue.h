// The browser's screen records, one member per screen, named by role, with its copies of the
// runtime's own messages (built by screen/records/runtime_records.h). The program owns one
// ScreenCatalogue; the records are mutable while shown (placed positions are written into them
// and put back, the start screen's palette block keeps the colours it swapped out), so each
// ScreenCatalogue starts as a fresh copy of the built records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/runtime.h"

namespace fbrowse::browser::records {

// Record sizes in bytes (whole 16-byte units); the catalogue's source checks each against the
// record it builds.
inline constexpr std::size_t kStartScreenSize = 112;
inline constexpr std::size_t kFileNamePromptSize = 352;
inline constexpr std::size_t kTitleLineSize = 128;
inline constexpr std::size_t kKeyHelpLineSize = 128;
inline constexpr std::size_t kHelpPageSize = 2032;
inline constexpr std::size_t kKeyListSize = 1712;  // grows with the key table
inline constexpr std::size_t kSearchPromptSize = 288;
inline constexpr std::size_t kSearchingMessageSize = 64;
inline constexpr std::size_t kNotFoundMessageSize = 64;
inline constexpr std::size_t kEndOfFileMessageSize = 64;
inline constexpr std::size_t kMessageClearBarSize = 32;
inline constexpr std::size_t kMessageBarSize = 64;
inline constexpr std::size_t kCriticalErrorDialogSize = 432;
inline constexpr std::size_t kInfoLineSize = 144;
inline constexpr std::size_t kNotANumberPopupSize = 128;
inline constexpr std::size_t kTooLargePopupSize = 144;
inline constexpr std::size_t kRequiredPopupSize = 144;
inline constexpr std::size_t kTooSmallPopupSize = 144;
inline constexpr std::size_t kNotAllowedPopupSize = 144;
inline constexpr std::size_t kListFileMissingSize = 272;
inline constexpr std::size_t kListFileUnreadableSize = 272;
inline constexpr std::size_t kListFileUnwritableSize = 272;
inline constexpr std::size_t kListDiskFullSize = 272;
inline constexpr std::size_t kListMemoryMessageSize = 256;

template <std::size_t N>
using Record = std::array<std::uint8_t, N>;

struct ScreenCatalogue {
  ScreenCatalogue();  // fresh copies of the built records

  Record<kStartScreenSize> start_screen;                   // 00410
  Record<kFileNamePromptSize> file_name_prompt;            // 00420
  Record<kTitleLineSize> title_line;                       // 00421
  Record<kKeyHelpLineSize> key_help_line;                  // 00402
  Record<kHelpPageSize> help_page;                         // 00425
  Record<kKeyListSize> key_list;                           // 00426, made from the key table
  Record<kSearchPromptSize> search_prompt;                 // 00406
  Record<kSearchingMessageSize> searching_message;         // 00408
  Record<kNotFoundMessageSize> not_found_message;          // 00407
  Record<kEndOfFileMessageSize> end_of_file_message;       // 00403
  Record<kMessageClearBarSize> message_clear_bar;          // 00404
  Record<kMessageBarSize> message_bar;                     // 00409, a stream cut short
  Record<kCriticalErrorDialogSize> critical_error_dialog;  // 00082
  Record<kInfoLineSize> info_line;                         // 00033
  Record<kNotANumberPopupSize> not_a_number_popup;         // 00004
  Record<kTooLargePopupSize> too_large_popup;              // 00005
  Record<kRequiredPopupSize> required_popup;               // 00049
  Record<kTooSmallPopupSize> too_small_popup;              // 00050
  Record<kNotAllowedPopupSize> not_allowed_popup;          // 00060
  // Messages of the list-file routines, which nothing in the browser shows: kept so that the
  // catalogue holds every message of the system, laid out and tested as the others are.
  Record<kListFileMissingSize> list_file_missing;        // 00041
  Record<kListFileUnreadableSize> list_file_unreadable;  // 00042
  Record<kListFileUnwritableSize> list_file_unwritable;  // 00043
  Record<kListDiskFullSize> list_disk_full;              // 00046
  Record<kListMemoryMessageSize> list_memory_message;    // 00081
};

// Points the runtime at the catalogue's five check popups.
void UseCheckPopups(screen::Runtime& rt, ScreenCatalogue& catalogue);

}  // namespace fbrowse::browser::records
