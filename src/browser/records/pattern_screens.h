// The screens of the pattern search and of the commands that tell where the page is: the / and
// ? prompts on the bottom row, a field across the display for the pattern, and the message
// line, a bar over the whole bottom row that the browser writes its message into.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fbrowse::browser::records {

inline constexpr std::size_t kPatternPromptSize = 64;
inline constexpr std::size_t kMessageLineSize = 32;

struct PatternScreens {
  PatternScreens();  // fresh copies of the built records

  std::array<std::uint8_t, kPatternPromptSize> forward_prompt;   // 00430: /
  std::array<std::uint8_t, kPatternPromptSize> backward_prompt;  // 00431: ?
  std::array<std::uint8_t, kMessageLineSize> message_line;       // 00432
};

}  // namespace fbrowse::browser::records
