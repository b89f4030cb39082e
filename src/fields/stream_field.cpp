// Stream fields: PaintStreamField over video memory and the StreamBlock's ListBlock chain.
#include "fields/stream_field.h"

#include <cstddef>
#include <span>

#include "fields/list_block.h"
#include "fields/list_control_block.h"
#include "input/cursor.h"
#include "screen/cell.h"
#include "screen/current_record.h"

namespace fbrowse::fields {

namespace {

// The newest line: the `width` bytes just before the position. A position at the first record
// of a block other than the first stands after the last record of the block before it (the
// bytes before offset 2 are the link word and memory that is not the list's). Empty while the
// stream holds no line yet.
std::span<const std::uint8_t> NewestLine(const screen::Runtime& rt, const ListControlBlock& b) {
  const std::uint8_t width = b.record_width();
  const BlockRef at_block = b.position_block();
  const std::uint16_t at = b.position_offset();
  ListBlock block(rt.list_blocks.Block(at_block));
  if (at >= kFirstRecordOffset + width && std::size_t(at) <= block.bytes().size()) {
    return block.bytes().subspan(at - width, width);
  }
  if (at != kFirstRecordOffset || at_block == b.first_block()) return {};
  // Find the block whose link names the position's block; the walk is bounded by the table's
  // size so that a chain that loops cannot hold the painter.
  BlockRef ref = b.first_block();
  for (std::size_t steps = 0; ref != kNoBlock && steps <= rt.list_blocks.size(); ++steps) {
    ListBlock previous(rt.list_blocks.Block(ref));
    if (previous.next() == at_block) {
      const std::uint16_t marker = previous.EndMarker(width);
      if (marker < kFirstRecordOffset + width) return {};
      return previous.bytes().subspan(marker - width, width);
    }
    ref = previous.next();
  }
  return {};
}

}  // namespace

void PaintStreamField(screen::Runtime& rt, std::uint16_t field) {
  auto& loop = rt.state.loop;
  const screen::FieldDescriptor fd = screen::FieldAt(rt, field);
  const std::size_t stream = screen::HeaderWord(rt, screen::HeaderOffset::stream);
  if (stream + kListControlBlockSize <= rt.data_area.size()) {
    const ListControlBlock b(rt.data_area, std::uint16_t(stream));
    const std::uint32_t width = b.record_width();
    const std::uint32_t rows = b.page_rows();
    const std::span<const std::uint8_t> line = NewestLine(rt, b);
    if (rows > 0 && line.size() == width) {
      auto video = rt.bios.VideoMemory();
      const std::uint32_t first = screen::CellOffset(fd.column(), fd.row());
      for (std::uint32_t r = 0; r + 1 < rows; ++r) {
        const std::uint32_t to = first + r * screen::kRowBytes;
        for (std::uint32_t c = 0; c < width; ++c) {
          screen::PutCharacter(video, to + c * 2,
                               screen::CharacterAt(video, to + screen::kRowBytes + c * 2));
        }
      }
      const std::uint32_t last = first + (rows - 1) * screen::kRowBytes;
      for (std::uint32_t c = 0; c < width; ++c) screen::PutCharacter(video, last + c * 2, line[c]);
    }
    loop.cursor_column = fd.column();
    loop.cursor_row = std::uint8_t(fd.row() + (rows > 0 ? rows - 1 : 0));
    input::PlaceCursor(rt);
  }
  ++loop.work_index;
}

}  // namespace fbrowse::fields
