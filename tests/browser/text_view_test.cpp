// The view of a file: chosen from the locale and the first 32 KB, or as the command line asks.
#include "browser/text_view.h"

#include <gtest/gtest.h>

#include <string>

#include "browser/run_browser.h"
#include "browser_rig.h"

namespace fbrowse::browser {
namespace {

using testing::MakeRig;

TEST(TextView, ChosenFromTheLocaleAndTheFirstThirtyTwoKilobytes) {
  const std::string ascii = "plain text\n";
  const std::string box = "\xC9\xCD\xCD\xBB\n\xBA  \xBA\n\xC8\xCD\xCD\xBC\n";  // code page 437
  const std::string utf8 = "Caf\xC3\xA9 na\xC3\xAFve\n\xE6\x97\xA5\xE6\x9C\xAC\n";
  // utf8 is 20 bytes long, so the stray 82h lands at offset 30020, within the first 32,768 bytes;
  // the 33,000 fill bytes of the next string push it to 33020, past them.
  std::string invalid_late = utf8 + std::string(30000, 'x') + "\x82" + "\n";
  std::string invalid_beyond = utf8 + std::string(33000, 'x') + "\x82" + "\n";
  // The lead byte E6h sits at offset 32767, the last of the 32 KB, and its two continuation bytes
  // lie beyond; a sequence cut there must not count as invalid.
  std::string cut = std::string(32767, 'x') + "\xE6\x97\xA5\n";  // a character across 32 KB
  // No later byte can complete this sequence, so it does count as invalid.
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
  // ASCII and an empty file hold no multibyte character, so they stay with code page 437 even in a
  // UTF-8 locale. The last two cases show a request overriding locale and content.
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
    // The locale and the request must be in place before ChooseViewOfFile runs.
    r->vm.bios.video().utf8_locale = c.utf8_locale;
    r->b.view_request = c.request;
    r->Open(c.file);
    ChooseViewOfFile(r->b);
    EXPECT_EQ(r->b.view, c.view) << c.what;
  }
}

}  // namespace
}  // namespace fbrowse::browser
