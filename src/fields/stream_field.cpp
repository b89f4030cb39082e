// Stream fields: PaintStreamField over video memory and the StreamBlock's ListBlock chain.
#include "fields/stream_field.h"

#include <cstddef>
#include <span>

#include "fields/list_block.h"
#include "fields/list_control_block.h"
#include "fields/list_walk.h"
#include "screen/cell.h"
#include "screen/current_record.h"
#include "screen/cursor.h"

namespace fbrowse::fields {

namespace {

// The newest line: the record just before the position, which a walk back finds (across to
// the block before when the position is at the start of a block). Empty while the stream holds
// no line yet.
std::span<const std::uint8_t> NewestLine(const screen::Runtime& rt, const ListControlBlock& b) {
  const ListWalk walk(rt.list_blocks, b.first_block(), b.record_width());
  ListPosition at{b.position_block(), b.position_offset()};
  std::span<std::uint8_t> line;
  if (!walk.Previous(at) || !walk.Next(at, line)) return {};
  return line;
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
      auto video = screen::Cells(rt);
      const std::uint32_t first = screen::CellOffset(fd.column(), fd.row());
      for (std::uint32_t r = 0; r + 1 < rows; ++r) {
        const std::uint32_t to = first + r * screen::kRowBytes;
        for (std::uint32_t c = 0; c < width; ++c) {
          screen::PutCharacter(
              video, to + c * platform::kCellBytes,
              screen::CharacterAt(video, to + screen::kRowBytes + c * platform::kCellBytes));
        }
      }
      const std::uint32_t last = first + (rows - 1) * screen::kRowBytes;
      for (std::uint32_t c = 0; c < width; ++c)
        screen::PutCharacter(video, last + c * platform::kCellBytes, line[c]);
    }
    loop.cursor_column = fd.column();
    loop.cursor_row = std::uint8_t(fd.row() + (rows > 0 ? rows - 1 : 0));
    screen::PlaceCursor(rt);
  }
  ++loop.work_index;
}

}  // namespace fbrowse::fields
