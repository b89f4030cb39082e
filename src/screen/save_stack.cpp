// The SaveStack: saving and restoring screen rectangles in the WorkArea.
#include "screen/save_stack.h"

#include <algorithm>

#include "screen/cell.h"

namespace fbrowse::screen {
namespace {

// The shadow reaches two columns right of the window and one row below it.
inline constexpr int kShadowColumns = 2;

enum class Direction { save, restore };

// Copies between the rectangle and the WorkArea from `at` on, row by row, at the cells the
// window's placement gives (on the display, or held off it). Cells off the grid are not copied,
// but their room in the WorkArea is taken all the same; nothing is copied past the WorkArea.
void CopyRectangle(Runtime& rt, SaveRectangle r, std::size_t at, Direction direction) {
  const GridCells cells = Cells(rt);
  const std::size_t row_bytes = std::size_t(r.columns) * platform::kCellBytes;
  for (int i = 0; i < r.rows; ++i, at += row_bytes) {
    const std::uint32_t first =
        std::uint32_t(r.row + i) * kRowBytes + r.column * platform::kCellBytes;
    const std::size_t from = std::min(at, rt.work_area.size());
    const auto saved =
        std::span(rt.work_area).subspan(from, std::min(row_bytes, rt.work_area.size() - from));
    if (direction == Direction::save) {
      SaveBytes(cells, first, saved);
    } else {
      RestoreBytes(cells, first, saved);
    }
  }
}

// A full-width bar's cells beyond the grid, beside the SaveStack entry `d`.
void CopyBarTail(Runtime& rt, SaveRectangle r, std::size_t d, Direction direction) {
  const GridCells cells = Cells(rt);
  std::span<std::uint8_t> tail = rt.bar_tails[d];
  for (int i = 0; i < std::min<int>(r.rows, 2); ++i, tail = tail.subspan(kBarTailBytes)) {
    const std::span<std::uint8_t> beyond = BeyondGrid(cells, r.row + i);
    if (direction == Direction::save) {
      std::copy(beyond.begin(), beyond.end(), tail.begin());
    } else {
      std::copy_n(tail.begin(), beyond.size(), beyond.begin());
      for (std::size_t at = 0; at < beyond.size(); at += platform::kCellBytes)
        cells.Uncover(&beyond[at]);
    }
  }
}

}  // namespace

SaveRectangle SaveRectangleOf(const ScreenState& s) {
  if (s.window_flags & (window_flag::whole_screen | window_flag::at_cursor)) {
    return {0, 0, platform::kScreenColumns, platform::kScreenRows};
  }
  SaveRectangle r{s.window_column, s.window_row, s.window_width, s.window_height};
  if (s.window_height != platform::kScreenRows) r.rows = std::uint8_t(s.window_height + 1);
  if (s.window_width < platform::kScreenColumns - kShadowColumns)
    r.columns = std::uint8_t(s.window_width + 2);
  return r;
}

void SaveArea(Runtime& rt, SaveRectangle r) {
  ScreenState& s = rt.state;
  const std::size_t d = s.save_index / 2;
  if (d + 1 >= kSavePointers) return;  // the table is full; the records keep below this
  const std::uint16_t start = s.save_pointers[d];
  CopyRectangle(rt, r, start, Direction::save);
  CopyBarTail(rt, r, d, Direction::save);
  s.save_pointers[d + 1] = std::uint16_t(start + SaveSize(r));
  s.save_index = std::uint16_t(s.save_index + 2);
}

void RestoreArea(Runtime& rt, SaveRectangle r) {
  ScreenState& s = rt.state;
  if (s.save_index > 0) s.save_index = std::uint16_t(s.save_index - 2);
  CopyRectangle(rt, r, s.save_pointers[s.save_index / 2], Direction::restore);
  CopyBarTail(rt, r, s.save_index / 2, Direction::restore);
}

void PushScreenId(ScreenState& s, ConstBytes id) {
  if (s.open_screen_top >= kOpenScreenIds) return;
  std::copy_n(id.begin(), kScreenIdLength, s.open_screen_ids[s.open_screen_top].begin());
  ++s.open_screen_top;
}

void PopScreenId(ScreenState& s) {
  if (s.open_screen_top == 0) return;
  --s.open_screen_top;
  s.open_screen_ids[s.open_screen_top].fill(0xFF);
}

bool ScreenIdOpen(const ScreenState& s, ConstBytes id) {
  for (const auto& entry : s.open_screen_ids) {
    if (entry[0] == 0xFF) return false;
    if (std::equal(entry.begin(), entry.end(), id.begin())) return true;
  }
  return false;
}

}  // namespace fbrowse::screen
