// The table of characters drawn beside video memory.
#include "platform/cell_characters.h"

#include <algorithm>

namespace fbrowse::platform {

void CellCharacters::Forget(std::size_t first, std::size_t count) {
  if (first >= entries_.size()) return;
  count = std::min(count, entries_.size() - first);
  std::fill_n(entries_.begin() + std::ptrdiff_t(first), count, CellCharacter{});
}

const CellCharacter* CellCharacters::Current(std::size_t cell,
                                             std::span<const std::uint8_t> video) const {
  if (cell >= entries_.size() || entries_[cell].part == CellPart::none) return nullptr;
  if (cell * 2 + 1 >= video.size()) return nullptr;
  const CellCharacter& e = entries_[cell];
  if (video[cell * 2] != e.byte || video[cell * 2 + 1] != e.attribute) return nullptr;
  return &e;
}

ShownCell CellCharacters::Shown(std::size_t cell, std::span<const std::uint8_t> video,
                                bool left_neighbour, bool right_neighbour) const {
  const CellCharacter* e = Current(cell, video);
  if (!e) return {};
  auto pairs_with = [&](std::size_t other, CellPart part) {
    const CellCharacter* o = Current(other, video);
    return o && o->part == part && o->character == e->character;
  };
  switch (e->part) {
    case CellPart::whole:
      return {ShownCell::Kind::character, e->character};
    case CellPart::left_half:
      if (right_neighbour && pairs_with(cell + 1, CellPart::right_half))
        return {ShownCell::Kind::wide, e->character};
      return {};
    case CellPart::right_half:
      if (left_neighbour && cell > 0 && pairs_with(cell - 1, CellPart::left_half))
        return {ShownCell::Kind::covered, e->character};
      return {};
    case CellPart::none:
      break;
  }
  return {};
}

}  // namespace fbrowse::platform
