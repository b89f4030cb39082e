// The commands of the pattern search and of the line numbers: / and ? (ask for a pattern and
// search forward from the line after the top line or backward from the line before it), n and
// N after them, going to a line or a percentage of the data, and telling where the page is.
// Each returns the new top_of_page; a search that finds nothing, a pattern that does not
// compile and a count that a key stops leave the page where it was and say so on the message
// line (the whole bottom row), which the next command gives back to the key-help line.
#pragma once

#include <cstdint>
#include <string_view>

#include "browser/browser_state.h"
#include "browser/commands.h"

namespace fbrowse::browser {

// `/` and `?`: the prompt, then the search. An empty pattern searches for the last one again.
WindowPosition AskAndSearch(Browser& b, SearchDirection direction);
// n (`reverse` false) and N (true) after `/` or `?`: the last pattern again, in the same or the
// other direction from the top line.
WindowPosition SearchAgain(Browser& b, bool reverse);

// Digits then g or G: line `line` (from 1; 0 counts as 1) on top; past the end of the data, the
// last screenful.
WindowPosition GoToLine(Browser& b, std::uint64_t line);
// Digits then % or p: the line that holds the byte at `percent` % of the data on top (at most
// 100).
WindowPosition GoToPercent(Browser& b, std::uint64_t percent);
// = and Ctrl+G: the file, the top line's number, its byte offset, the size and the percent.
void ShowWhereThePageIs(Browser& b);

// Writes `text` on the message line; the next command gives the key-help line back.
void ShowMessage(Browser& b, std::string_view text);
// Called before each command: gives the key-help line back after a message.
void EndMessage(Browser& b);

// The commands of the key table's rows.
AfterCommand SearchPatternForward(CommandContext& context, const KeyRow& row);   // /
AfterCommand SearchPatternBackward(CommandContext& context, const KeyRow& row);  // ?
// n and N: after / or ?, the next match the same way (n) or the other way (N); else FindNext.
AfterCommand SearchNext(CommandContext& context, const KeyRow& row);
// A digit of the count that g, G, % and p take.
AfterCommand AddCountDigit(CommandContext& context, const KeyRow& row);
// g and G: with a count, that line; without, the row's move (g) or the following of the end (G).
AfterCommand GoToCountedLine(CommandContext& context, const KeyRow& row);
AfterCommand GoToCountedLineOrFollow(CommandContext& context, const KeyRow& row);
// % and p: the count's percentage (none: 0).
AfterCommand GoToCountedPercent(CommandContext& context, const KeyRow& row);
// = and Ctrl+G.
AfterCommand ShowPlace(CommandContext& context, const KeyRow& row);

}  // namespace fbrowse::browser
