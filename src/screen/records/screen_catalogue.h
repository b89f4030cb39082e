// The system's screen records, one member per screen, named by role. The program owns one
// ScreenCatalogue; the records are mutable while shown (placed positions are written into them
// and put back, the start screen's palette block keeps the colours it swapped out), so each
// ScreenCatalogue starts as a fresh copy of the built records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fbrowse::screen::records {

// Record sizes in bytes (whole 16-byte units); the catalogue's source checks each against the
// record it builds.
namespace record_size {
inline constexpr std::size_t start_screen = 112;
inline constexpr std::size_t file_name_prompt = 352;
inline constexpr std::size_t title_line = 128;
inline constexpr std::size_t key_help_line = 128;
inline constexpr std::size_t help_page = 1920;
inline constexpr std::size_t search_prompt = 288;
inline constexpr std::size_t searching_message = 64;
inline constexpr std::size_t not_found_message = 64;
inline constexpr std::size_t end_of_file_message = 64;
inline constexpr std::size_t message_clear_bar = 32;
inline constexpr std::size_t message_bar = 64;
inline constexpr std::size_t critical_error_dialog = 432;
inline constexpr std::size_t info_line = 144;
inline constexpr std::size_t not_a_number_popup = 128;
inline constexpr std::size_t too_large_popup = 144;
inline constexpr std::size_t required_popup = 144;
inline constexpr std::size_t too_small_popup = 144;
inline constexpr std::size_t not_allowed_popup = 144;
inline constexpr std::size_t list_file_missing = 272;
inline constexpr std::size_t list_file_unreadable = 272;
inline constexpr std::size_t list_file_unwritable = 272;
inline constexpr std::size_t list_disk_full = 272;
inline constexpr std::size_t list_memory_message = 256;
}  // namespace record_size

template <std::size_t N>
using Record = std::array<std::uint8_t, N>;

struct ScreenCatalogue {
  ScreenCatalogue();  // fresh copies of the built records

  Record<record_size::start_screen> start_screen;                    // 00410
  Record<record_size::file_name_prompt> file_name_prompt;            // 00420
  Record<record_size::title_line> title_line;                        // 00421
  Record<record_size::key_help_line> key_help_line;                  // 00402
  Record<record_size::help_page> help_page;                          // 00425
  Record<record_size::search_prompt> search_prompt;                  // 00406
  Record<record_size::searching_message> searching_message;          // 00408
  Record<record_size::not_found_message> not_found_message;          // 00407
  Record<record_size::end_of_file_message> end_of_file_message;      // 00403
  Record<record_size::message_clear_bar> message_clear_bar;          // 00404
  Record<record_size::message_bar> message_bar;                      // 00409, shown by nothing
  Record<record_size::critical_error_dialog> critical_error_dialog;  // 00082
  Record<record_size::info_line> info_line;                          // 00033
  Record<record_size::not_a_number_popup> not_a_number_popup;        // 00004
  Record<record_size::too_large_popup> too_large_popup;              // 00005
  Record<record_size::required_popup> required_popup;                // 00049
  Record<record_size::too_small_popup> too_small_popup;              // 00050
  Record<record_size::not_allowed_popup> not_allowed_popup;          // 00060
  // Messages of the list-file routines, which nothing in the browser shows.
  Record<record_size::list_file_missing> list_file_missing;        // 00041
  Record<record_size::list_file_unreadable> list_file_unreadable;  // 00042
  Record<record_size::list_file_unwritable> list_file_unwritable;  // 00043
  Record<record_size::list_disk_full> list_disk_full;              // 00046
  Record<record_size::list_memory_message> list_memory_message;    // 00081
};

}  // namespace fbrowse::screen::records
