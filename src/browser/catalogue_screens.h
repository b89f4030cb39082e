// The browser's screens taken from the program's screen catalogue.
#pragma once

#include "browser/browser_state.h"
#include "browser/records/pattern_screens.h"
#include "browser/records/screen_catalogue.h"

namespace fbrowse::browser {

// Gathers the browser's screens from two record sets into one BrowserScreens. The pattern search's
// two prompts and its message line come from `p`, the rest from `c`. The spans only view those
// records, so both objects must outlive the result.
inline BrowserScreens CatalogueScreens(browser::records::ScreenCatalogue& c,
                                       browser::records::PatternScreens& p) {
  // Designated initialisers must keep the member order of BrowserScreens.
  return {
      .start_screen = c.start_screen,
      .file_name_prompt = c.file_name_prompt,
      .title_line = c.title_line,
      .key_help_line = c.key_help_line,
      .help_page = c.help_page,
      .key_list = c.key_list,
      .end_of_file_message = c.end_of_file_message,
      .message_clear_bar = c.message_clear_bar,
      .search_prompt = c.search_prompt,
      .searching_message = c.searching_message,
      .not_found_message = c.not_found_message,
      .input_cut_message = c.message_bar,
      .forward_prompt = p.forward_prompt,
      .backward_prompt = p.backward_prompt,
      .message_line = p.message_line,
  };
}

}  // namespace fbrowse::browser
