// Text in other encodings: single-byte character sets read through iconv, UTF-16 and UTF-32
// chosen by their byte-order mark, the search text written in each view's encoding, and a
// file name shown decoded in the title.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "browser/charset.h"
#include "browser/page_renderer.h"
#include "browser/search.h"
#include "browser/text_view.h"
#include "browser/title_line.h"
#include "browser_rig.h"
#include "shown_text.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;
using testing::ShownRow;

// Checks encoding support from the character table up to the cells drawn. The table tests ask the
// loader and the view chooser directly; the page, search and title tests each build a fresh rig
// per case, set the browser's fields by hand and call the paint, search or title routine without a
// key being pressed. Named sets pass through one helper, which records a failure with the loader's
// reason and then returns a default choice, so a set that iconv lacks fails its checks instead of
// reading an empty optional.
CharsetChoice Charset(const char* name) {
  std::string reason;
  std::optional<CharsetChoice> c = LoadCharset(name, reason);
  EXPECT_TRUE(c) << name << ": " << reason;
  return c.value_or(CharsetChoice{});
}

// The view is assigned after Open, so the case decides how the bytes are read whatever their
// content suggests. A null charset leaves the rig's table as it was; views other than
// TextView::charset pass none.
std::unique_ptr<testing::Rig> RigInView(std::string file, TextView view,
                                        const char* charset = nullptr) {
  auto r = MakeRig();
  r->Open(std::move(file));
  r->b.view = view;
  if (charset) r->b.charset = Charset(charset).table;
  return r;
}

TEST(Charset, ANamedSetIsReadThroughIconvAndOthersAreRefusedWithAReason) {
  EXPECT_EQ(Charset("latin1").table.code_point[0xE9], U'é');
  EXPECT_EQ(Charset("koi8-r").table.code_point[0xC1], U'а');
  EXPECT_EQ(Charset("cp850").table.code_point[0x82], U'é');
  EXPECT_EQ(Charset("iso-8859-7").table.code_point[0xE1], U'α');
  EXPECT_EQ(Charset("iso-8859-7").table.code_point[0xAE], kNoCharacter) << "unassigned";
  // The set was asked for in lower case, and its tag comes back in capitals.
  EXPECT_EQ(std::string(Charset("cp1252").table.tag.data()), "CP1252");
  // The Unicode encodings are told apart by kind, since a table of single bytes cannot describe
  // them.
  EXPECT_EQ(Charset("UTF-16LE").kind, CharsetKind::utf16le);
  EXPECT_EQ(Charset("utf-32be").kind, CharsetKind::utf32be);
  for (const char* refused : {"no-such-set", "SHIFT_JIS", "", "\x1b]0;x\a"}) {
    // Declared inside the loop so that each name starts with an empty reason; text left by an
    // earlier refusal would otherwise satisfy the second check.
    std::string reason;
    EXPECT_FALSE(LoadCharset(refused, reason)) << refused;
    EXPECT_FALSE(reason.empty()) << refused;
  }
  const auto names = AvailableCharsets();
  EXPECT_NE(std::find(names.begin(), names.end(), "ISO-8859-1"), names.end());
}

TEST(TextView, AByteOrderMarkChoosesUtf16OrUtf32UnlessGlyphsAreAskedFor) {
  struct Case {
    std::string bytes;
    ViewRequest request;
    TextView view;
  };
  // Explicit lengths keep zero bytes that a plain literal would end at; the UTF-32BE case would be
  // empty without one. The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE mark FF FE, so the
  // longer one has to win. A lone FF is no mark.
  const Case cases[] = {
      {"\xFF\xFEh\0", ViewRequest::by_content, TextView::utf16le},
      {std::string("\xFE\xFF\0h", 4), ViewRequest::by_content, TextView::utf16be},
      {std::string("\xFF\xFE\0\0h\0\0\0", 8), ViewRequest::by_content, TextView::utf32le},
      {std::string("\0\0\xFE\xFF\0\0\0h", 8), ViewRequest::by_content, TextView::utf32be},
      {"\xFF\xFEh\0", ViewRequest::code_page_437, TextView::code_page_437},
      {"\xFF", ViewRequest::by_content, TextView::code_page_437},
      {"plain", ViewRequest::by_content, TextView::code_page_437},
  };
  for (const Case& c : cases) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                              c.bytes.size());
    EXPECT_EQ(ChooseView(c.request, true, bytes, false), c.view) << ::testing::PrintToString(c.bytes);
  }
}

