// FirstShownCell.
#include "platform/view_fit.h"

#include <algorithm>

namespace fbrowse::platform {

// Chooses a start from the window alone, then moves it to the focus only when the window and its
// trailing cells do not fit.
int FirstShownCell(int shown, int total, CellSpan window, int trailing, CellSpan focus,
                   bool one_longer_shows_its_end) {
  if (shown <= 0 || shown >= total || window.empty()) return 0;
  int first = 0;
  if (window.size() + trailing <= shown) {
    // Shown 10, window 12 to 15, trailing 1: 15 + 1 - 10 + 1 = 7, so cells 7 to 16 show.
    first = std::max(0, window.last + trailing - shown + 1);
  } else {
    first = window.first;
    if (one_longer_shows_its_end && window.size() == shown + 1 &&
        (focus.empty() || focus.first > window.first)) {
      first = window.first + 1;
    }
    if (!focus.empty()) {
      const int focus_last = focus.size() <= shown ? focus.last : focus.first;
      if (focus_last > first + shown - 1) first = focus_last - shown + 1;
      if (focus.first < first) first = focus.first;
    }
  }
  return std::clamp(first, 0, total - shown);
}

}  // namespace fbrowse::platform
