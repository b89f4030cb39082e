// FindListItem: the letter search and End of a list field. The page is painted so that it
// ends with the item found, or starts with the list's first item when the item lies on the
// first page.
#include <cstdint>
#include <span>

#include "fields/list_page.h"

namespace fbrowse::fields {

void FindListItem(ListContext& list, std::uint16_t mode) {
  if (list.empty() || list.cb.page_rows() == 0) return;
  const bool to_end = mode == kFindEnd;
  const std::uint32_t page = std::uint32_t(list.cb.page_rows()) * list.cb.columns();
  // A letter's item goes on the page's last slot, so one slot fewer may precede it.
  const std::uint32_t window = to_end || page == 0 ? page : page - 1;
  const auto wanted = std::uint8_t(mode & 0xDF);
  const bool sorted = list.cb.sorted();

  // `trail` stays `window` items behind the walk once it has that many behind it; `passed`
  // is then the number of items from `trail` to the one found.
  ListPosition trail = list.walk.First();
  ListPosition at = trail;
  std::uint32_t passed = 0;
  std::span<std::uint8_t> item;
  // A list holds at most FFFFh records; a walk that goes on past that many is going round a
  // chain whose links loop, and finds nothing.
  for (std::uint32_t walked = 0;; ++walked) {
    if (walked > 0xFFFF) return;
    if (!list.walk.Next(at, item)) {
      if (!to_end) return;
      break;
    }
    if (!to_end && (item[0] == wanted || (sorted && item[0] > wanted))) break;
    if (passed == window) {
      list.walk.Forward(trail, 1);
    } else {
      ++passed;
    }
  }

  UnhighlightListBar(list);
  PaintListPage(list, trail, list.cb.top_cell());
  const std::uint16_t rows = list.cb.page_rows();
  const std::uint16_t cell =
      to_end ? list.rt.state.list.end_cell
             : list.Slot(std::uint16_t(passed / rows), std::uint16_t(passed % rows));
  list.cb.set_current_column(list.ColumnOf(cell));
  MoveListBar(list, cell);
}

}  // namespace fbrowse::fields
