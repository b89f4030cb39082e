// The field loop. Keys are looked up in three tables, each searched from the front: the whole
// key code, then its character byte, then its scan byte; a key with no entry is typed when it
// is printable (20h..7Fh) and ignored otherwise. Because the scan-code table comes before the
// typing path, keypad keys act by their scan code whatever character they carry.
#include "input/run_fields.h"

#include <algorithm>

#include "fields/choice_field.h"
#include "fields/list_field.h"
#include "fields/validation.h"
#include "input/cursor.h"
#include "input/get_key.h"
#include "input/text_editing.h"
#include "platform/key_codes.h"

namespace fbrowse::input {
namespace {

namespace type = screen::field_type;

using platform::KeyCharacter;
using platform::KeyScan;

bool IsChoice(std::uint8_t t) {
  return t == type::choice || t == type::horizontal_choice;
}
bool UsesBar(std::uint8_t t) {
  return IsChoice(t) || t == type::list;
}
bool IsPassedOver(std::uint8_t t) {
  return t == type::display || t == type::stream;
}

void LoadField(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  screen::FieldDescriptor field = CurrentField(rt);
  loop.field_type = field.type();
  loop.field_width = field.width();
}

void CursorToField(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  screen::FieldDescriptor field = CurrentField(rt);
  loop.cursor_column = field.column();
  loop.cursor_row = field.row();
}

// ---- key handlers: each looks at the current field's type ----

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

void OnLeft(screen::Runtime& rt, std::uint16_t key) {
  switch (rt.state.loop.field_type) {
    case type::text:
      TextLeft(rt, key);
      break;
    case type::list:
      // Backspace does nothing in a list field.
      if (KeyCharacter(key) != platform::kCharBackspace) fields::ListLeft(rt);
      break;
    case type::horizontal_choice:
      fields::MoveChoiceBar(rt, false);
      break;
    default:
      break;
  }
}

void OnRight(screen::Runtime& rt, std::uint16_t) {
  switch (rt.state.loop.field_type) {
    case type::text:
      TextRight(rt);
      break;
    case type::list:
      fields::ListRight(rt);
      break;
    case type::horizontal_choice:
      fields::MoveChoiceBar(rt, true);
      break;
    default:
      break;
  }
}

void OnUp(screen::Runtime& rt, std::uint16_t) {
  switch (rt.state.loop.field_type) {
    case type::text:
      PrevField(rt);
      break;
    case type::choice:
      fields::MoveChoiceBar(rt, false);
      break;
    case type::list:
      fields::ListUp(rt);
      break;
    default:
      break;
  }
}

// Down in a horizontal choice field never gets here: the loop stores the choice and ends.
void OnDown(screen::Runtime& rt, std::uint16_t key) {
  switch (rt.state.loop.field_type) {
    case type::text:
      NextField(rt, key);
      break;
    case type::choice:
      fields::MoveChoiceBar(rt, true);
      break;
    case type::list:
      fields::ListDown(rt);
      break;
    default:
      break;
  }
}

void OnDel(screen::Runtime& rt, std::uint16_t) {
  if (rt.state.loop.field_type == type::text) TextDel(rt);
}
void OnIns(screen::Runtime& rt, std::uint16_t) {
  if (rt.state.loop.field_type == type::text) ToggleInsertMode(rt);
}
void OnHome(screen::Runtime& rt, std::uint16_t) {
  if (rt.state.loop.field_type == type::text) TextHome(rt);
  if (rt.state.loop.field_type == type::list) fields::ListHome(rt);
}
void OnEnd(screen::Runtime& rt, std::uint16_t) {
  if (rt.state.loop.field_type == type::text) TextEnd(rt);
  if (rt.state.loop.field_type == type::list) fields::ListEnd(rt);
}
void OnPageDown(screen::Runtime& rt, std::uint16_t) {
  if (rt.state.loop.field_type == type::list) fields::ListPageDown(rt);
}
void OnPageUp(screen::Runtime& rt, std::uint16_t) {
  if (rt.state.loop.field_type == type::list) fields::ListPageUp(rt);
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
    {platform::kCharBackspace, OnLeft},  // Backspace, Ctrl+H
    {platform::kCharInfoLine, OnInfoLine},
    {0, nullptr},
};

constexpr KeyEntry<std::uint8_t> kScanCodes[] = {
    {platform::kScanDel, OnDel},
    {platform::kScanIns, OnIns},
    {platform::kScanUp, OnUp},
    {platform::kScanLeft, OnLeft},
    {platform::kScanRight, OnRight},
    {platform::kScanDown, OnDown},
    {platform::kScanTab, OnPrevField},  // Shift+Tab (Tab is found whole above)
    {platform::kScanPageDown, OnPageDown},
    {platform::kScanPageUp, OnPageUp},
    {platform::kScanHome, OnHome},
    {platform::kScanEnd, OnEnd},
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

void TypePrintable(screen::Runtime& rt, std::uint16_t key) {
  const std::uint8_t c = KeyCharacter(key);
  switch (rt.state.loop.field_type) {
    case type::text:
      TypeCharacter(rt, c);
      if (rt.state.loop.edit_position == rt.state.loop.field_width) NextField(rt, key);
      break;
    case type::choice:
    case type::horizontal_choice:
      fields::ChoiceLetterJump(rt, c);
      break;
    case type::list:
      fields::ListCharacter(rt, c);
      break;
    default:
      break;
  }
}

void StartLoop(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  loop.active_page = rt.bios.ActivePage();
  loop.leave_fields = 0;
  loop.insert_mode = 0;
  loop.display_checks_reported = 0;
  rt.input_attribute = screen::kDefaultInputAttribute;
  loop.current_field = loop.first_field;
  loop.work_index = 0;
  CursorToField(rt);
  loop.edit_position = 0;
  LoadField(rt);
  switch (loop.field_type) {
    case type::text:
      HighlightField(rt);
      break;
    case type::choice:
    case type::horizontal_choice:
      EnterChoiceField(rt);
      break;
    case type::list:
      // The list's handlers find its control block through the current item, also while an
      // empty list is current without its bar: it must not be what an earlier screen left.
      loop.current_item = CurrentField(rt).data();
      if (fields::ListRecordCount(rt, loop.current_item) != 0) EnterChoiceField(rt);
      break;
    default:
      break;
  }
  if (rt.state.stream_active != 1) PlaceCursor(rt);
}

// The check of a display or stream field that the loop passes over. Such a field holds the
// application's text, which the user cannot change; a check that fails there would fail again
// at every pass and show its popup after every key. So its failure is told once per screen
// run, and the field is passed over all the same.
void CheckPassedOverField(screen::Runtime& rt) {
  const std::uint16_t bit = std::uint16_t(1u << rt.state.loop.work_index);
  if (rt.state.loop.display_checks_reported & bit) return;
  if (!fields::CheckField(rt)) rt.state.loop.display_checks_reported |= bit;
}

}  // namespace

void SetAttributes(screen::Runtime& rt, std::uint16_t cell, std::size_t count,
                   std::uint8_t attribute) {
  auto video = rt.bios.VideoMemory();
  for (std::size_t i = 0; i < count; ++i) screen::PutAttribute(video, cell + 2 * i, attribute);
}

void WriteCharacters(screen::Runtime& rt, std::uint16_t cell, std::span<const std::uint8_t> text) {
  auto video = rt.bios.VideoMemory();
  for (std::size_t i = 0; i < text.size(); ++i) screen::PutCharacter(video, cell + 2 * i, text[i]);
}

screen::Result RunFields(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  StartLoop(rt);
  std::uint16_t last_key = kNoKey;
  for (;;) {
    if (loop.leave_fields == 1) return screen::Result::done;
    if (IsPassedOver(loop.field_type)) {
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
    if (loop.field_type == type::horizontal_choice) {
      if (KeyScan(key) == platform::kScanDown) {
        StoreChoice(rt);
        return screen::Result::done;
      }
      if (rt.alt_tapped == 1) return screen::Result::cancel;
    }
    if (Handler handler = FindHandler(key)) {
      handler(rt, key);
      continue;
    }
    if (!platform::IsTypedCharacter(c)) continue;
    TypePrintable(rt, key);
  }
}

void NextField(screen::Runtime& rt, std::uint16_t key) {
  auto& loop = rt.state.loop;
  if (UsesBar(loop.field_type)) {
    StoreChoice(rt);
  } else {
    if (IsPassedOver(loop.field_type)) {
      CheckPassedOverField(rt);
    } else if (!fields::CheckField(rt)) {
      return;
    }
    LeaveField(rt);
  }
  if (CurrentField(rt).has(screen::field_option::ends_input)) {
    loop.leave_fields = 1;
    return;
  }
  loop.current_field = std::uint16_t(loop.current_field + screen::kFieldDescriptorSize);
  ++loop.work_index;
  if (screen::AtListEnd(rt.state.record, loop.current_field)) {
    loop.current_field = loop.first_field;
    loop.work_index = 0;
    if (KeyCharacter(key) != platform::kCharTab && KeyScan(key) != platform::kScanDown) {
      loop.leave_fields = 1;
      return;
    }
  }
  LoadField(rt);
  if (UsesBar(loop.field_type)) {
    EnterChoiceField(rt);
  } else if (loop.field_type == type::text) {
    EnterTextField(rt);
  }
}

void PrevField(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  if (UsesBar(loop.field_type)) {
    StoreChoice(rt);
  } else {
    LeaveField(rt);
  }
  auto step_back = [&] {
    loop.current_field = std::uint16_t(loop.current_field - screen::kFieldDescriptorSize);
    --loop.work_index;
  };
  if (loop.current_field != loop.first_field) step_back();
  for (;;) {
    LoadField(rt);
    if (UsesBar(loop.field_type)) {
      EnterChoiceField(rt);
      return;
    }
    EnterTextField(rt);
    if (loop.field_type == type::text) return;
    // A display or stream field: pass back over it. At the first field the loop's next pass
    // moves forward over it again.
    LeaveField(rt);
    if (loop.current_field == loop.first_field) return;
    step_back();
  }
}

void EnterTextField(screen::Runtime& rt) {
  CursorToField(rt);
  rt.state.loop.edit_position = 0;
  if (!IsPassedOver(rt.state.loop.field_type)) HighlightField(rt);
  PlaceCursor(rt);
}

// The input attribute turns bright white on black when its background is that of the cell to
// the left of the field, so that the field stands out. A field in the top-left corner has no
// cell before it; there the field's own first cell (as painted) is compared instead.
void HighlightField(screen::Runtime& rt) {
  screen::FieldDescriptor field = CurrentField(rt);
  const std::uint16_t first = CellOffset(PositionWord(field.column(), field.row()));
  const std::uint16_t before = first == 0 ? 0 : std::uint16_t(first - 2);
  const std::uint8_t neighbour = screen::AttributeAt(rt.bios.VideoMemory(), before);
  if ((rt.input_attribute & 0xF0) == (neighbour & 0xF0)) rt.input_attribute = 0x0F;
  SetAttributes(rt, first, field.width(), rt.input_attribute);
  CursorToField(rt);
}

void LeaveField(screen::Runtime& rt) {
  screen::FieldDescriptor field = CurrentField(rt);
  SetAttributes(rt, CellOffset(PositionWord(field.column(), field.row())), field.width(),
                field.attribute());
  CursorToField(rt);
}

void EnterChoiceField(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  const FieldWork& work = loop.field_work[loop.work_index];
  loop.current_item = work.current_item;
  loop.cursor_row = screen::CellRow(work.bar_offset);
  loop.cursor_column = screen::CellColumn(work.bar_offset);
  if (loop.field_type == type::list) {
    const std::uint16_t top = fields::ListTopCell(rt, loop.current_item);
    rt.state.list.row_offset = std::uint16_t(loop.cursor_row - top / screen::kRowBytes);
    rt.state.list.end_cell = fields::ListEndCell(rt, loop.current_field, loop.current_item);
  }
  SetAttributes(rt, CursorCell(rt), loop.field_width, rt.input_attribute);
  PlaceCursor(rt);
  if (IsChoice(loop.field_type)) loop.first_item = CurrentField(rt).data();
}

void StoreChoice(screen::Runtime& rt) {
  auto& loop = rt.state.loop;
  FieldWork& work = loop.field_work[loop.work_index];
  work.bar_offset = CursorCell(rt);
  work.current_item = loop.current_item;
  screen::FieldDescriptor field = CurrentField(rt);
  auto result = DataBytes(rt, field.result(), field.width());
  if (loop.field_type == type::list) {
    auto video = rt.bios.VideoMemory();
    for (std::size_t i = 0; i < result.size(); ++i) {
      result[i] = screen::CharacterAt(video, work.bar_offset + 2 * i);
    }
    fields::ListItemNumber(rt);
    return;
  }
  auto item = rt.state.record.subspan(loop.current_item, field.width());
  std::copy(item.begin(), item.end(), result.begin());
  rt.data_area[field.result() + field.width() + 2] = fields::ChoiceItemIndex(rt, loop.current_item);
}

}  // namespace fbrowse::input
