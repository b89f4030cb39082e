// Turns a pane capture with escape sequences into styled cells.
#include "screen/look_capture.h"

#include <cstdlib>
#include <sstream>

namespace fbrowse::testing {
namespace {

// Splits a pane capture into rows of cells and answers questions about ranges of them.
// ParseCapture walks the bytes once, keeping one running Style that ApplySgr changes at each
// colour or attribute sequence; each glyph stores that style as text. CellText, Cells and
// StyleRuns then read the parsed rows, while Line works directly on a plain capture.
struct Style {
  std::string fg;
  std::string bg;
  std::string attributes;  // the SGR codes of bold, underline, blink, reverse ... in order

  std::string Text() const { return "fg=" + fg + " bg=" + bg + " at=" + attributes; }
  void Set(const std::string& code) {
    if (attributes.find("[" + code + "]") == std::string::npos) attributes += "[" + code + "]";
  }
  void Clear(const std::string& code) {
    const auto at = attributes.find("[" + code + "]");
    if (at != std::string::npos) attributes.erase(at, code.size() + 2);
  }
};

// Applies one SGR sequence's parameters (the text between "ESC [" and "m").
void ApplySgr(Style& style, const std::string& parameters) {
  std::vector<std::string> codes;
  std::stringstream in(parameters);
  // An empty parameter means 0, so "ESC [ m" and "ESC [ ; 1 m" both begin with a reset.
  for (std::string code; std::getline(in, code, ';');) codes.push_back(code.empty() ? "0" : code);
  if (codes.empty()) codes.push_back("0");
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int n = std::atoi(codes[i].c_str());
    if (n == 38 || n == 48) {  // extended colour: 5;index or 2;r;g;b
      std::size_t take = i + 1 < codes.size() && codes[i + 1] == "2" ? 4 : 2;
      std::string colour = codes[i];
      for (std::size_t k = 1; k <= take && i + k < codes.size(); ++k) colour += ";" + codes[i + k];
      // Steps over the colour's own parameters, which would otherwise be read as attributes: in
      // "38;5;75;1" fg takes "38;5;75" and the next code read is 1, not 5.
      i += take;
      (n == 38 ? style.fg : style.bg) = colour;
    } else if (n == 0) {
      style = Style{};
    } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97) || n == 39) {
      style.fg = n == 39 ? "" : codes[i];
    } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107) || n == 49) {
      style.bg = n == 49 ? "" : codes[i];
    } else if (n >= 1 && n <= 9) {
      style.Set(codes[i]);
    } else if (n == 22) {
      // Code 22 ends both bold (1) and faint (2); neither has an off code of its own here.
      style.Clear("1");
      style.Clear("2");
    } else if (n >= 23 && n <= 29) {
      // The off codes lie 20 above the on codes: 27 removes "[7]".
      style.Clear(std::to_string(n - 20));
    }
  }
}

}  // namespace

CapturedScreen ParseCapture(const std::string& capture) {
  CapturedScreen screen(1);
  Style style;
  for (std::size_t i = 0; i < capture.size();) {
    const unsigned char c = static_cast<unsigned char>(capture[i]);
    if (c == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7E)) ++end;
      if (end < capture.size() && capture[end] == 'm')
        ApplySgr(style, capture.substr(i + 2, end - i - 2));
      // Sequences other than SGR are dropped whole. An unfinished one leaves end at the capture's
      // size, so the loop stops here.
      i = end + 1;
    } else if (c == '\n') {
      screen.emplace_back();
      ++i;
    } else {
      // The lead byte gives the glyph's UTF-8 length: "║" starts with 0xE2, so its 3 bytes make
      // one cell.
      std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      screen.back().push_back({capture.substr(i, length), style.Text()});
      i += length;
    }
  }
  if (screen.back().empty()) screen.pop_back();  // the final line feed
  return screen;
}

std::string CellText(const CapturedScreen& screen, int row, int from, int to) {
  std::string text;
  for (int column = from; column < to; ++column) {
    const bool there = row < int(screen.size()) && column < int(screen[row].size());
    // A missing cell still adds a blank, so the text keeps its full width of to - from cells.
    text += there ? screen[row][column].glyph : " ";
  }
  return text;
}

std::vector<CapturedCell> Cells(const CapturedScreen& screen, int row, int from, int to) {
  std::vector<CapturedCell> cells;
  if (row >= int(screen.size())) return cells;
  for (int column = from; column < to && column < int(screen[row].size()); ++column) {
    cells.push_back(screen[row][column]);
  }
  return cells;
}

std::vector<int> StyleRuns(const CapturedScreen& screen, int row, int from, int to) {
  std::vector<int> runs;
  if (row >= int(screen.size())) return runs;
  const auto& cells = screen[row];
  for (int column = from; column < to && column < int(cells.size()); ++column) {
    // The first column always opens a run, so back() has an element and no cell left of the range
    // is compared. Styles A A B give {2, 1}.
    if (column == from || cells[column].style != cells[column - 1].style) {
      runs.push_back(1);
    } else {
      ++runs.back();
    }
  }
  return runs;
}

std::string Line(const std::string& capture, int row) {
  std::istringstream in(capture);
  std::string line;
  for (int r = 0; std::getline(in, line); ++r) {
    if (r == row) return line;
  }
  return "";
}

}  // namespace fbrowse::testing