struct PageCase {
  const char* what;
  std::string file;
  TextView view;
  const char* charset;
  std::string row1, row2;  // as a UTF-8 terminal shows them
};

TEST(EncodedPage, EachViewDrawsItsCharacters) {
  using std::string;
  // Literals are split where a hex escape meets a hex digit: "\xAE" "b" is two bytes, while \xAEb
  // would be read as one escape. In the UTF-16LE case E5 65 is U+65E5, which fills two cells, so
  // the tab to column 8 leaves six blanks before the x.
  const PageCase cases[] = {
      {"latin1", "caf\xE9 na\xEFve \xC6r\xF8sk\xF8" "bing\nx\n", TextView::charset, "latin1",
       "café naïve Ærøskøbing", "x"},
      {"koi8-r", "\xD2\xD5\xD3\xD3\xCB\xC9\xCA\n", TextView::charset, "koi8-r", "русский", ""},
      {"an unassigned byte is its glyph, a C1 control a stand-in", "a\xAE" "b\x85\n",
       TextView::charset, "iso-8859-7", "a«b�", ""},
      {"UTF-16LE: the mark takes no cell, the next line starts after the line feed's unit",
       string("\xFF\xFEh\0\xE9\0\n\0\xE5\x65\t\0x\0", 14), TextView::utf16le, nullptr, "hé",
       "日      x"},
      {"UTF-16BE", string("\xFE\xFF\0h\0\xE9\0\n\x65\xE5", 10), TextView::utf16be, nullptr, "hé",
       "日"},
      {"a surrogate pair, a lone surrogate, an odd last byte",
       string("\xFF\xFE\x3D\xD8\x00\xDE\x00\xDCz\0q", 11), TextView::utf16le, nullptr, "😀�z�",
       ""},
      {"UTF-32LE, a value beyond Unicode", string("\xFF\xFE\0\0h\0\0\0\0\0\x11\0\n\0\0\0y\0\0\0", 20),
       TextView::utf32le, nullptr, "h�", "y"},
      {"UTF-32BE", string("\0\0\xFE\xFF\0\0\0h\0\0\0\n\0\0\0y", 16), TextView::utf32be, nullptr,
       "h", "y"},
  };
  for (const PageCase& c : cases) {
    auto r = RigInView(c.file, c.view, c.charset);
    PaintPage(r->b);
    // Row 0 belongs to the title line, so the file's first line is on row 1.
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 1), c.row1) << c.what;
    EXPECT_EQ(ShownRow(r->vm.bios.video(), 2), c.row2) << c.what;
  }
}

struct SearchCase {
  const char* what;
  std::string file;
  TextView view;
  const char* charset;
  std::string typed;  // code page 437 bytes, as the field holds them
  bool found;
  std::uint64_t match_at;
};

