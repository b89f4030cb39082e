// The walks to a line's end and back to its start that every reader of lines shares: they look
// for line feeds a window run at a time (memchr, memrchr), pass over the runs the browser knows
// to hold none (browser/known_runs.h) without reading them, and add what they read to them.
#pragma once

#include "browser/browser_state.h"

namespace fbrowse::browser {

struct LineEnd {
  WindowPosition at;  // the line feed, or the end of the data
  bool line_feed;     // false: the data ended first
};

// The first line feed from p on. `line_start`: p is known to begin a line.
LineEnd WalkToLineFeed(Browser& b, WindowPosition p, bool line_start);

// Walks back from p to just after the nearest line feed before it, or to the file's first
// byte (where the data starts, when the bytes before cannot be read).
WindowPosition WalkBackToLineStart(Browser& b, WindowPosition p);

// True when p is known to begin a line without reading: the file's first byte, after a line
// feed that the window holds, or after the known line feed of a run.
bool KnownLineStart(Browser& b, WindowPosition p);

// Adds a run the caller has read to the known ones; the first run of an empty set notes the
// file as it is, for the review.
void LearnLineFeedFreeRun(Browser& b, const LineFeedFreeRun& run);

// Brings the known runs up to date with the file: a file cut short (it may have been written
// again below its new end too) or rewritten in place (the same size, another change stamp)
// forgets them, and one that has grown keeps them (the data grows only at its end, and no run
// claims a line feed there that it has not seen). Called before each command and each page
// drawing.
void ReviewKnownRuns(Browser& b);

}  // namespace fbrowse::browser
