// The command loop's commands.
#include "browser/commands.h"

#include "browser/display_geometry.h"
#include "browser/file_window.h"
#include "browser/key_table.h"
#include "browser/match_hint.h"
#include "browser/page_renderer.h"
#include "browser/pattern_commands.h"
#include "browser/regex_scan.h"
#include "browser/run_browser.h"
#include "browser/screen_calls.h"
#include "browser/search.h"
#include "browser/title_line.h"
#include "browser/wrapped_rows.h"

namespace fbrowse::browser {
namespace {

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

}  // namespace

void Repaint(Browser& b) {
  SettleViewOfStream(b);
  PaintPage(b);
  ShowWhereTheUserIs(b);
}

// The page after a search that found nothing starts at the end of the data, so its repaint
// shows the end-of-file message in the cells where the not-found message stood; show the
// not-found message again over it, or the user could not tell a failed search from paging to
// the end.
void RepaintAfterSearch(Browser& b) {
  SettleViewOfStream(b);
  PaintPage(b);
  if (b.search_failed) ShowBar(b, b.screens.not_found_message);
  ShowWhereTheUserIs(b);
}

void IgnoreKey(Browser& b) {
  ForgetMatch(b);
}

AfterCommand Quit(CommandContext&, const KeyRow&) {
  return AfterCommand::quit;
}

namespace {

// F or N: `search` from the page's end, the match's row on top, the page repainted as a search
// leaves it.
AfterCommand SearchText(CommandContext& context,
                        WindowPosition (*search)(Browser&, WindowPosition)) {
  Browser& b = context.b;
  DropMatchHint(b);
  b.following = false;
  b.top_of_page = search(b, b.page_end);
  PutMatchRowOnTop(b);
  RepaintAfterSearch(b);
  context.after_search = true;
  return AfterCommand::read_key;
}

}  // namespace

AfterCommand FindText(CommandContext& context, const KeyRow&) {
  context.b.pattern.last = LastSearch::text;  // n and N go on with F's text
  return SearchText(context, Find);
}

AfterCommand FindAgain(CommandContext& context, const KeyRow&) {
  return SearchText(context, FindNext);
}

AfterCommand NextPage(CommandContext& context, const KeyRow&) {
  Browser& b = context.b;
  ForgetMatch(b);
  DropMatchHint(b);
  b.following = false;
  b.top_of_page = PageDown(b, b.top_of_page);
  Repaint(b);
  return AfterCommand::read_key;
}

AfterCommand ShowHelpPage(CommandContext& context, const KeyRow&) {
  Browser& b = context.b;
  ForgetMatch(b);
  ShowAskedFor(b, b.screens.help_page);
  return AfterCommand::read_key;
}

AfterCommand ShowKeyList(CommandContext& context, const KeyRow&) {
  Browser& b = context.b;
  ForgetMatch(b);
  ShowAskedFor(b, b.screens.key_list);
  return AfterCommand::read_key;
}

AfterCommand Navigate(CommandContext& context, const KeyRow& row) {
  Browser& b = context.b;
  ForgetMatch(b);
  ShowBar(b, b.screens.message_clear_bar);
  b.match_hint_shown = false;  // the bar has covered it
  b.following = false;
  b.top_of_page = row.move(b, b.top_of_page);
  Repaint(b);
  return AfterCommand::read_key;
}

namespace {

// The display took a new size while End read a stream on: the bars at their new places and the
// page as it stood, laid out again.
void LayOutWhileReading(void* context) {
  Browser& b = *static_cast<Browser*>(context);
  ReadDisplayGeometry(b);
  ShowBar(b, b.screens.title_line);
  ShowBar(b, b.screens.key_help_line);
  Repaint(b);
}

// A stream still being written is read on to its end, the title line counting the bytes as they
// come, until it ends or a key is pressed; the key stays for the command loop.
void ReadStreamToItsEnd(Browser& b) {
  platform::StreamFacts s = b.dos.StreamState(b.file_handle);
  if (!s.stream || s.ended) return;
  b.dos.RunStreamToEnd(b.file_handle, true);
  b.bios.SetDisplayChangeHandler(&LayOutWhileReading, &b);
  for (;;) {
    NoteStreamFacts(b);
    WriteTitleLine(b);
    if (s.ended || b.dos.WaitForKeyOrGrowth(b.file_handle, s.delivered)) break;
    s = b.dos.StreamState(b.file_handle);
  }
  b.bios.SetDisplayChangeHandler(nullptr, nullptr);
  b.dos.RunStreamToEnd(b.file_handle, false);
}

}  // namespace

AfterCommand NavigateToEnd(CommandContext& context, const KeyRow& row) {
  Browser& b = context.b;
  ForgetMatch(b);
  ShowBar(b, b.screens.message_clear_bar);
  b.match_hint_shown = false;
  ReadStreamToItsEnd(b);
  return Navigate(context, row);
}

AfterCommand Follow(CommandContext& context, const KeyRow& row) {
  const AfterCommand after = Navigate(context, row);
  context.b.following = true;
  return after;
}

AfterCommand ShiftSideways(CommandContext& context, const KeyRow& row) {
  Browser& b = context.b;
  if (!b.wrap) return Navigate(context, row);
  IgnoreKey(b);
  if (!b.sideways_refused) {
    ShowMessage(b, "Lines wrap: Right and Left do nothing (w: lines cut at the edge)");
    b.sideways_refused = true;
  }
  return AfterCommand::read_key;
}

AfterCommand ToggleWrap(CommandContext& context, const KeyRow&) {
  Browser& b = context.b;
  ForgetMatch(b);
  ShowBar(b, b.screens.message_clear_bar);
  b.match_hint_shown = false;
  b.wrap = !b.wrap;
  b.sideways_refused = false;
  if (b.following) {
    b.top_of_page = LastScreenful(b, b.top_of_page);
  } else if (!b.wrap) {
    // A top row inside a line gives way to the line's start.
    b.top_of_page = PositionOf(b, LineStartOf(b, FileOffsetOf(b, b.top_of_page)));
  }
  Repaint(b);
  return AfterCommand::read_key;
}

void PutMatchRowOnTop(Browser& b) {
  if (b.wrap && b.match_recorded) b.top_of_page = RowStartAt(b, b.match_start);
}

}  // namespace fbrowse::browser