// What a search text typed on the terminal finds in each view: characters beyond ASCII arrive
// as their code page 437 bytes (é as 82h).
TEST(EncodedSearch, TheTypedTextIsSoughtInTheViewsEncoding) {
  using std::string;
  // Offsets count file bytes, the mark included: in UTF-16LE the mark, x and line feed take two
  // bytes each, so the match is at 6; in UTF-32BE they take four each, giving 12. Typed capitals
  // find small letters. Where nothing is found, the 0 is only a filler.
  const SearchCase cases[] = {
      {"code page 437 bytes", "x\nthe caf\x82\n", TextView::code_page_437, nullptr, "CAF\x82",
       true, 6},
      {"UTF-8", "x\nthe caf\xC3\xA9\n", TextView::utf8, nullptr, "CAF\x82", true, 6},
      {"UTF-8, box drawing", "x\n\xE2\x94\x80!\n", TextView::utf8, nullptr, "\xC4!", true, 2},
      {"UTF-8 does not hold the byte itself", "x\ncaf\x82\n", TextView::utf8, nullptr, "CAF\x82",
       false, 0},
      {"latin1", "x\nna\xEFve\n", TextView::charset, "latin1", "NA\x8BVE", true, 2},
      {"a character the set lacks finds nothing", "x\nab\n", TextView::charset, "latin1",
       "A\xE3", false, 0},
      {"UTF-16LE", string("\xFF\xFEx\0\n\0s\0\xE9\0", 10), TextView::utf16le, nullptr, "S\x82",
       true, 6},
      {"UTF-32BE", string("\0\0\xFE\xFF\0\0\0x\0\0\0\n\0\0\0q", 16), TextView::utf32be, nullptr,
       "Q", true, 12},
  };
  for (const SearchCase& c : cases) {
    auto r = RigInView(c.file, c.view, c.charset);
    // The copy below brings no terminator, so the zeros filled in here end the text. The order
    // matters: filling afterwards would erase it.
    r->b.data.search_text.text.fill(0);
    std::memcpy(r->b.data.search_text.text.data(), c.typed.data(), c.typed.size());
    r->b.body_rows = 1;  // the search starts after the page's one line
    // Painted after body_rows is set and before page_end is read, so the search gets the end of a
    // page of that height.
    PaintPage(r->b);
    FindNext(r->b, r->b.page_end);
    EXPECT_EQ(r->b.match_recorded, c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(FileOffsetOf(r->b, r->b.match_start), c.match_at) << c.what;
    }
  }
}

struct TitleCase {
  const char* what;
  std::string name;
  std::string shown;  // cells 43 on, as a UTF-8 terminal shows them, trailing blanks cut
};

TEST(TitleLine, AUtf8NameIsShownDecodedWhereTheDisplayShowsUnicode) {
  std::string cjk;
  for (int i = 0; i < 30; ++i) cjk += "\xE6\x97\xA5";  // 日, two cells each
  // Decoding is all or nothing in the invalid case: C3 is not followed by a continuation byte, so
  // FF and C3 appear as code page 437 glyphs, a blank and ├. The last name needs 2 + 60 + 4 = 66
  // cells and is cut on both sides of the dots.
  const TitleCase cases[] = {
      {"accented", "caf\xC3\xA9.txt", "café.txt"},
      {"a bidirectional override is a stand-in", "a\xE2\x80\xAE" "b.txt", "a�b.txt"},
      {"invalid bytes keep their glyphs", "x\xFF\xC3(.txt", "x ├(.txt"},
      {"control bytes keep their glyphs", "a\x1B]0;x\x07.txt", "a←]0;x•.txt"},
      {"a mark over its letter", "e\xCC\x81.txt", "e\u0301.txt"},
      {"wide characters shortened in the middle, a blank where one would be cut",
       "ab" + cjk + ".txt", "ab日日日日日日日... 日日日日日日.txt"},
  };
  for (const TitleCase& c : cases) {
    auto r = MakeRig();
    r->Open("text\n");
    r->vm.bios.video().utf8_locale = true;
    // The extra byte copies the terminating zero, so nothing of the name set by Open trails behind
    // a shorter one.
    std::memcpy(r->b.file_name.data(), c.name.c_str(), c.name.size() + 1);
    PaintPage(r->b);
    WriteTitleLine(r->b);
    const std::string row = ShownRow(r->vm.bios.video(), 0);
    // The offset counts bytes of UTF-8, which equals cell 43 only while everything left of the
    // name is ASCII. The minimum keeps substr from throwing on a shorter row, which then fails as
    // an ordinary mismatch.
    EXPECT_EQ(row.substr(std::min(row.size(), std::size_t(43))), c.shown) << c.what;
  }
}

}  // namespace
}  // namespace fbrowse::browser
