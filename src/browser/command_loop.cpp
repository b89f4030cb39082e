// The command loop.
#include "browser/command_loop.h"

#include "browser/commands.h"
#include "browser/display_geometry.h"
#include "browser/file_watch.h"
#include "browser/file_window.h"
#include "browser/key_table.h"
#include "browser/line_walks.h"
#include "browser/navigation.h"
#include "browser/pattern_commands.h"
#include "browser/screen_calls.h"
#include "browser/wrapped_rows.h"

namespace fbrowse::browser {

namespace {

// The last repaint met the end of the data: more that arrives there belongs on this page.
bool ShowsTheEndOfTheData(const Browser& b) {
  return b.window.data_end != kFull && b.page_end >= b.window.data_end;
}

// The display took a new size while the loop waited for a key: the bars at their new places
// and the page from the same top line, with the match that was recorded, as the last command
// left them. Nothing the commands keep changes, so the next key acts as it would have.
void LayOutAgain(void* context) {
  const CommandContext& wait = *static_cast<CommandContext*>(context);
  Browser& b = wait.b;
  NoticeFileWrittenAnew(b);  // the file may have changed while the loop waited
  ReadDisplayGeometry(b);
  // In wrap mode the rows are those of the new width: the top becomes the start of the row
  // that holds its byte.
  if (b.wrap) b.top_of_page = RowStartAt(b, b.top_of_page);
  ShowBar(b, b.screens.title_line);
  ShowBar(b, b.screens.key_help_line);
  // Following the end, the last page is a page of the new size.
  if (b.following) b.top_of_page = LastScreenful(b, b.top_of_page);
  if (wait.after_search) {
    RepaintAfterSearch(b);
  } else {
    Repaint(b);
  }
}

// While the page shows the end of the data (a stream still being written, a growing file), or
// the view of a stream waits for its first 32 KB, waits for a key or for more data; false when
// data came first. The data may end before the file does (a read answered fail): only a change
// of what the file held at the last look counts (one that happened since wakes the loop at
// once, and a file cut short, as a log rotated, is shown as it is now). For a stream that is what
// its copy holds, asked without copying more: what a copy took in after the page was drawn is
// growth to show, however little comes after it.
bool WaitForKeyOrMoreData(CommandContext& wait) {
  Browser& b = wait.b;
  if (!ShowsTheEndOfTheData(b) && b.view_settled) return true;
  const platform::StreamFacts stream = b.dos.StreamState(b.file_handle);
  const std::uint64_t held = stream.stream  ? stream.delivered
                             : b.watch.taken ? b.watch.size
                                             : b.dos.FileSize(b.file_handle);
  b.bios.SetDisplayChangeHandler(&LayOutAgain, &wait);
  const bool key = b.dos.WaitForKeyOrGrowth(b.file_handle, held);
  b.bios.SetDisplayChangeHandler(nullptr, nullptr);
  return key;
}

std::uint8_t ReadCommandCharacter(CommandContext& wait) {
  wait.b.bios.SetDisplayChangeHandler(&LayOutAgain, &wait);
  const std::uint8_t c = wait.b.dos.ReadCharacter();
  wait.b.bios.SetDisplayChangeHandler(nullptr, nullptr);
  wait.after_search = false;
  return c;
}

}  // namespace

void RunCommandLoop(Browser& b) {
  Repaint(b);
  CommandContext wait{b};
  for (;;) {
    // What arrives at the end of the page is shown as it comes: each arrival is a command of
    // its own, a repaint.
    if (!WaitForKeyOrMoreData(wait)) {
      BeginCommand(b);
      NoticeFileChanges(b);
      b.key_arrived.reset();
      ShowBar(b, b.screens.message_clear_bar);  // the end-of-file message may no longer hold
      // Following the end, the page moves up as lines come in below.
      if (b.following) b.top_of_page = LastScreenful(b, b.top_of_page);
      RepaintAfterSearch(b);
      continue;
    }
    const std::uint8_t c = ReadCommandCharacter(wait);
    BeginCommand(b);
    NoticeFileChanges(b);
    b.key_arrived = b.bios.LastKeyArrived();
    // 00h: an extended key, whose scan code comes next.
    const KeyRow* row = c == 0 ? FindExtendedKey(KeyTable(), b.dos.ReadCharacter())
                               : FindCharacterKey(KeyTable(), c);
    EndMessage(b);
    if (row == nullptr || row->command == nullptr) {
      b.pattern.count_given = false;
      b.pattern.count = 0;
      IgnoreKey(b);
      continue;
    }
    if (row->command(wait, *row) == AfterCommand::quit) return;
    // A count typed before g, G, % or p holds for the next key only.
    if (row->command != AddCountDigit) {
      b.pattern.count_given = false;
      b.pattern.count = 0;
    }
  }
}

}  // namespace fbrowse::browser
