// The view of a file: chosen from the locale and the first 32 KB, or as the command line asks.
#include "browser/text_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "browser/run_browser.h"
#include "browser_rig.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;

// Each case gets a fresh rig, with the locale flag and the request set before the view is chosen.
// With by_content, UTF-8 is expected only when the locale allows it and the bytes examined hold
// valid multi-byte text; plain ASCII stays code page 437.
TEST(TextView, ChosenFromTheLocaleAndTheFirstThirtyTwoKilobytes) {
  const std::string ascii = "plain text\n";
  const std::string box = "\xC9\xCD\xCD\xBB\n\xBA  \xBA\n\xC8\xCD\xCD\xBC\n";  // code page 437
  const std::string utf8 = "Caf\xC3\xA9 na\xC3\xAFve\n\xE6\x97\xA5\xE6\x9C\xAC\n";
  // The valid text is 20 bytes long, so the bad byte lands at offset 30020, inside the first
  // 32768. In the next string it lands at 33020, past them, and must not count.
  std::string invalid_late = utf8 + std::string(30000, 'x') + "\x82" + "\n";
  std::string invalid_beyond = utf8 + std::string(33000, 'x') + "\x82" + "\n";
  // Only the lead byte E6, at offset 32767, falls within the first 32 KB. The cut must not count
  // as an error.
  std::string cut = std::string(32767, 'x') + "\xE6\x97\xA5\n";  // a character across 32 KB
  // Here no more bytes can come, so the unfinished character does make the text invalid.
  std::string ends_cut = utf8 + "\xE6\x97";                      // the file ends inside one

  struct Case {
    const char* what;
    std::string file;
    ViewRequest request;
    bool utf8_locale;
    TextView view;
  };
  using R = ViewRequest;
  using V = TextView;
  const Case cases[] = {
      {"ASCII", ascii, R::by_content, true, V::code_page_437},
      {"code page 437 box drawing", box, R::by_content, true, V::code_page_437},
      {"valid UTF-8", utf8, R::by_content, true, V::utf8},
      {"an invalid byte late in the first 32 KB", invalid_late, R::by_content, true,
       V::code_page_437},
      {"an invalid byte after the first 32 KB", invalid_beyond, R::by_content, true, V::utf8},
      {"a character cut by the end of the first 32 KB", cut, R::by_content, true, V::utf8},
      {"a file that ends inside a character", ends_cut, R::by_content, true, V::code_page_437},
      {"valid UTF-8 in the C locale", utf8, R::by_content, false, V::code_page_437},
      {"an empty file", "", R::by_content, true, V::code_page_437},
      {"--utf8 in the C locale", box, R::utf8, false, V::utf8},
      {"--cp437 on valid UTF-8", utf8, R::code_page_437, true, V::code_page_437},
  };
  for (const Case& c : cases) {
    auto r = MakeRig();
    r->vm.bios.video().utf8_locale = c.utf8_locale;
    r->b.view_request = c.request;
    r->Open(c.file);
    ChooseViewOfFile(r->b);
    EXPECT_EQ(r->b.view, c.view) << c.what;
  }
}

// A program writing into a pipe may have sent only a little when the stream is opened: its
// first 32 KB decide the view once they have come (or the stream has ended), whatever came first.
TEST(TextView, OfAStreamIsChosenAgainUntilItsFirstThirtyTwoKilobytesHaveCome) {
  struct Case {
    const char* what;
    std::string first, later;
    // Whether the writer closes the pipe before the view is chosen again.
    bool ends;
    TextView before, after;
    // Whether the second choice is final: the stream has ended or its first 32 KB have come.
    bool settled;
  };
  const std::string utf8 = "Caf\xC3\xA9\n";
  const Case cases[] = {
      {"UTF-8 after ASCII, then the end", "plain\n", utf8, true, TextView::code_page_437,
       TextView::utf8, true},
      {"UTF-8 after ASCII, still writing", "plain\n", utf8, false, TextView::code_page_437,
       TextView::utf8, false},
      {"a character across two writes", "plain \xC3", "\xA9\n", true, TextView::code_page_437,
       TextView::utf8, true},
      {"an invalid byte after UTF-8", utf8, "\x82\n", true, TextView::utf8, TextView::code_page_437,
       true},
      {"32 KB of ASCII, then UTF-8", std::string(kWindowSize, 'x'), utf8, true,
       TextView::code_page_437, TextView::code_page_437, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // Nothing reads the pipe during this write, so the largest case, kWindowSize bytes, has to fit
    // in the pipe's buffer or the test would block here.
    ASSERT_EQ(::write(ends[1], c.first.data(), c.first.size()), ssize_t(c.first.size()));
    auto r = MakeRig();
    r->vm.bios.video().utf8_locale = true;
    r->vm.dos.SetStandardInput(ends[0]);
    r->OpenAdded("-");
    ChooseViewOfFile(r->b);
    EXPECT_EQ(r->b.view, c.before);
    // Only a first write that fills the window settles the view at once.
    EXPECT_EQ(r->b.view_settled, c.first.size() == kWindowSize);
    ASSERT_EQ(::write(ends[1], c.later.data(), c.later.size()), ssize_t(c.later.size()));
    // Closing the only write end lets the reader meet the end of the stream, which settles a short
    // one.
    if (c.ends) ::close(ends[1]);
    BeginCommand(r->b);
    SettleViewOfStream(r->b);
    EXPECT_EQ(r->b.view, c.after);
    EXPECT_EQ(r->b.view_settled, c.settled);
    // Kept open until after the checks, since an earlier close would end the stream and settle the
    // view.
    if (!c.ends) ::close(ends[1]);
    ::close(ends[0]);
  }
}

}  // namespace
}  // namespace fbrowse::browser
