// The field loop. Keys are looked up in three tables, each searched from the front: the whole
// key code, then its character byte, then its scan byte; a key with no entry is typed when it
// is printable (20h..7Fh) and ignored otherwise. Because the scan-code table comes before the
// typing path, keypad keys act by their scan code whatever character they carry. What a key
// does in the current field is the operation of its type (screen/field_types.h).
#include "input/run_fields.h"

#include <algorithm>
#include <span>

#include "fields/validation.h"
#include "input/get_key.h"
#include "platform/key_codes.h"
#include "screen/cell.h"
#include "screen/current_record.h"
#include "screen/cursor.h"
#include "screen/field_types.h"

namespace fbrowse::input {
namespace {

using platform::KeyCharacter;
using platform::KeyScan;
using screen::FieldMove;
using screen::FieldTypeOf;
using screen::FieldTypeOperations;
using screen::KeyOperation;

constexpr std::uint16_t kBottomRow = platform::kLastRow * screen::kRowBytes;

const FieldTypeOperations& CurrentType(const screen::Runtime& rt) {
  return FieldTypeOf(rt.state.loop.field_type);
}

void LoadField(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  screen::FieldDescriptor field = screen::CurrentField(rt);
  loop.field_type = field.type();
  loop.field_width = field.width();
}

// ---- key handlers ----

using Handler = void (*)(screen::Runtime&, std::uint16_t key);

void OnNextField(screen::Runtime& rt, std::uint16_t key) {
  NextField(rt, key);
}
void OnPrevField(screen::Runtime& rt, std::uint16_t) {
  PrevField(rt);
}
void OnInfoLine(screen::Runtime& rt, std::uint16_t) {
  ToggleInfoLine(rt);
}

// The current field's operation for the key, and the move it asks for.
template <KeyOperation FieldTypeOperations::*kOperation>
void OnFieldKey(screen::Runtime& rt, std::uint16_t key) {
  const KeyOperation operation = CurrentType(rt).*kOperation;
  if (operation == nullptr) return;
  switch (operation(rt, key)) {
    case FieldMove::next_field:
      NextField(rt, key);
      break;
    case FieldMove::previous_field:
      PrevField(rt);
      break;
    case FieldMove::stay:
      break;
  }
}

template <typename K>
struct KeyEntry {
  K key;  // 0 ends the table
  Handler handler;
};

constexpr KeyEntry<std::uint16_t> kWholeKeys[] = {
    {platform::kKeyTab, OnNextField},
    {platform::kKeyEnter, OnNextField},
    {0, nullptr},
};

constexpr KeyEntry<std::uint8_t> kCharacters[] = {
    {platform::kCharBackspace, OnFieldKey<&FieldTypeOperations::left>},  // Backspace, Ctrl+H
    {platform::kCharInfoLine, OnInfoLine},
    {0, nullptr},
};

constexpr KeyEntry<std::uint8_t> kScanCodes[] = {
    {platform::kScanDel, OnFieldKey<&FieldTypeOperations::del>},
    {platform::kScanIns, OnFieldKey<&FieldTypeOperations::ins>},
    {platform::kScanUp, OnFieldKey<&FieldTypeOperations::up>},
    {platform::kScanLeft, OnFieldKey<&FieldTypeOperations::left>},
    {platform::kScanRight, OnFieldKey<&FieldTypeOperations::right>},
    {platform::kScanDown, OnFieldKey<&FieldTypeOperations::down>},
    {platform::kScanTab, OnPrevField},  // Shift+Tab (Tab is found whole above)
    {platform::kScanPageDown, OnFieldKey<&FieldTypeOperations::page_down>},
    {platform::kScanPageUp, OnFieldKey<&FieldTypeOperations::page_up>},
    {platform::kScanHome, OnFieldKey<&FieldTypeOperations::home>},
    {platform::kScanEnd, OnFieldKey<&FieldTypeOperations::end>},
    {0, nullptr},
};

template <typename K>
Handler Find(const KeyEntry<K>* table, K key) {
  for (; table->key != 0; ++table) {
    if (table->key == key) return table->handler;
  }
  return nullptr;
}

Handler FindHandler(std::uint16_t key) {
  if (Handler h = Find(kWholeKeys, key)) return h;
  if (Handler h = Find(kCharacters, KeyCharacter(key))) return h;
  return Find(kScanCodes, KeyScan(key));
}

void StartLoop(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  loop.active_page = rt.bios.ActivePage();
  loop.leave_fields = false;
  loop.insert_mode = false;
  loop.display_checks_reported = 0;
  rt.input_attribute = screen::kDefaultInputAttribute;
  loop.current_field = loop.first_field;
  loop.work_index = 0;
  screen::CursorToField(rt);
  loop.edit_position = 0;
  LoadField(rt);
  if (auto start = CurrentType(rt).start) start(rt);
  if (!rt.state.stream_active) screen::PlaceCursor(rt);
}

}  // namespace

screen::Result RunFields(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  StartLoop(rt);
  std::uint16_t last_key = kNoKey;
  for (;;) {
    if (loop.leave_fields) return screen::Result::done;
    const FieldTypeOperations& type = CurrentType(rt);
    if (type.passed_over) {
      NextField(rt, last_key);
      continue;
    }
    const std::uint16_t key = GetKey(rt);
    last_key = key;
    const std::uint8_t c = KeyCharacter(key);
    if (c == platform::kCharEsc) return screen::Result::cancel;
    if (c == platform::kCharLineFeed) {  // Ctrl+Enter
      if (fields::CheckRemainingFields(rt)) return screen::Result::done;
      continue;
    }
    if (type.down_accepts) {
      if (KeyScan(key) == platform::kScanDown) {
        type.store(rt);
        return screen::Result::done;
      }
      if (rt.alt_tapped) return screen::Result::cancel;
    }
    if (key != kNoKey && std::find(rt.state.exit_keys.begin(), rt.state.exit_keys.end(), key) !=
                             rt.state.exit_keys.end()) {
      rt.state.exit_key = key;  // the field's text stays in its buffer as it was edited
      return screen::Result::cancel;
    }
    if (Handler handler = FindHandler(key)) {
      handler(rt, key);
      continue;
    }
    if (!platform::IsTypedCharacter(c)) continue;
    OnFieldKey<&FieldTypeOperations::type>(rt, key);
  }
}

void NextField(screen::Runtime& rt, std::uint16_t key) {
  auto& loop = rt.state.loop;
  const FieldTypeOperations* type = &CurrentType(rt);
  if (type->store) {
    type->store(rt);
  } else {
    if (type->check && !type->check(rt)) return;
    if (type->leave) type->leave(rt);
  }
  if (screen::CurrentField(rt).has(screen::field_option::ends_input)) {
    loop.leave_fields = true;
    return;
  }
  loop.current_field = std::uint16_t(loop.current_field + screen::kFieldDescriptorSize);
  ++loop.work_index;
  if (screen::FieldListEnd(rt, loop.current_field)) {
    loop.current_field = loop.first_field;
    loop.work_index = 0;
    if (KeyCharacter(key) != platform::kCharTab && KeyScan(key) != platform::kScanDown) {
      loop.leave_fields = true;
      return;
    }
  }
  LoadField(rt);
  type = &CurrentType(rt);
  if (!type->passed_over && type->enter) type->enter(rt);
}

void PrevField(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  const FieldTypeOperations* type = &CurrentType(rt);
  if (type->store) {
    type->store(rt);
  } else if (type->leave) {
    type->leave(rt);
  }
  auto step_back = [&] {
    loop.current_field = std::uint16_t(loop.current_field - screen::kFieldDescriptorSize);
    --loop.work_index;
  };
  if (loop.current_field != loop.first_field) step_back();
  for (;;) {
    LoadField(rt);
    type = &CurrentType(rt);
    if (type->enter) type->enter(rt);
    if (!type->passed_over) return;
    // A display or stream field: pass back over it. At the first field the loop's next pass
    // moves forward over it again.
    if (type->leave) type->leave(rt);
    if (loop.current_field == loop.first_field) return;
    step_back();
  }
}

// The bottom row is the display's last row, where the info line stands whatever screen runs.
void ToggleInfoLine(screen::Runtime& rt) {
  const platform::DisplaySize display = rt.bios.Size();
  const screen::GridCells row{.video = rt.bios.VideoMemory(),
                              .display = display,
                              .placement = screen::PlaceBottomBar(display),
                              .off_display = rt.off_display_cells};
  auto slot = std::span(rt.work_area).subspan(screen::kBottomRowSlot, screen::kRowBytes);
  const auto beyond = screen::BeyondGrid(row, platform::kLastRow);
  auto& loop = rt.state.loop;
  if (loop.info_line_on) {
    loop.info_line_on = false;
    screen::RestoreBytes(row, kBottomRow, slot);
    std::copy_n(rt.bottom_row_tail.begin(), beyond.size(), beyond.begin());
  } else {
    loop.info_line_on = true;
    screen::SaveBytes(row, kBottomRow, slot);
    std::copy(beyond.begin(), beyond.end(), rt.bottom_row_tail.begin());
  }
}

}  // namespace fbrowse::input
