// The command loop.
#include "browser/command_loop.h"

#include "browser/display_geometry.h"
#include "browser/file_window.h"
#include "browser/match_hint.h"
#include "browser/navigation.h"
#include "browser/page_renderer.h"
#include "browser/screen_calls.h"
#include "browser/search.h"
#include "browser/title_line.h"
#include "platform/key_codes.h"

namespace fbrowse::browser {

namespace {
constexpr std::uint8_t kFold = 0xDF;  // clears bit 5: letters to capitals, "-" to CR, blank to 0

// What the browser adds once the page is drawn: the title line's position and name, and the
// hint for a match out of view.
void ShowWhereTheUserIs(Browser& b) {
  NoteStreamFacts(b);
  // At the end of a stream whose copy could take no more, say that there was more.
  if (b.window.data_end != kFull && b.page_end >= b.window.data_end &&
      b.dos.StreamState(b.file_handle).cut)
    ShowBar(b, b.screens.input_cut_message);
  WriteTitleLine(b);
  ShowMatchHint(b);
}

void Repaint(Browser& b) {
  PaintPage(b);
  ShowWhereTheUserIs(b);
}

// The page after a search that found nothing starts at the end of the data, so its repaint
// shows the end-of-file message in the cells where the not-found message stood; show the
// not-found message again over it, or the user could not tell a failed search from paging to
// the end.
void RepaintAfterSearch(Browser& b) {
  PaintPage(b);
  if (b.search_failed) ShowBar(b, b.screens.not_found_message);
  ShowWhereTheUserIs(b);
}

// The last repaint met the end of the data: more that arrives there belongs on this page.
bool ShowsTheEndOfTheData(const Browser& b) {
  return b.window.data_end != kFull && b.page_end >= b.window.data_end;
}

// The command loop's wait for a key, and what the display showed when it began.
struct CommandWait {
  Browser& b;
  bool after_search = false;  // the last command was F or N
};

// The display took a new size while the loop waited for a key: the bars at their new places
// and the page from the same top line, with the match that was recorded, as the last command
// left them. Nothing the commands keep changes, so the next key acts as it would have.
void LayOutAgain(void* context) {
  const CommandWait& wait = *static_cast<CommandWait*>(context);
  Browser& b = wait.b;
  ReadDisplayGeometry(b);
  ShowBar(b, b.screens.title_line);
  ShowBar(b, b.screens.key_help_line);
  if (wait.after_search) {
    RepaintAfterSearch(b);
  } else {
    Repaint(b);
  }
}

// While the page shows the end of the data (a stream still being written, a growing file),
// waits for a key or for more data; false when data came first. The data may end before the
// file does (a read answered fail): only growth beyond what the file holds now counts.
bool WaitForKeyOrMoreData(CommandWait& wait) {
  Browser& b = wait.b;
  if (!ShowsTheEndOfTheData(b)) return true;
  b.bios.SetDisplayChangeHandler(&LayOutAgain, &wait);
  const bool key = b.dos.WaitForKeyOrGrowth(b.file_handle, b.dos.FileSize(b.file_handle));
  b.bios.SetDisplayChangeHandler(nullptr, nullptr);
  return key;
}

std::uint8_t ReadCommandCharacter(CommandWait& wait) {
  wait.b.bios.SetDisplayChangeHandler(&LayOutAgain, &wait);
  const std::uint8_t c = wait.b.dos.ReadCharacter();
  wait.b.bios.SetDisplayChangeHandler(nullptr, nullptr);
  wait.after_search = false;
  return c;
}

}  // namespace

void RunCommandLoop(Browser& b) {
  Repaint(b);
  CommandWait wait{b};
  for (;;) {
    // What arrives at the end of the page is shown as it comes: each arrival is a command of
    // its own, a repaint.
    if (!WaitForKeyOrMoreData(wait)) {
      BeginCommand(b);
      b.key_arrived.reset();
      ShowBar(b, b.screens.message_clear_bar);  // the end-of-file message may no longer hold
      // Following the end, the page moves up as lines come in below.
      if (b.following) b.top_of_page = LastScreenful(b, b.top_of_page);
      RepaintAfterSearch(b);
      continue;
    }
    std::uint8_t c = ReadCommandCharacter(wait);
    BeginCommand(b);
    b.key_arrived = b.bios.LastKeyArrived();
    if (c == platform::kCharEsc) return;
    c &= kFold;
    if (c == 'Q' || c == 'X') return;
    if (c == 'F') {
      DropMatchHint(b);
      b.following = false;
      b.top_of_page = Find(b, b.page_end);
      RepaintAfterSearch(b);
      wait.after_search = true;
      continue;
    }
    if (c == 'N') {
      DropMatchHint(b);
      b.following = false;
      b.top_of_page = FindNext(b, b.page_end);
      RepaintAfterSearch(b);
      wait.after_search = true;
      continue;
    }
    ForgetMatch(b);
    if (c == platform::kCharCarriageReturn) {
      DropMatchHint(b);
      b.following = false;
      b.top_of_page = PageDown(b, b.top_of_page);
      Repaint(b);
      continue;
    }
    if (c != 0) continue;
    const std::uint8_t scan = b.dos.ReadCharacter();
    if (scan == platform::kScanF1) {
      ShowAskedFor(b, b.screens.help_page);
      continue;
    }
    if (scan >= kFirstNavigationScan && scan <= kLastNavigationScan) {
      ShowBar(b, b.screens.message_clear_bar);
      b.match_hint_shown = false;  // the bar has covered it
      b.following = false;
      b.top_of_page = kNavigationHandlers[scan - kFirstNavigationScan](b, b.top_of_page);
      Repaint(b);
    }
  }
}

}  // namespace fbrowse::browser
