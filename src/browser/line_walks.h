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

// Adds a run the caller has read to the known ones.
void LearnLineFeedFreeRun(Browser& b, const LineFeedFreeRun& run);

}  // namespace fbrowse::browser
