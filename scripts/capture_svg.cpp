// capture_svg: turns a tmux pane capture with its colour codes (capture-pane -p -e -N) into an
// SVG picture of the terminal: one cell grid, background and text colours, underline, reverse
// and hidden text, and the box-drawing and block glyphs drawn as lines and rectangles so that
// frames join up whatever font the viewer has. Used by scripts/make_pictures.sh.
//
//   capture_svg --size 80x25 [--cursor COLUMN,ROW] [--title TEXT] < capture > picture.svg
#include <array>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kCellWidth = 10;
constexpr int kCellHeight = 20;
constexpr int kFontSize = 16;
constexpr int kBaseline = 15;  // from the top of a cell
constexpr int kDoubleGap = 2;  // half the distance between the two strokes of a double line

using Rgb = std::uint32_t;
constexpr Rgb kDefaultForeground = 0xAAAAAA;
constexpr Rgb kDefaultBackground = 0x000000;

// The 256 indexed colours: 0-15 as the text-mode palette, then the 6x6x6 cube and 24 greys.
Rgb IndexedColour(int n) {
  static constexpr std::array<Rgb, 16> kLow = {
      0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
      0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
  };
  if (n < 16) return kLow[std::size_t(n)];
  if (n < 232) {
    static constexpr std::array<int, 6> kLevel = {0, 95, 135, 175, 215, 255};
    int i = n - 16;
    return Rgb(kLevel[std::size_t(i / 36)] << 16 | kLevel[std::size_t(i / 6 % 6)] << 8 |
               kLevel[std::size_t(i % 6)]);
  }
  int grey = 8 + 10 * (n - 232);
  return Rgb(grey << 16 | grey << 8 | grey);
}

struct Style {
  std::optional<Rgb> foreground;  // nullopt: the terminal's default
  std::optional<Rgb> background;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool hidden = false;
};

struct Cell {
  std::string text = " ";  // UTF-8 of what the cell shows
  char32_t code = U' ';
  Style style;
};

// The colours a cell is drawn with, reverse video applied.
Rgb Foreground(const Style& s) {
  return s.reverse ? s.background.value_or(kDefaultBackground)
                   : s.foreground.value_or(kDefaultForeground);
}
Rgb Background(const Style& s) {
  return s.reverse ? s.foreground.value_or(kDefaultForeground)
                   : s.background.value_or(kDefaultBackground);
}

std::string Hex(Rgb c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%06x", unsigned(c));
  return buffer;
}

// One SGR sequence's parameters (";" or ":" between them) applied to the style.
void ApplySgr(std::string_view parameters, Style& style) {
  std::vector<int> p;
  int value = 0;
  bool any = false;
  for (char c : parameters) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    } else {
      p.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  p.push_back(any ? value : 0);
  for (std::size_t i = 0; i < p.size(); ++i) {
    int n = p[i];
    auto extended = [&](std::optional<Rgb>& target) {
      if (i + 2 < p.size() && p[i + 1] == 5) {
        target = IndexedColour(p[i + 2] & 0xFF);
        i += 2;
      } else if (i + 4 < p.size() && p[i + 1] == 2) {
        target = Rgb((p[i + 2] & 0xFF) << 16 | (p[i + 3] & 0xFF) << 8 | (p[i + 4] & 0xFF));
        i += 4;
      } else {
        i = p.size();
      }
    };
    if (n == 0) {
      style = Style{};
    } else if (n == 1) {
      style.bold = true;
    } else if (n == 4) {
      style.underline = true;
    } else if (n == 7) {
      style.reverse = true;
    } else if (n == 8) {
      style.hidden = true;
    } else if (n == 21 || n == 22) {
      style.bold = false;
    } else if (n == 24) {
      style.underline = false;
    } else if (n == 27) {
      style.reverse = false;
    } else if (n == 28) {
      style.hidden = false;
    } else if (n >= 30 && n <= 37) {
      style.foreground = IndexedColour(n - 30);
    } else if (n == 38) {
      extended(style.foreground);
    } else if (n == 39) {
      style.foreground.reset();
    } else if (n >= 40 && n <= 47) {
      style.background = IndexedColour(n - 40);
    } else if (n == 48) {
      extended(style.background);
    } else if (n == 49) {
      style.background.reset();
    } else if (n >= 90 && n <= 97) {
      style.foreground = IndexedColour(n - 90 + 8);
    } else if (n >= 100 && n <= 107) {
      style.background = IndexedColour(n - 100 + 8);
    }
    // Blink, dim, italic and the rest do not change the still picture.
  }
}

