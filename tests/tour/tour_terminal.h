// Ground of the tour's real-terminal tests: a scratch directory to list, the tour started in
// tmux at 80 x 25, settled snapshots of the pane, and keys sent one at a time, each once the
// one before has shown (the runtime drops keys typed ahead of its wait).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "terminal/tmux_session.h"

namespace fbrowse::testing {

struct TourSnapshot {
  std::string plain;
  std::string escaped;
  std::string cursor;  // "column,row"
  bool operator==(const TourSnapshot&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TourSnapshot& snapshot);

// Line `row` of a snapshot's text ("" beyond its end).
std::string Row(const TourSnapshot& snapshot, int row);
// Cells [from, to) of that line, counted as cells (a glyph may take several bytes).
std::string Cells(const TourSnapshot& snapshot, int row, int from, int to);

class TourTerminal : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Empty files of these names in the scratch directory `names/`.
  void MakeNames(const std::vector<std::string>& names);
  // The tour in tmux, started in `names/` with `arguments`, once its form shows.
  std::unique_ptr<TmuxSession> Start(const std::string& arguments = "");
  // The same in a pane of another size, where the form may cover the log's frame.
  std::unique_ptr<TmuxSession> StartAt(int columns, int rows);

  // Captures until two captures in a row agree.
  static TourSnapshot Settled(TmuxSession& s);
  // Sends one key (a tmux key name) and waits until the pane or its cursor has changed, then
  // for it to settle.
  static TourSnapshot Press(TmuxSession& s, const char* key);
  // The same for each key in turn.
  static TourSnapshot PressAll(TmuxSession& s, std::initializer_list<const char*> keys);
  // Sends a key that is expected to change nothing, and gives the tour time to read it.
  static TourSnapshot PressQuiet(TmuxSession& s, const char* key);

  std::filesystem::path dir_;
  std::filesystem::path names_;
};

}  // namespace fbrowse::testing
