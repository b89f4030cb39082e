// Shared ground of the real-terminal screen tests: a scratch folder with a page of varied text
// (tabs, a CR LF line, code page 437 glyphs, control bytes and escape sequences, a line wider
// than the screen), fbrowse started in tmux from that folder, settled snapshots of the pane,
// and golden screens kept under tests/screen/.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "terminal/tmux_session.h"

namespace fbrowse::testing {

// What the pane shows: its text, the same with styles, and where the cursor stands.
struct Snapshot {
  std::string plain;
  std::string escaped;
  std::string cursor;  // "column,row"
  bool operator==(const Snapshot&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Snapshot& snapshot);

// Captures until two captures in a row agree, so that a frame still being written is never
// taken for the screen.
Snapshot Settled(TmuxSession& session);

// Types `text` one key at a time, each after the one before has shown in `row` (a text field
// on that screen row, its left edge in `column`): the runtime drops keys typed ahead of its
// wait, so a key sent before the field shows the one before would be lost.
::testing::AssertionResult TypeIntoField(TmuxSession& session, const std::string& text, int row,
                                         int column);

class LookTerminal : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A tmux session that runs `command` in the scratch folder ("$FBROWSE" in it names the
  // program under test).
  std::unique_ptr<TmuxSession> Start(const std::string& command);
  // fbrowse on page.txt, once its first page shows.
  std::unique_ptr<TmuxSession> StartOnPage();

  // Compares `text` with the golden file tests/screen/<name>; FBROWSE_UPDATE_GOLDEN=1 in the
  // environment writes the file instead.
  void ExpectGolden(const std::string& name, const std::string& text);

  std::filesystem::path dir_;
};

// The first line of page.txt, and a line of its second page.
inline constexpr const char* kFirstLine = "Look test page: the first line";
inline constexpr const char* kSecondPageLine = "line 16: the quick brown fox";

}  // namespace fbrowse::testing