// Decodes one UTF-8 character at `at`; returns its length (1 for a stray byte).
std::size_t DecodeUtf8(std::string_view s, std::size_t at, char32_t& code) {
  auto b = [&](std::size_t i) { return std::uint8_t(s[i]); };
  std::uint8_t first = b(at);
  std::size_t length = first < 0x80    ? 1
                       : first >= 0xF0 ? 4
                       : first >= 0xE0 ? 3
                       : first >= 0xC0 ? 2
                                       : 1;
  if (at + length > s.size()) length = 1;
  if (length == 1) {
    code = first;
    return 1;
  }
  code = first & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) code = code << 6 | (b(at + i) & 0x3F);
  return length;
}

bool Wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
         (c >= 0x20000 && c <= 0x3FFFD);
}

bool ZeroWidth(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0xFE00 && c <= 0xFE0F);
}

// The capture as rows of cells. The style carries on from row to row, as tmux writes it.
std::vector<std::vector<Cell>> ParseCapture(std::string_view in, int columns, int rows) {
  std::vector<std::vector<Cell>> grid(std::size_t(rows),
                                      std::vector<Cell>(std::size_t(columns), Cell{}));
  Style style;
  int row = 0;
  int column = 0;
  for (std::size_t i = 0; i < in.size() && row < rows;) {
    char c = in[i];
    if (c == '\n') {
      ++row;
      column = 0;
      ++i;
    } else if (c == '\x1b' && i + 1 < in.size() && in[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < in.size() && !(in[end] >= 0x40 && in[end] <= 0x7E)) ++end;
      if (end < in.size() && in[end] == 'm') ApplySgr(in.substr(i + 2, end - i - 2), style);
      i = end + 1;
    } else if (c == '\x1b' && i + 1 < in.size() && in[i + 1] == ']') {
      std::size_t end = i + 2;  // an operating-system command: up to BEL or ESC backslash
      while (end < in.size() && in[end] != '\a' && in[end] != '\x1b') ++end;
      i = end + (end < in.size() && in[end] == '\x1b' ? 2 : 1);
    } else if (std::uint8_t(c) < 0x20) {
      ++i;
    } else {
      char32_t code = 0;
      std::size_t length = DecodeUtf8(in, i, code);
      std::string text(in.substr(i, length));
      i += length;
      if (ZeroWidth(code)) {
        if (column > 0 && column <= columns)
          grid[std::size_t(row)][std::size_t(column - 1)].text += text;
        continue;
      }
      if (column < columns) grid[std::size_t(row)][std::size_t(column)] = Cell{text, code, style};
      column += Wide(code) ? 2 : 1;
    }
  }
  return grid;
}

// The four arms of a box-drawing glyph: 0 none, 1 a single line, 2 a double line.
struct Arms {
  int up, right, down, left;
};

