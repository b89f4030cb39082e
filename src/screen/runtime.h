// The screen runtime's state, owned by the program and passed by reference: the ScreenState
// (everything ShowScreen, the painter and the field loop keep, copied whole by
// SaveScreenState), the WorkArea, the display configuration and the working values kept
// outside the ScreenState.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/bios_services.h"
#include "screen/cell.h"
#include "screen/field_loop_state.h"
#include "screen/grid_placement.h"
#include "screen/list_block_map.h"
#include "screen/list_state.h"
#include "screen/record_format.h"

namespace fbrowse::screen {

inline constexpr std::size_t kWorkAreaSize = 20640;
inline constexpr std::size_t kBottomRowSlot = 0x5000;  // 160 bytes: row 24 under the info line
inline constexpr std::size_t kPersistentSlots = 20;
inline constexpr std::size_t kSavePointers = 20;
inline constexpr std::size_t kOpenScreenIds = 20;
inline constexpr std::uint8_t kYes = 'Y';
// A full-width bar's cells right of grid column 79, which the WorkArea has no room for: one
// display row of them.
inline constexpr std::size_t kBarTailBytes =
    std::size_t(platform::kMaxScreenColumns - platform::kScreenColumns) * platform::kCellBytes;
inline constexpr std::uint8_t kDefaultInputAttribute = 0x70;

enum class Result : std::uint8_t { done, cancel };

// A slot of the persistent-window table: free (never used), released, or a record.
struct PersistentSlot {
  enum class Kind : std::uint8_t { free, released, used } kind = Kind::free;
  const std::uint8_t* record = nullptr;  // identity: the record's first byte
};

struct ScreenState {
  // Caller flags: 'Y' means yes.
  std::uint8_t paint_only = 0;
  std::uint8_t keep_screen = 0;
  // Keys that end the field loop and go back to the caller, set before ShowScreen and cleared
  // by it as the caller flags are (0: none); ShowScreen then returns cancel with the key in
  // `exit_key` (0 when the screen ended otherwise). A prompt with a history reads Up and Down
  // so.
  std::array<std::uint16_t, 2> exit_keys{};
  std::uint16_t exit_key = 0;

  // The record being shown and its placed window.
  std::span<std::uint8_t> record{};
  std::uint16_t header = 0;
  std::uint8_t window_column = 0, window_row = 0, window_width = 0, window_height = 0;
  std::uint8_t window_flags = 0;
  std::uint8_t origin_column = 0, origin_row = 0;  // window_origin
  GridPlacement placement{};                       // where the grid lies on the display
  std::uint8_t stored_column = 0, stored_row = 0;  // put back on return
  std::array<std::uint8_t, kScreenIdLength> current_screen_id{'0', '0', '0', '0', '0'};
  std::array<std::uint8_t, kScreenIdLength> previous_screen_id{'0', '0', '0', '0', '0'};
  platform::CursorPosition saved_cursor{0, 0};
  std::uint8_t saved_cursor_column = 0, saved_cursor_row = 0;  // caller's painting position
  bool bright_backgrounds_set = false;
  std::array<PersistentSlot, kPersistentSlots> persistent_windows{};
  bool just_registered = false;
  bool stream_active = false;
  bool texts_painted = false;
  std::uint16_t stream_block = 0, stream_offset = 0;  // stream position at the last call
  bool display_only_screen = false;
  // When the screen was first presented for a wait for keys (none before its first wait): the
  // keys that arrived before it were typed before the user could see it.
  std::optional<platform::KeyMoment> first_shown{};
  // Caller flag: the moment the key that asked for the screen arrived (none: the screen opens
  // unbidden). ShowScreen takes it into `asked_by_key` and clears it.
  std::optional<platform::KeyMoment> asked_at{};
  // For a screen a key asked for, what came after that key is the screen's own, however fast
  // it came: its first wait takes this moment in place of the moment it was presented.
  std::optional<platform::KeyMoment> asked_by_key{};

  // SaveStack and open_screen_ids.
  std::uint16_t save_index = 0;  // twice the number of saved areas open
  std::array<std::uint16_t, kSavePointers> save_pointers{};
  std::array<std::array<std::uint8_t, kScreenIdLength>, kOpenScreenIds> open_screen_ids{};
  std::uint8_t open_screen_top = 0;

  // The fields' stored relative positions while they hold absolute ones.
  std::array<std::array<std::uint8_t, 2>, 20> field_positions{};
  std::uint8_t field_position_count = 0;

  FieldLoopState loop{};
  ListScreenState list{};

  ScreenState() {
    for (auto& id : open_screen_ids) id.fill(0xFF);
  }
};

// The records of the five check popups ("00004", "00005", "00049", "00050", "00060"), which
// the field checks show; the program sets them from its screen catalogue.
struct CheckPopups {
  std::span<std::uint8_t> not_a_number;  // 00004
  std::span<std::uint8_t> too_large;     // 00005
  std::span<std::uint8_t> required;      // 00049
  std::span<std::uint8_t> too_small;     // 00050
  std::span<std::uint8_t> not_allowed;   // 00060
};

struct Runtime {
  explicit Runtime(platform::BiosServices& b, std::span<std::uint8_t> data)
      : bios(b), data_area(data) {}

  platform::BiosServices& bios;
  std::span<std::uint8_t> data_area;  // field buffers, named by data-area offsets
  ScreenState state;
  ScreenState saved_screen_state;       // the one nesting slot
  bool state_saved = false;             // between SaveScreenState and RestoreScreenState
  std::span<std::uint8_t> info_line{};  // "00033", which GetKey shows; set from the catalogue
  std::array<std::uint8_t, kWorkAreaSize> work_area{};
  // Beside each SaveStack entry, the two rows (bar and shadow row) of a full-width bar's cells
  // right of grid column 79; beside the bottom-row slot, those of the info line's row.
  std::array<std::array<std::uint8_t, 2 * kBarTailBytes>, kSavePointers> bar_tails{};
  std::array<std::uint8_t, kBarTailBytes> bottom_row_tail{};
  // The grid's cells that the window being shown has off a display smaller than the grid
  // (GridCells::off_display), two bytes a cell at their CellOffsets; unused at 80 x 25.
  std::array<std::uint8_t, platform::kGridBytes> off_display_cells{};
  bool monochrome = false;  // found on the first ShowScreen call
  bool monochrome_known = false;
  std::uint8_t input_attribute = kDefaultInputAttribute;
  bool alt_tapped = false;  // the last GetKey returned a lone Alt
  CheckPopups check_popups{};
  ListBlockMap list_blocks{};  // the application's ListBlocks, named by reference
};

// The cells the runtime paints, placed as the window being shown is placed.
inline GridCells Cells(Runtime& rt) {
  return {rt.bios.VideoMemory(),
          rt.bios.Size(),
          rt.state.placement,
          &rt.bios.video().characters,
          std::uint8_t(rt.state.save_index / 2 + 1),
          rt.off_display_cells};
}

}  // namespace fbrowse::screen
