// The buffer of shown text (shown_text_reader.h): the shown bytes, and for each of them the bytes
// of the file it shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace fbrowse::browser {

struct ShownTextBuffer {
  // Large enough that what is done once a buffer (the search over it, keeping its end) costs
  // little beside the reading; the runs fill up first only where sequences come every few bytes.
  static constexpr std::size_t kSize = 16384;
  static constexpr std::size_t kMostRuns = 2048;
  // The most bytes one shown character adds.
  static constexpr std::size_t kLongestCharacter = 4;
  // The buffer's bytes [at, next run's at) show the file bytes `first` .. `last`: one for one
  // in a run of bytes shown as themselves (`one_for_one`), else as one character.
  struct Run {
    std::uint32_t at;
    bool one_for_one;
    std::uint64_t first;
    std::uint64_t last;
  };
  std::array<std::uint8_t, kSize> bytes{};
  std::array<Run, kMostRuns> runs{};
  std::size_t size = 0;  // bytes held
  std::size_t run_count = 0;

  // The file offset of the first byte shown by buffer byte k, and of the last (k < size).
  std::uint64_t FirstOffset(std::size_t k) const;
  std::uint64_t LastOffset(std::size_t k) const;
  // Keeps the last `keep` bytes (and what they show) at the start of the buffer.
  void KeepLast(std::size_t keep);
  std::span<const std::uint8_t> Text() const { return std::span(bytes).first(size); }
  // No room for one more character (its bytes or its run).
  bool Full() const { return size + kLongestCharacter > kSize || run_count >= kMostRuns; }
};

}  // namespace fbrowse::browser
