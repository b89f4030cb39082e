// The tour's run: the start screen and the two bars, the names listed, then the form again and
// again, the log of stored values shown between two runs, until Esc.
#include "tour/run_tour.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "platform/key_codes.h"
#include "screen/field_buffer.h"
#include "screen/show_screen.h"
#include "tour/directory_names.h"
#include "tour/stored_values.h"

namespace fbrowse::tour {
namespace {

template <std::size_t W>
void Put(screen::FieldBuffer<W>& buffer, std::string_view text) {
  buffer.text.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), W), buffer.text.begin());
}

fields::ListControlBlock Files(TourState& t) {
  return {screen::AreaBytes(t.data), offsetof(TourData, files)};
}
fields::ListControlBlock Log(TourState& t) {
  return {screen::AreaBytes(t.data), offsetof(TourData, log)};
}

void StartLog(TourState& t) {
  t.log.Start(kFirstLogBlock, kLogWidth, 0, kFirstLogBlock + kLogBlocks - 1);
  Log(t).set_page_rows(kLogRows);
}

void AppendLogLine(TourState& t, std::string_view line) {
  std::array<std::uint8_t, kLogWidth> record;
  NameRecord(line, record);
  if (!t.log.Append(std::span<const std::uint8_t>(record))) {
    // The log is full: it starts again with the lines the window shows, then this one.
    StartLog(t);
    for (std::size_t k = 1; k < kLogRows; ++k) {
      t.log.Append(std::span<const std::uint8_t>(t.recent[(t.recent_next + k) % kLogRows]));
    }
    t.log.Append(std::span<const std::uint8_t>(record));
  }
  t.recent[t.recent_next] = record;
  t.recent_next = (t.recent_next + 1) % kLogRows;
}

// A screen painted where it stands, saved and restored by nothing.
void ShowBar(TourState& t, std::span<std::uint8_t> record) {
  t.rt.state.paint_only = screen::kYes;
  t.rt.state.keep_screen = screen::kYes;
  screen::ShowScreen(t.rt, record);
}

// The key that closes the log: a wait of the tour's own, as the log window waits for none.
// Keys that came before the log could be seen are dropped, as a screen's own wait drops them.
std::uint16_t WaitForKey(platform::BiosServices& bios) {
  bios.DiscardTypeAhead(bios.PresentForKeys());
  while (!bios.KeyWaiting()) bios.WaitForInput();
  const std::uint16_t key = bios.ReadKey();
  bios.DropPastes();
  return key;
}

}  // namespace

TourState::TourState(platform::BiosServices& bios)
    : rt(bios, screen::AreaBytes(data)),
      names(storage.map(), Files(*this)),
      log(storage.map(), Log(*this)) {
  rt.info_line = screens.info_line;
  rt.check_popups = {screens.not_a_number, screens.too_large, screens.required, screens.too_small,
                     screens.not_allowed};
  rt.list_blocks = storage.map();
  data.count.set_value(10);
  StartLog(*this);
}

void ListNames(TourState& t, const char* directory) {
  const DirectoryListing listing = ListDirectory(directory, t.names, 1, kNameBlocks, kNameWidth);
  fields::ListControlBlock files = Files(t);
  files.set_page_rows(kListRows);
  files.set_page_columns(kListColumns);
  files.set_column_gap(kListGap);
  Put(t.data.directory, ShownDirectory(directory, kDirectoryWidth));
  Put(t.data.status, DescribeListing(listing));
}

void ShowStoredValues(TourState& t) {
  ++t.forms_left;
  for (const std::string& line :
       StoredValueLines(t.data, t.rt.state.list.item_number, t.forms_left)) {
    AppendLogLine(t, line);
  }
  // The stream window paints one line, the newest, at each call: its last rows are shown
  // again one by one, each call with the position pair just past its line.
  const std::uint16_t count = t.log.record_count();
  const std::uint16_t from = count > kLogRows ? std::uint16_t(count - kLogRows) : 0;
  for (std::uint16_t k = std::uint16_t(from + 1); k <= count; ++k) {
    t.log.SetPositionAfter(k);
    screen::ShowScreen(t.rt, t.screens.log_window);
  }
}

void CloseLog(TourState& t) {
  if (t.rt.state.stream_active) screen::ShowScreen(t.rt, t.screens.log_window);
}

void RunTour(platform::DosServices& dos, platform::BiosServices& bios, const char* directory) {
  const std::uint8_t mode = bios.VideoMode();
  if (mode != platform::kVideoModeMonochrome && mode > platform::kLastColourMode) {
    dos.WriteText("Unsupported video mode$");
    dos.Terminate(8);
  }
  // Made once; kept off the stack because the blocks and the runtime's work area are large.
  auto state = std::make_unique<TourState>(bios);
  TourState& t = *state;
  t.rt.state.paint_only = screen::kYes;
  screen::ShowScreen(t.rt, t.screens.start_screen);
  ShowBar(t, t.screens.title_line);
  ShowBar(t, t.screens.key_help_line);
  ShowBar(t, t.screens.log_frame);
  ListNames(t, directory);

  for (;;) {
    // The starting text comes back at every paint; a blank buffer shows it whole.
    Put(t.data.name, "");
    // The form stays on the screen while the log shows what it stored.
    t.rt.state.keep_screen = screen::kYes;
    if (screen::ShowScreen(t.rt, t.screens.form) == screen::Result::cancel) break;
    ShowStoredValues(t);
    const std::uint16_t key = WaitForKey(bios);
    CloseLog(t);
    if (platform::KeyCharacter(key) == platform::kCharEsc) break;
  }
  screen::ShowScreen(t.rt, t.screens.start_screen);
  bios.SetCursorPosition(0, platform::kLastRow, 0);
  dos.Terminate(0);
}

}  // namespace fbrowse::tour
