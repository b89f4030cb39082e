// Stream fields (placeholder until they land).
#include "fields/stream_field.h"

namespace fbrowse::fields {

void PaintStreamField(screen::Runtime& rt, std::uint16_t) {
  ++rt.state.loop.work_index;
}

}  // namespace fbrowse::fields
