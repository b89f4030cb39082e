// The field-type table (screen/field_types.h): for each of the six field types, what the painter
// and the field loop do with it, in the shapes the table's operations take.
#include "screen/field_types.h"

#include "fields/bar_field.h"
#include "fields/choice_field.h"
#include "fields/list_field.h"
#include "fields/numeric_field.h"
#include "fields/stream_field.h"
#include "fields/text_editing.h"
#include "fields/text_field.h"
#include "fields/validation.h"
#include "platform/key_codes.h"
#include "screen/current_record.h"
#include "screen/field_loop_state.h"

namespace fbrowse::fields {
namespace {

using screen::FieldMove;
using screen::FieldPaint;
using screen::FieldTypeOperations;
using screen::Runtime;

// Runs `kOperation` for the key; the field loop stays on the field.
template <void (*kOperation)(Runtime&)>
FieldMove Stay(Runtime& rt, std::uint16_t) {
  kOperation(rt);
  return FieldMove::stay;
}

FieldMove ToNextField(Runtime&, std::uint16_t) {
  return FieldMove::next_field;
}
FieldMove ToPreviousField(Runtime&, std::uint16_t) {
  return FieldMove::previous_field;
}

// ---- text fields ----

FieldMove TextLeftKey(Runtime& rt, std::uint16_t key) {
  TextLeft(rt, key);
  return FieldMove::stay;
}

// A text field typed full moves on to the next field (at the last one the typed key, being
// neither Tab nor Down, ends the input).
FieldMove TextType(Runtime& rt, std::uint16_t key) {
  TypeCharacter(rt, platform::KeyCharacter(key));
  const auto& loop = rt.state.loop;
  return loop.edit_position == loop.field_width ? FieldMove::next_field : FieldMove::stay;
}

// ---- choice fields ----

FieldMove ChoiceBarBack(Runtime& rt, std::uint16_t) {
  MoveChoiceBar(rt, false);
  return FieldMove::stay;
}
FieldMove ChoiceBarOn(Runtime& rt, std::uint16_t) {
  MoveChoiceBar(rt, true);
  return FieldMove::stay;
}
FieldMove ChoiceType(Runtime& rt, std::uint16_t key) {
  ChoiceLetterJump(rt, platform::KeyCharacter(key));
  return FieldMove::stay;
}

// ---- list fields ----

// The list's handlers find its control block through the current item, also while an empty
// list is current without its bar: it must not be what an earlier screen left.
void StartListField(Runtime& rt) {
  auto& loop = rt.state.loop;
  loop.current_item = screen::CurrentField(rt).data();
  if (ListRecordCount(rt, loop.current_item) != 0) EnterListField(rt);
}

void PaintList(Runtime& rt, const FieldPaint& f) {
  ShowListField(rt, f.field);  // moves the work position on
}

// Backspace does nothing in a list field.
FieldMove ListLeftKey(Runtime& rt, std::uint16_t key) {
  if (platform::KeyCharacter(key) != platform::kCharBackspace) ListLeft(rt);
  return FieldMove::stay;
}
FieldMove ListType(Runtime& rt, std::uint16_t key) {
  ListCharacter(rt, platform::KeyCharacter(key));
  return FieldMove::stay;
}

// ---- stream fields ----

void PaintStream(Runtime& rt, const FieldPaint& f) {
  PaintStreamField(rt, f.field);  // moves the work position on
}

constexpr FieldTypeOperations kText{
    .paint = PaintTextField,
    .start = HighlightField,
    .enter = EnterTextField,
    .check = CheckField,
    .leave = LeaveField,
    .up = ToPreviousField,
    .down = ToNextField,
    .left = TextLeftKey,
    .right = Stay<TextRight>,
    .home = Stay<TextHome>,
    .end = Stay<TextEnd>,
    .del = Stay<TextDel>,
    .ins = Stay<ToggleInsertMode>,
    .type = TextType,
};

// Items one per row: Up and Down move the bar.
constexpr FieldTypeOperations kChoice{
    .paint = PaintChoiceField,
    .start = EnterChoiceField,
    .enter = EnterChoiceField,
    .store = StoreChoice,
    .up = ChoiceBarBack,
    .down = ChoiceBarOn,
    .type = ChoiceType,
};

constexpr FieldTypeOperations kList{
    .paint = PaintList,
    .start = StartListField,
    .enter = EnterListField,
    .store = StoreListChoice,
    .up = Stay<ListUp>,
    .down = Stay<ListDown>,
    .left = ListLeftKey,
    .right = Stay<ListRight>,
    .home = Stay<ListHome>,
    .end = Stay<ListEnd>,
    .page_up = Stay<ListPageUp>,
    .page_down = Stay<ListPageDown>,
    .type = ListType,
};

constexpr FieldTypeOperations kDisplay{
    .paint = PaintTextField,
    .passed_over = true,
    .enter = EnterPassedOverField,
    .check = CheckPassedOverField,
    .leave = LeaveField,
};

// Items side by side: Left and Right move the bar, Down accepts.
constexpr FieldTypeOperations kHorizontalChoice{
    .paint = PaintChoiceField,
    .down_accepts = true,
    .start = EnterChoiceField,
    .enter = EnterChoiceField,
    .store = StoreChoice,
    .left = ChoiceBarBack,
    .right = ChoiceBarOn,
    .type = ChoiceType,
};

constexpr FieldTypeOperations kStream{
    .paint = PaintStream,
    .passed_over = true,
    .enter = EnterPassedOverField,
    .check = CheckPassedOverField,
    .leave = LeaveField,
};

}  // namespace
}  // namespace fbrowse::fields

namespace fbrowse::screen {

const FieldTypeTable kFieldTypeTable{
    fields::kText,              // 0 text field
    fields::kChoice,            // 1 choice field
    fields::kList,              // 2 list field
    fields::kDisplay,           // 3 display field
    fields::kHorizontalChoice,  // 4 horizontal choice field
    fields::kStream,            // 5 stream field
};

void EndFieldRun(Runtime& rt) {
  fields::TextToNumber(rt);
}

}  // namespace fbrowse::screen