std::optional<Arms> BoxArms(char32_t c) {
  static const std::map<char32_t, Arms> kArms = {
      // clang-format off
      {U'─', {0, 1, 0, 1}}, {U'│', {1, 0, 1, 0}}, {U'┌', {0, 1, 1, 0}}, {U'┐', {0, 0, 1, 1}},
      {U'└', {1, 1, 0, 0}}, {U'┘', {1, 0, 0, 1}}, {U'├', {1, 1, 1, 0}}, {U'┤', {1, 0, 1, 1}},
      {U'┬', {0, 1, 1, 1}}, {U'┴', {1, 1, 0, 1}}, {U'┼', {1, 1, 1, 1}},
      {U'═', {0, 2, 0, 2}}, {U'║', {2, 0, 2, 0}}, {U'╒', {0, 2, 1, 0}}, {U'╓', {0, 1, 2, 0}},
      {U'╔', {0, 2, 2, 0}}, {U'╕', {0, 0, 1, 2}}, {U'╖', {0, 0, 2, 1}}, {U'╗', {0, 0, 2, 2}},
      {U'╘', {1, 2, 0, 0}}, {U'╙', {2, 1, 0, 0}}, {U'╚', {2, 2, 0, 0}}, {U'╛', {1, 0, 0, 2}},
      {U'╜', {2, 0, 0, 1}}, {U'╝', {2, 0, 0, 2}}, {U'╞', {1, 2, 1, 0}}, {U'╟', {2, 1, 2, 0}},
      {U'╠', {2, 2, 2, 0}}, {U'╡', {1, 0, 1, 2}}, {U'╢', {2, 0, 2, 1}}, {U'╣', {2, 0, 2, 2}},
      {U'╤', {0, 2, 1, 2}}, {U'╥', {0, 1, 2, 1}}, {U'╦', {0, 2, 2, 2}}, {U'╧', {1, 2, 0, 2}},
      {U'╨', {2, 1, 0, 1}}, {U'╩', {2, 2, 0, 2}}, {U'╪', {1, 2, 1, 2}}, {U'╫', {2, 1, 2, 1}},
      {U'╬', {2, 2, 2, 2}},
      // clang-format on
  };
  auto found = kArms.find(c);
  if (found == kArms.end()) return std::nullopt;
  return found->second;
}

void Line(std::string& d, double x1, double y1, double x2, double y2) {
  std::ostringstream s;
  s << 'M' << x1 << ' ' << y1 << 'L' << x2 << ' ' << y2;
  d += s.str();
}

// A stroke along one axis: from `from` to `to` on it, at `across` on the other axis.
void AxisLine(std::string& d, bool horizontal, double across, double from, double to) {
  if (horizontal) {
    Line(d, from, across, to, across);
  } else {
    Line(d, across, from, across, to);
  }
}

// The strokes of a box-drawing glyph in the cell at (x, y), appended to a path. A double line is
// two strokes either side of the middle; where double lines meet, the inner strokes stop at each
// other and the outer ones turn the corner, as in the text-mode font.
void BoxStrokes(const Arms& a, double x, double y, std::string& d) {
  const double w = kCellWidth, h = kCellHeight, g = kDoubleGap;
  const double cx = x + 4.5, cy = y + 9.5;  // on pixel centres, so one-pixel strokes stay sharp
  const bool horizontal_double = a.left == 2 || a.right == 2;
  const bool vertical_double = a.up == 2 || a.down == 2;

  // The two strokes of a double line along one axis. `low_arm`, `high_arm`: that axis's arms
  // (left and right, or up and down); `cross_first`, `cross_second`: the cross arms on the side
  // of the first stroke (above, or left) and of the second.
  auto pair = [&](bool horizontal, int low_arm, int high_arm, int cross_first, int cross_second) {
    for (int stroke = 0; stroke < 2; ++stroke) {
      const double offset = stroke == 0 ? -g : g;
      // The cross arm on this stroke's side cuts it; the one on the other side makes it the
      // outer stroke of a corner.
      const int own = stroke == 0 ? cross_first : cross_second;
      const int other = stroke == 0 ? cross_second : cross_first;
      const double mid = horizontal ? cx : cy;
      const double start = horizontal ? x : y;
      const double end = start + (horizontal ? w : h);
      double low_end = mid, high_start = mid;
      bool whole = false;
      if (own == 2) {
        low_end = mid - g;
        high_start = mid + g;
      } else if (low_arm == 2 && high_arm == 2) {
        whole = true;
      } else if (other == 2) {
        low_end = mid + g;
        high_start = mid - g;
      }
      auto segment = [&](double from, double to) {
        AxisLine(d, horizontal, (horizontal ? cy : cx) + offset, from, to);
      };
      if (whole) {
        segment(start, end);
        continue;
      }
      if (low_arm == 2) segment(start, low_end);
      if (high_arm == 2) segment(high_start, end);
    }
  };
  // A single line along one axis, meeting the other axis's strokes.
  auto single = [&](bool horizontal, int low_arm, int high_arm, bool cross_double,
                    bool cross_both) {
    const double mid = horizontal ? cy : cx;
    const double centre = horizontal ? cx : cy;
    const double start = horizontal ? x : y;
    const double end = start + (horizontal ? w : h);
    auto segment = [&](double from, double to) { AxisLine(d, horizontal, mid, from, to); };
    if (low_arm == 1 && high_arm == 1) {
      segment(start, end);
    } else if (cross_double && cross_both) {
      if (low_arm == 1) segment(start, centre - g);
      if (high_arm == 1) segment(centre + g, end);
    } else if (cross_double) {
      if (low_arm == 1) segment(start, centre + g);
      if (high_arm == 1) segment(centre - g, end);
    } else {
      if (low_arm == 1) segment(start, centre);
      if (high_arm == 1) segment(centre, end);
    }
  };
  if (horizontal_double) pair(true, a.left, a.right, a.up, a.down);
  if (vertical_double) pair(false, a.up, a.down, a.left, a.right);
  if (a.left == 1 || a.right == 1)
    single(true, a.left, a.right, vertical_double, a.up == 2 && a.down == 2);
  if (a.up == 1 || a.down == 1)
    single(false, a.up, a.down, horizontal_double, a.left == 2 && a.right == 2);
}

