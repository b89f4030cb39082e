// ShowScreen: caller flags, the key wait of a screen without fields, persistent and
// display-only windows, at_cursor placement, stream windows, cursor and state kept for the
// caller, and SaveScreenState / RestoreScreenState around a popup.
#include "screen/show_screen.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "screen/cell.h"
#include "screen_fixture.h"
#include "screen_text.h"
#include "test_record.h"

namespace fbrowse::testing {
namespace {

using screen::kYes;
using screen::Result;
namespace wf = screen::window_flag;

}  // namespace
}  // namespace fbrowse::testing
