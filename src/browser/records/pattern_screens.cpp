// The pattern prompts and the message line, described for the record builder.
#include "browser/records/pattern_screens.h"

#include <cstddef>

#include "browser/records/data_area.h"
#include "screen/records/record_builder.h"

namespace fbrowse::browser::records {
namespace {

using namespace screen::records;
namespace field_type = screen::field_type;
namespace window_flag = screen::window_flag;

inline constexpr std::uint8_t kPromptAttribute = 0x1F;
inline constexpr std::uint8_t kFieldAttribute = 0x1B;
inline constexpr std::uint8_t kMessageAttribute = 0x70;

// The mark in column 0, the field after it, a blank last column. The field may be left empty:
// an empty pattern searches for the last one again.
constexpr RecordBuilder PatternPrompt(const char* mark, std::string_view id) {
  RecordBuilder r;
  r.SetWindow({.row = 24, .width = 80, .height = 1, .flags = window_flag::bar, .screen_id = id});
  r.Row(0, {{1, kPromptAttribute},
            {std::uint8_t(kPatternWidth), kFieldAttribute},
            {1, kPromptAttribute}});
  r.Text(0, 0, 1, mark);
  r.AddField({.column = 1,
              .row = 0,
              .attribute = kFieldAttribute,
              .width = std::uint8_t(kPatternWidth),
              .type = field_type::text,
              .data = offsetof(DataArea, pattern_text)});
  return r;
}

constexpr auto kForwardPrompt = MakeRecord<[] { return PatternPrompt("/", "00430"); }>();
constexpr auto kBackwardPrompt = MakeRecord<[] { return PatternPrompt("?", "00431"); }>();

constexpr auto kMessageLine = MakeRecord<[] {
  RecordBuilder r;
  r.SetWindow(
      {.row = 24, .width = 80, .height = 1, .flags = window_flag::bar, .screen_id = "00432"});
  r.Row(0, {{80, kMessageAttribute}});
  return r;
}>();

template <std::size_t N, std::size_t M>
constexpr void Copy(std::array<std::uint8_t, N>& to, const std::array<std::uint8_t, M>& from) {
  static_assert(N == M, "update the record's size in pattern_screens.h");
  to = from;
}

}  // namespace

PatternScreens::PatternScreens() {
  Copy(forward_prompt, kForwardPrompt);
  Copy(backward_prompt, kBackwardPrompt);
  Copy(message_line, kMessageLine);
}

}  // namespace fbrowse::browser::records
