// Field checks: trim, required, the number and 16-bit range checks, rules 1, 2, 8, 9 and 10
// with their popups, the starting texts, and the accept check on a whole screen.
#include "fields/validation.h"

#include <gtest/gtest.h>

#include <span>

#include "fields/check_popups.h"
#include "input/field_screen.h"
#include "screen/current_record.h"
#include "screen/show_screen.h"

namespace fbrowse::testing {
namespace {

namespace option = screen::field_option;
namespace r = screen::records;
using namespace key;

// Appends a RuleList (word rule, byte n, n data bytes; FFFFh at the end) to the screen's
// record and gives its offset.
std::uint16_t AddRules(FieldScreen& s, const std::vector<r::Rule>& rules) {
  // The list starts at the current end of the record, so this has to run before Start() puts the
  // field list there. Rule 7 with the data x, y, 0 becomes 07 00 03 78 79 00 FF FF.
  const auto at = std::uint16_t(s.record.size());
  for (const r::Rule& rule : rules) {
    s.record.push_back(std::uint8_t(rule.number));
    s.record.push_back(std::uint8_t(rule.number >> 8));
    // The length is a single byte, so a rule can carry at most 255 data bytes.
    s.record.push_back(std::uint8_t(rule.data.size()));
    s.record.insert(s.record.end(), rule.data.begin(), rule.data.end());
  }
  s.record.push_back(0xFF);
  s.record.push_back(0xFF);
  return at;
}

struct CheckCase {
  const char* name;
  std::string text;  // the text area before the check
  std::uint8_t options;
  std::vector<r::Rule> rules;
  // The screen id of the popup that should be waiting for its key.
  std::string popup;  // "" when the check passes
  std::string after;  // the text area and its terminator byte after the check
};

struct CheckOutcome {
  std::string popup;
  std::string after;
};
// Runs CheckField on one text field; a failing check's popup waits for a key that never comes.
CheckOutcome Check(const CheckCase& c) {
  FieldScreen s;
  TestPopups popups;
  popups.Install(s.rt);
  // The text's length sets the field's width, so trailing spaces in a case count: "AB" with six
  // spaces makes a field of 8.
  const auto width = std::uint8_t(c.text.size());
  const auto buffer = s.Buffer(width, c.text);
  std::uint8_t options = c.options;
  std::uint16_t rules = 0;
  // The option bit and the offset go together: without rules the bit stays clear and the offset
  // stays 0.
  if (!c.rules.empty()) {
    options |= option::has_rules;
    rules = AddRules(s, c.rules);
  }
  s.Add(
      {.column = 3, .row = 10, .width = width, .options = options, .data = buffer, .rules = rules});
  s.Start();
  // CheckField is given no field; it works on the current one, which is set by hand because the
  // field loop does not run here.
  s.rt.state.loop.current_field = s.FieldOffset(0);
  CheckOutcome out;
  // No key is scripted, so a popup ends in OutOfKeys and its id is read while it is still the
  // shown screen. A plain false return gets a text that matches no id, so it cannot pass for an
  // expected popup.
  try {
    if (!fields::CheckField(s.rt)) out.popup = "failed without a popup";
  } catch (const platform::OutOfKeys&) {
    out.popup = ShownScreenId(s.rt);
  }
  // One byte more than the width takes in the terminator, which shows whether a check has
  // disturbed it.
  out.after = s.Text(buffer, width + 1u);
  return out;
}

// Used to write expected texts: each '~' in the argument becomes a 0 byte. A 0 written directly in
// a literal would end the string_view there, while "A~B " keeps its full length of 4.
std::string Z(std::string_view s) {  // a text with its 0 bytes written as '~'
  std::string out(s);
  for (char& c : out) {
    if (c == '~') c = '\0';
  }
  return out;
}

// Every case gets its own FieldScreen through Check(), so no buffer or popup state passes from one
// to the next.
void ExpectChecks(std::span<const CheckCase> cases) {
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    CheckOutcome out = Check(c);
    EXPECT_EQ(out.popup, c.popup);
    EXPECT_EQ(out.after, c.after);
  }
}

// Trimming puts a 0 after the last character that is not a space and leaves the spaces behind it:
// "AB" in 8 cells gets its 0 at index 2. A full field has only its terminator. Numeric fields are
// not trimmed, even when a check fails. The range limit is 65535, and "-40000" passes because only
// 40000 is compared.
TEST(CheckField, TrimRequiredAndNumberChecks) {
  const CheckCase cases[] = {
      {"trim", "AB      ", 0, {}, "", Z("AB~     ~")},
      {"trim a full field", "ABCD", 0, {}, "", Z("ABCD~")},
      {"trim turns 0 bytes into spaces", Z("A~B "), 0, {}, "", Z("A B~~")},
      {"required blank", "    ", option::required, {}, "00049", Z("~   ~")},
      {"required space then letter", " x  ", option::required, {}, "", Z(" x~ ~")},
      {"number blank", "    ", option::numeric, {}, "", Z("    ~")},
      {"number digits then blanks", "12  ", option::numeric, {}, "", Z("12  ~")},
      {"number with 0 bytes among digits", Z("1~2 "), option::numeric, {}, "", Z("1~2 ~")},
      {"number sign alone", "-   ", option::numeric, {}, "", Z("-   ~")},
      {"number space before digits", " 12 ", option::numeric, {}, "00004", Z(" 12 ~")},
      {"number digit then letter", "1a  ", option::numeric, {}, "00004", Z("1a  ~")},
      {"number digit after a space", "1 2 ", option::numeric, {}, "00004", Z("1 2 ~")},
      {"16 bits: 65535", "65535 ", option::numeric, {}, "", Z("65535 ~")},
      {"16 bits: 65536", "65536 ", option::numeric, {}, "00005", Z("65536 ~")},
      {"16 bits: the sign is skipped", "-40000", option::numeric, {}, "", Z("-40000~")},
      {"16 bits: 2^32 does not wrap to 0",
       "4294967296",
       option::numeric,
       {},
       "00005",
       Z("4294967296~")},
      {"32 bits: no range check",
       "99999 ",
       option::numeric | option::long_number,
       {},
       "",
       Z("99999 ~")},
      {"numeric required blank",
       "    ",
       option::numeric | option::required,
       {},
       "00049",
       Z("    ~")},
  };
  ExpectChecks(cases);
}

// The value 2531 comes from reading '-' as a digit: 2Dh less 30h is 253 in one byte, and 253 * 10
// + 1 = 2531. In the same way 65537 wraps to 1 and passes a maximum of 1.
TEST(CheckField, RuleList) {
  // Paired with the folding rule in both orders, since folding has to work wherever it stands in
  // the list. It also rewrites the buffer, so "yes" is left as "YES".
  const auto yes_no = r::AllowedValuesRule({"YES", "NO"});
  const CheckCase cases[] = {
      {"min 10: 10", "10  ", 0, {r::MinimumRule(10)}, "", Z("10~ ~")},
      {"min 10: 99", "99  ", 0, {r::MinimumRule(10)}, "", Z("99~ ~")},
      {"min 10: 9", "9   ", 0, {r::MinimumRule(10)}, "00050", Z("9~  ~")},
      {"a sign counts as a digit: -1 is 2531", "-1  ", 0, {r::MinimumRule(2531)}, "", Z("-1~ ~")},
      {"so -1 is above 2530", "-1  ", 0, {r::MaximumRule(2530)}, "00005", Z("-1~ ~")},
      {"max 99: 100", "100 ", 0, {r::MaximumRule(99)}, "00005", Z("100~~")},
      {"max reads modulo 65536", "65537", 0, {r::MaximumRule(1)}, "", Z("65537~")},
      {"yes folded", "yes ", 0, {yes_no, r::CaseFoldRule()}, "", Z("YES~~")},
      {"Yes folded, rule 10 first", "Yes ", 0, {r::CaseFoldRule(), yes_no}, "", Z("YES~~")},
      {"no folded", "no  ", 0, {yes_no, r::CaseFoldRule()}, "", Z("NO~ ~")},
      {"YES without folding", "YES ", 0, {yes_no}, "", Z("YES~~")},
      {"yes without folding", "yes ", 0, {yes_no}, "00060", Z("yes~~")},
      {"YE is not YES", "YE  ", 0, {yes_no, r::CaseFoldRule()}, "00060", Z("YE~ ~")},
      {"YESS is not YES", "YESS", 0, {yes_no}, "00060", Z("YESS~")},
      {"folding only changes letters",
       "1 a ",
       0,
       {r::AllowedValuesRule({"1 A"}), r::CaseFoldRule()},
       "",
       Z("1 A~~")},
      {"small letters of the values compare as capitals",
       "ok  ",
       0,
       {r::AllowedValuesRule({"ok"}), r::CaseFoldRule()},
       "",
       Z("OK~ ~")},
      {"rule 9 checks as rule 8",
       "C3  ",
       0,
       {r::AllowedValuesRule({"A1", "B2"}, true)},
       "00060",
       Z("C3~ ~")},
      {"the first failing rule is told",
       "500 ",
       0,
       {r::MaximumRule(99), yes_no},
       "00005",
       Z("500~~")},
      {"numeric text keeps its spaces",
       "7   ",
       option::numeric,
       {r::AllowedValuesRule({"7"})},
       "00060",
       Z("7   ~")},
      {"rules without checks",
       "x   ",
       0,
       {r::StartingTextRule("q"), r::RightAlignRule()},
       "",
       Z("x~  ~")},
  };
  ExpectChecks(cases);
}

// Each case starts from "abcdef", so the letters that remain show where copying stopped. With two
// rules the later one writes over the earlier: xyz gives "xyzdef", then Q gives "Qyzdef".
TEST(ApplyStartingText, CopiesUpToNBytesOrTheFirstZero) {
  const struct {
    const char* name;
    std::vector<r::Rule> rules;
    std::string after;
  } cases[] = {
      {"rule 9: the first value", {r::AllowedValuesRule({"A1", "B2"}, true)}, "A1cdef"},
      {"rule 7", {r::StartingTextRule("xyz")}, "xyzdef"},
      {"in list order", {r::StartingTextRule("xyz"), r::StartingTextRule("Q")}, "Qyzdef"},
      {"n bytes", {{7, {'x', 'y', 0}}}, "xycdef"},
      {"n is 0", {{7, {}}}, "abcdef"},
      {"never past the field", {r::StartingTextRule("123456789")}, "123456"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FieldScreen s;
    const auto buffer = s.Buffer(6, "abcdef");
    const auto rules = AddRules(s, c.rules);
    s.Add({.width = 6, .options = option::has_rules, .data = buffer, .rules = rules});
    s.Start();
    // The field is named by its record offset, which is known only after Start() has placed the
    // field list.
    fields::ApplyStartingText(s.rt, s.FieldOffset(0));
    // Eight bytes cover the 6 characters, the terminator and the width byte, so a text of 9
    // characters that ran past the field would be caught. The explicit length 2 is needed because
    // "\0\6" begins with a 0 byte.
    EXPECT_EQ(s.Text(buffer, 8), c.after + std::string("\0\6", 2));
  }
}

// Whole screens through ShowScreen: the popups, where input goes on after them, and the state
// a popup leaves.
class PromptScreen {
 public:
  platform::VirtualMachine vm;
  std::array<std::uint8_t, 512> data{};
  // Declared after vm and data because it is initialised from both.
  screen::Runtime rt{vm.bios, data};
  TestPopups popups;
  std::vector<std::uint8_t> record;
  // Each buffer takes 10 bytes (8 characters, terminator, width), so a spacing of 16 keeps them
  // apart.
  static constexpr std::uint16_t kFirst = 16, kSecond = 32, kThird = 48;

  explicit PromptScreen(std::uint8_t third_options = option::required,
                        std::uint8_t background = 0x1B) {
    for (std::uint16_t at : {kFirst, kSecond, kThird}) {
      std::fill_n(data.begin() + at, 8, ' ');
      data[at + 8] = 0;
      data[at + 9] = 8;
    }
    popups.Install(rt);
    r::RecordBuilder b;
    b.SetWindow({.column = 10, .row = 5, .width = 12, .height = 3, .screen_id = "00777"});
    // The two runs, 1 and 11 cells, fill the window's width of 12. The first is the cell just left
    // of each field, and its attribute is what the background parameter varies.
    for (std::uint8_t row = 0; row < 3; ++row) b.Row(row, {{1, background}, {11, 0x1B}});
    b.AddField({.column = 1, .row = 0, .attribute = 0x1B, .width = 8, .data = kFirst});
    b.AddField({.column = 1, .row = 1, .attribute = 0x1B, .width = 8, .data = kSecond});
    b.AddField({.column = 1,
                .row = 2,
                .attribute = 0x1B,
                .width = 8,
                .options = third_options,
                .data = kThird});
    record = b.Build();
  }
  // An empty result means that the screen, or a popup over it, was waiting when the keys ran out;
  // rt then still describes that wait.
  std::optional<screen::Result> Show(std::initializer_list<std::uint16_t> keys) {
    vm.bios.ScriptKeys(keys);
    return UntilOutOfKeys([&] { return screen::ShowScreen(rt, record); });
  }
  std::string Text(std::uint16_t at) const {
    return std::string(data.begin() + at, data.begin() + at + 8);
  }
};

TEST(CheckRemainingFields, PopupAtTheFailingFieldThenBackWhereCtrlEnterWasPressed) {
  PromptScreen s;
  EXPECT_FALSE(s.Show({Char('a'), kCtrlEnter}));
  EXPECT_EQ(ShownScreenId(s.rt), "00049");
  // at_cursor (1, 255) from the third field's first cell (11, 7)
  EXPECT_EQ(s.rt.state.window_column, 12);
  // The row offset 255 acts as -1 in byte arithmetic: 7 + 255 = 262, which is 6 modulo 256.
  EXPECT_EQ(s.rt.state.window_row, 6);

  // A second screen repeats the input with one more key, a space that closes the popup. Input then
  // returns to the first field, after the typed a (column 10 + 1 + 1 = 12), and not to the third
  // field, which failed.
  PromptScreen t;
  EXPECT_FALSE(t.Show({Char('a'), kCtrlEnter, Char(' ')}));
  EXPECT_EQ(ShownScreenId(t.rt), "00777");
  EXPECT_EQ(t.rt.state.loop.cursor_column, 12);
  EXPECT_EQ(t.rt.state.loop.cursor_row, 5);
  EXPECT_EQ(t.vm.bios.GetCursorPosition(0).column, 12);
  EXPECT_EQ(t.rt.state.loop.current_field, screen::FirstField(t.rt));
  EXPECT_EQ(t.rt.state.loop.field_type, 0);
}

TEST(CheckRemainingFields, PassingEndsTheRunWithEveryTextFieldTrimmed) {
  // With options 0 the third field may stay blank. It is never entered, yet its text starts with a
  // 0 afterwards, so the accept check trims fields the user did not visit.
  PromptScreen s(0);
  EXPECT_EQ(s.Show({Char('a'), kCtrlEnter}), screen::Result::done);
  EXPECT_EQ(s.Text(PromptScreen::kFirst), Z("a~      "));
  EXPECT_EQ(s.Text(PromptScreen::kThird), Z("~       "));
}

TEST(CheckField, FailingFieldStaysCurrentAndTakesTheNextKeys) {
  PromptScreen s;
  // Two Tabs reach the third field and Enter raises the popup. Esc is used up by the popup, so the
  // outer run goes on, z lands in the same field and the last Enter passes.
  EXPECT_EQ(s.Show({kTab, kTab, kEnter, kEsc, Char('z'), kEnter}), screen::Result::done);
  EXPECT_EQ(s.Text(PromptScreen::kThird), Z("z~      "));
}

TEST(CheckField, PopupSetsTheInputAttributeBackAndLeavesInsertMode) {
  // The cell left of each field has the input attribute's background, so the field turns 0Fh;
  // the popup's ShowScreen sets it back to 70h, while insert mode survives in the saved state.
  PromptScreen s(option::required, 0x70);
  EXPECT_FALSE(s.Show({kTab, kTab, kIns, kEnter, kEsc}));
  EXPECT_EQ(ShownScreenId(s.rt), "00777");
  EXPECT_EQ(s.rt.input_attribute, 0x70);
  EXPECT_TRUE(s.rt.state.loop.insert_mode);
  EXPECT_EQ(s.vm.bios.video().cursor_shape, platform::kCursorNormal);
  // The same keys plus one more Ins. It must switch insert mode off, which shows that the mode was
  // still on after the popup although the cursor had its normal shape.
  PromptScreen t(option::required, 0x70);
  EXPECT_FALSE(t.Show({kTab, kTab, kIns, kEnter, kEsc, kIns}));
  EXPECT_FALSE(t.rt.state.loop.insert_mode);
  EXPECT_EQ(t.vm.bios.video().cursor_shape, platform::kCursorNormal);
}

// A screen shown with keep_screen stays on the screen, but a check popup over it must still
// give back what lay under it when its key comes.
TEST(CheckField, PopupOverAScreenShownWithKeepScreenIsTakenAway) {
  // The two screens get the same keys and differ only in keep_screen, so plain supplies the
  // expected picture.
  PromptScreen kept, plain;
  kept.rt.state.keep_screen = screen::kYes;
  EXPECT_FALSE(kept.Show({kTab, kTab, kEnter, kEsc}));
  EXPECT_FALSE(plain.Show({kTab, kTab, kEnter, kEsc}));
  EXPECT_EQ(ShownScreenId(kept.rt), "00777");
  // The popup stood at (12, 6), next to the third field, with its shadow below and right.
  auto cells = [](PromptScreen& p, int row) {
    std::string out;
    // All 160 bytes of the row are taken, attributes as well as characters, so a shadow left
    // behind would also show.
    for (int i = 0; i < 160; ++i) out += char(p.vm.bios.VideoMemory()[row * 160 + i]);
    return out;
  };
  // Rows 5 to 7 are the window itself and row 8 is the one below it.
  for (int row = 5; row <= 8; ++row) EXPECT_EQ(cells(kept, row), cells(plain, row)) << row;
}

}  // namespace
}  // namespace fbrowse::testing
