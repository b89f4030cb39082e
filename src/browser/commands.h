// The commands of the command loop, each run by the key table's rows that name it, and the
// repaints they end with.
#pragma once

#include "browser/browser_state.h"

namespace fbrowse::browser {

struct KeyRow;

// What a command works on: the browser, and what the loop keeps from one key to the next.
struct CommandContext {
  Browser& b;
  bool after_search = false;  // the last command was a search (its message stays on the page)
};

enum class AfterCommand : std::uint8_t { read_key, quit };

// A command, given the row of the key that ran it.
using Command = AfterCommand (*)(CommandContext& context, const KeyRow& row);

// The page from top_of_page, then the title line's position and name and the hint for a match
// out of view.
void Repaint(Browser& b);
// A repaint after a search: the not-found message stays over the end-of-file message.
void RepaintAfterSearch(Browser& b);

// A key no row names, or one whose row has no command: the match is forgotten, nothing else.
void IgnoreKey(Browser& b);

AfterCommand Quit(CommandContext& context, const KeyRow& row);
AfterCommand FindText(CommandContext& context, const KeyRow& row);  // asks for the text
AfterCommand FindAgain(CommandContext& context, const KeyRow& row);
AfterCommand NextPage(CommandContext& context, const KeyRow& row);  // a page down, bars kept
AfterCommand ShowHelpPage(CommandContext& context, const KeyRow& row);
AfterCommand ShowKeyList(CommandContext& context, const KeyRow& row);  // every key of the table
// Moves top_of_page by the row's `move` after clearing the message bar.
AfterCommand Navigate(CommandContext& context, const KeyRow& row);
// Navigate, after a stream still being written has been read on to its end (or to where a key
// stopped it), the title line counting its bytes as they come.
AfterCommand NavigateToEnd(CommandContext& context, const KeyRow& row);
// Navigate, and then the page follows the end of the data: what arrives moves it on.
AfterCommand Follow(CommandContext& context, const KeyRow& row);
// Right and Left: Navigate; in wrap mode nothing, said once.
AfterCommand ShiftSideways(CommandContext& context, const KeyRow& row);
// Wrap mode on or off; the top line stays on top.
AfterCommand ToggleWrap(CommandContext& context, const KeyRow& row);

// In wrap mode, the row of the recorded match becomes the page's top.
void PutMatchRowOnTop(Browser& b);

}  // namespace fbrowse::browser
