// The stored values of the form, read from the field buffers as a program reads them.
#include "tour/stored_values.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace fbrowse::tour {
namespace {

// A text field's text: up to its first 0 byte (the check trims it and ends it there).
std::string Trimmed(std::span<const std::uint8_t> text) {
  const auto end = std::find(text.begin(), text.end(), std::uint8_t(0));
  std::string s(text.begin(), end);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Without the blanks around it; "-" for a buffer no choice was stored in.
std::string Stored(std::span<const std::uint8_t> text) {
  const std::string s = Trimmed(text);
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? "-" : s.substr(first);
}

template <std::size_t W>
std::string Choice(const screen::ChoiceResult<W>& result) {
  const std::string text = Stored(result.chosen.text);
  if (text == "-") return text;
  return std::to_string(result.index) + " " + text;
}

}  // namespace

std::vector<std::string> StoredValueLines(const TourData& data, std::uint16_t item_number,
                                          unsigned form_number) {
  std::vector<std::string> lines;
  lines.push_back("-- form " + std::to_string(form_number) + " left --");
  lines.push_back("Name   " + Stored(data.name.text));
  lines.push_back("Colour " + Choice(data.colour));
  lines.push_back("Size   " + Choice(data.size));
  lines.push_back("Count  " + std::to_string(data.count.value()));
  lines.push_back("Answer " + Stored(data.answer.text));
  const std::string file = Stored(data.file.text);
  lines.push_back("File   " + (file == "-" || item_number == 0
                                   ? file
                                   : std::to_string(item_number) + " " + file));
  return lines;
}

}  // namespace fbrowse::tour