// The block and shade glyphs as rectangles: x, y, width, height in cells, and opacity.
struct Block {
  double x, y, width, height, opacity;
};

std::optional<Block> BlockShape(char32_t c) {
  switch (c) {
    case U'█':
      return Block{0, 0, 1, 1, 1};
    case U'▀':
      return Block{0, 0, 1, 0.5, 1};
    case U'▄':
      return Block{0, 0.5, 1, 0.5, 1};
    case U'▌':
      return Block{0, 0, 0.5, 1, 1};
    case U'▐':
      return Block{0.5, 0, 0.5, 1, 1};
    case U'░':
      return Block{0, 0, 1, 1, 0.25};
    case U'▒':
      return Block{0, 0, 1, 1, 0.5};
    case U'▓':
      return Block{0, 0, 1, 1, 0.75};
    default:
      return std::nullopt;
  }
}

std::string EscapeXml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void WriteSvg(std::ostream& out, const std::vector<std::vector<Cell>>& grid, int columns, int rows,
              std::optional<std::pair<int, int>> cursor, const std::string& title) {
  const int width = columns * kCellWidth, height = rows * kCellHeight;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << ' ' << height << "\">\n";
  if (!title.empty()) out << "<title>" << EscapeXml(title) << "</title>\n";
  // The screen as text, for readers that show no pictures and for reading a change in a diff.
  out << "<desc>\n";
  for (const auto& row : grid) {
    std::string line;
    for (const Cell& cell : row) line += cell.style.hidden ? " " : cell.text;
    line.erase(line.find_last_not_of(' ') + 1);
    out << EscapeXml(line) << '\n';
  }
  out << "</desc>\n";
  out << "<rect width=\"" << width << "\" height=\"" << height << "\" fill=\""
      << Hex(kDefaultBackground) << "\"/>\n";

  // Backgrounds: one rectangle for each run of cells of one colour in a row.
  out << "<g shape-rendering=\"crispEdges\">\n";
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns;) {
      Rgb colour = Background(grid[std::size_t(r)][std::size_t(c)].style);
      int run = c;
      while (run < columns && Background(grid[std::size_t(r)][std::size_t(run)].style) == colour)
        ++run;
      if (colour != kDefaultBackground) {
        out << "<rect x=\"" << c * kCellWidth << "\" y=\"" << r * kCellHeight << "\" width=\""
            << (run - c) * kCellWidth << "\" height=\"" << kCellHeight << "\" fill=\""
            << Hex(colour) << "\"/>\n";
      }
      c = run;
    }
  }
  out << "</g>\n";

  // Text: one group for each run of one colour and weight, each character placed in its cell.
  std::map<Rgb, std::string> strokes;  // box-drawing strokes by colour
  std::ostringstream shapes;           // blocks, shades and underlines
  out << "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"" << kFontSize
      << "\">\n";
  for (int r = 0; r < rows; ++r) {
    const double y = r * kCellHeight;
    for (int c = 0; c < columns;) {
      const Cell& first = grid[std::size_t(r)][std::size_t(c)];
      const Rgb colour = Foreground(first.style);
      const bool bold = first.style.bold;
      std::string texts;
      int run = c;
      for (; run < columns; ++run) {
        const Cell& cell = grid[std::size_t(r)][std::size_t(run)];
        if (Foreground(cell.style) != colour || cell.style.bold != bold) break;
        const double x = run * kCellWidth;
        if (cell.style.underline) {
          shapes << "<rect x=\"" << x << "\" y=\"" << y + kCellHeight - 2 << "\" width=\""
                 << kCellWidth << "\" height=\"1\" fill=\"" << Hex(colour) << "\"/>\n";
        }
        if (cell.style.hidden || cell.code == U' ' || cell.code == 0xA0) continue;
        if (auto arms = BoxArms(cell.code)) {
          BoxStrokes(*arms, x, y, strokes[colour]);
        } else if (auto block = BlockShape(cell.code)) {
          shapes << "<rect x=\"" << x + block->x * kCellWidth << "\" y=\""
                 << y + block->y * kCellHeight << "\" width=\"" << block->width * kCellWidth
                 << "\" height=\"" << block->height * kCellHeight << "\" fill=\"" << Hex(colour)
                 << '"';
          if (block->opacity < 1) shapes << " fill-opacity=\"" << block->opacity << '"';
          shapes << "/>\n";
        } else {
          // One element per character: a list of x positions in one element would be simpler,
          // but not every SVG renderer honours it.
          texts += "<text x=\"" + std::to_string(run * kCellWidth) + "\" y=\"" +
                   std::to_string(int(y) + kBaseline) + "\">" + EscapeXml(cell.text) + "</text>";
        }
      }
      if (!texts.empty()) {
        out << "<g fill=\"" << Hex(colour) << '"' << (bold ? " font-weight=\"bold\"" : "") << '>'
            << texts << "</g>\n";
      }
      c = run;
    }
  }
  out << "</g>\n";
  out << "<g shape-rendering=\"crispEdges\">\n" << shapes.str() << "</g>\n";
  for (const auto& [colour, d] : strokes) {
    out << "<path d=\"" << d << "\" stroke=\"" << Hex(colour)
        << "\" stroke-width=\"1\" stroke-linecap=\"square\" fill=\"none\"/>\n";
  }
  if (cursor && cursor->first < columns && cursor->second < rows) {
    // The normal underline cursor, in the colour of the text under it.
    const Cell& cell = grid[std::size_t(cursor->second)][std::size_t(cursor->first)];
    out << "<rect x=\"" << cursor->first * kCellWidth << "\" y=\""
        << cursor->second * kCellHeight + kCellHeight - 4 << "\" width=\"" << kCellWidth
        << "\" height=\"3\" fill=\"" << Hex(Foreground(cell.style)) << "\"/>\n";
  }
  out << "</svg>\n";
}

int Usage() {
  std::cerr << "usage: capture_svg --size COLUMNSxROWS [--cursor COLUMN,ROW] [--title TEXT]"
               " < capture > picture.svg\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int columns = 0, rows = 0;
  std::optional<std::pair<int, int>> cursor;
  std::string title;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    if (arg == "--size") {
      if (std::sscanf(value.c_str(), "%dx%d", &columns, &rows) != 2) return Usage();
    } else if (arg == "--cursor") {
      int c = 0, r = 0;
      if (std::sscanf(value.c_str(), "%d,%d", &c, &r) != 2) return Usage();
      cursor = {c, r};
    } else if (arg == "--title") {
      title = value;
    } else {
      return Usage();
    }
  }
  if (columns <= 0 || rows <= 0 || columns > 1000 || rows > 1000) return Usage();
  std::string capture{std::istreambuf_iterator<char>(std::cin), {}};
  WriteSvg(std::cout, ParseCapture(capture, columns, rows), columns, rows, cursor, title);
  return std::cout ? 0 : 1;
}
