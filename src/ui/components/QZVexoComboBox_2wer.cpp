/*
 * Fills a drop-down list from a scalar parameter's value texts and keeps the selection and the
 * parameter in step. Initialize binds and rebuilds the list, but selecting the current value is
 * left to Przerysuj, which is why the number and index setters call both in that order. A choice
 * goes the other way: OnSelectEvent takes the entry's value, lets the screen change or refuse it,
 * then writes it. The list holds plain pointers to entry objects owned by items_, so the two are
 * filled and emptied together.
 */
#include "ui/components/QZVexoComboBox_2wer.h"

#include <algorithm>

#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/foundation/EngineText.h"

using vexo::components::Translated;

namespace {

// Margin of the opened list beyond its widest text, and the room of its
// scroll bar.
constexpr int kDroppedMarginPx = 10;
constexpr int kScrollBarPx = 15;

}  // namespace

TQZVexoComboBoxValue::TQZVexoComboBoxValue(TQZVexoComboBox_2wer* owner_box)
    : owner(owner_box), font(owner_box->GetFont()) {}

TQZVexoComboBox_2wer::TQZVexoComboBox_2wer(QWidget* parent) : vcl::ComboBox(parent) {
  SetStyle(vcl::ComboStyle::DropDownList);
  vcl::ComboBox::SetOnSelect(MakeClosure(this, &TQZVexoComboBox_2wer::OnSelectEvent));
  vcl::ComboBox::SetOnDropDown(MakeClosure(this, &TQZVexoComboBox_2wer::MakeWideDropDown));
  vcl::ComboBox::SetOnDrawItem(MakeClosure(this, &TQZVexoComboBox_2wer::ComboBoxDrawItem));
  SetHintTranslate("");
}

TQZVexoComboBox_2wer::~TQZVexoComboBox_2wer() {
  // The list must let go of the entry objects here, because items_ is destroyed before the base
  // class that still holds pointers to them.
  ClearItems();
}

void TQZVexoComboBox_2wer::Initialize() {
  param_ = nullptr;
  if (TAVirtualVexoScalarParam* scalar = vexo::components::LookUpScalar(source_, number_, index_)) {
    // A scalar without value texts counts as unbound: param_ stays null, so Process and SetValue
    // then do nothing.
    if (auto* texts = dynamic_cast<TAVirtualVexoParamWithString*>(scalar)) {
      param_ = scalar;
      std::vector<double> values;
      std::vector<std::string> names;
      texts->GetValueTexts(values, names);
      RebuildList(values, names);
    }
  }
  if (auto hint = Translated(lang_, hint_key_)) SetHint(*hint);
  if (on_values_refresh_) on_values_refresh_(this);
}

void TQZVexoComboBox_2wer::RebuildList(const std::vector<double>& values, const std::vector<std::string>& texts) {
  setUpdatesEnabled(false);
  // The list is emptied before items_ frees the objects it points to; the other order would leave
  // it with dangling pointers for a moment.
  ClearItems();
  items_.clear();
  // The table gives a text for every value; a shorter text list is a broken
  // table, and its values without a text are left out.
  const std::size_t count = std::min(values.size(), texts.size());
  for (std::size_t j = 0; j < count; ++j) {
    auto item = std::make_unique<TQZVexoComboBoxValue>(this);
    item->parameter = param_;
    item->text = vexo::ToQString(texts[j]);
    item->value = values[j];
    // The plain pointer stays good after the move below, since moving a unique_ptr leaves the
    // object where it is.
    AddItem(item->text, item.get());
    items_.push_back(std::move(item));
  }
  setUpdatesEnabled(true);
}

void TQZVexoComboBox_2wer::Process() {
  if (!param_ || !param_->IsChanged()) return;
  Przerysuj();
  if (on_values_refresh_) on_values_refresh_(this);
}

void TQZVexoComboBox_2wer::Przerysuj() {
  // value_ takes the parameter's value even when no entry matches, so GetParameterValue can differ
  // from the value of the selected entry. The match is an exact comparison of doubles.
  if (param_) value_ = param_->GetValue(static_cast<unsigned>(index_));
  for (int i = 0; i < GetItemCount(); ++i) {
    const TQZVexoComboBoxValue* item = GetValueItem(i);
    if (item && item->value == value_) {
      SetItemIndex(i);
      return;
    }
  }
}

// The condition covers both tests: an entry without an object, or another style, falls back to the
// list's own text.
QString TQZVexoComboBox_2wer::ShownText(int index) const {
  const TQZVexoComboBoxValue* item = GetValueItem(index);
  return item && GetStyle() == vcl::ComboStyle::OwnerDrawFixed ? item->text : GetItem(index);
}

TQZVexoComboBoxValue* TQZVexoComboBox_2wer::GetValueItem(int index) const {
  return dynamic_cast<TQZVexoComboBoxValue*>(GetItemObject(index));
}

void TQZVexoComboBox_2wer::SetParameterNumber(int number) {
  if (number < 0) return;
  number_ = number;
  Initialize();
  Przerysuj();
}

void TQZVexoComboBox_2wer::SetParameretValueNumber(int index) {
  if (index < 0) return;
  index_ = index;
  Initialize();
  Przerysuj();
}

void TQZVexoComboBox_2wer::SetValue(double value) {
  if (param_) param_->SetValue(static_cast<unsigned>(index_), value);
}

void TQZVexoComboBox_2wer::OnSelectEvent(QObject*) {
  // Runs before the entry is looked up, so a selection the screen changes in this handler is the
  // one that gets written.
  if (on_select_vx_) on_select_vx_(this);
  const TQZVexoComboBoxValue* item = GetValueItem(GetItemIndex());
  // An entry a screen added without a value stands for nothing to write.
  if (!item) return;
  bool allow = true;
  // A copy, so that the handler changes what is written and not the value the entry stands for.
  double new_value = item->value;
  if (on_value_set_) on_value_set_(allow, new_value);
  if (!allow) {
    // The box already shows the refused choice; this selects the entry of the parameter's present
    // value again.
    Przerysuj();
  } else if (param_) {
    param_->SetValue(static_cast<unsigned>(index_), new_value);
    Process();
  }
}

// Example: texts 50, 58 and 70 wide give 60, then still 60 because 58 does not beat it, then 80;
// with the scroll bar the result is 95.
int TQZVexoComboBox_2wer::DroppedWidth(vcl::Canvas& canvas) const {
  int width = 0;
  for (int i = 0; i < GetItemCount(); ++i) {
    const int text_width = canvas.TextWidth(ShownText(i));
    if (text_width > width) width = text_width + kDroppedMarginPx;
  }
  if (GetItemCount() > GetDropDownCount()) width += kScrollBarPx;
  return width;
}

void TQZVexoComboBox_2wer::MakeWideDropDown(QObject* sender) {
  SetDroppedWidth(DroppedWidth(GetCanvas()));
  if (on_drop_down_vx_) on_drop_down_vx_(sender);
}

int TQZVexoComboBox_2wer::GetItemHt() const {
  if (GetStyle() != vcl::ComboStyle::OwnerDrawFixed) return vcl::ComboBox::GetItemHeight();
  // The control's canvas outside painting: it measures with the box's font.
  vcl::PainterCanvas canvas(nullptr, font());
  canvas.SetFont(GetFont());
  int height = canvas.TextHeight("Aj");
  for (int i = 0; i < GetItemCount(); ++i) {
    const TQZVexoComboBoxValue* item = GetValueItem(i);
    if (!item) continue;
    canvas.SetFont(item->font);
    height = std::max(height, canvas.TextHeight(item->text));
  }
  // The 2 pixels leave one above the text, which ComboBoxDrawItem draws at top + 1, and one below.
  return height + 2;
}

int TQZVexoComboBox_2wer::GetItemHeight() const {
  return GetItemHt();
}

void TQZVexoComboBox_2wer::SetItemHeight(int height) {
  // In this style GetItemHt works the height out from the entries' fonts, so a set height would
  // have no say.
  if (GetStyle() == vcl::ComboStyle::OwnerDrawFixed) return;
  vcl::ComboBox::SetItemHeight(height);
}

// Example: 0x00C08040 has the bytes 0x40 (64) and 0x80 (128), which become 0xFF, and 0xC0 (192),
// which becomes 0, giving 0x0000FFFF.
vcl::TColor TQZVexoComboBox_2wer::ContrastColor(vcl::TColor color) {
  const auto bits = static_cast<std::uint32_t>(color);
  std::uint32_t contrast = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    if (((bits >> shift) & 0xFFu) <= 128u) contrast |= 0xFFu << shift;
  }
  return static_cast<vcl::TColor>(contrast);
}

void TQZVexoComboBox_2wer::ComboBoxDrawItem(QObject* control, vcl::Canvas& canvas, int index, const QRect& rect,
                                            vcl::OwnerDrawState state) {
  canvas.FillRect(rect);
  const TQZVexoComboBoxValue* item = GetValueItem(index);
  // An entry without an object is drawn in the canvas's font.
  if (item) canvas.SetFont(item->font);
  // Has to follow SetFont, because the contrast is taken from the colour of the entry's own font.
  if (state.selected) canvas.SetFontColor(ContrastColor(canvas.GetFont().GetColor()));
  canvas.TextOut(rect.left(), rect.top() + 1, ShownText(index));
  // Comes last, so that what the screen draws lands on top of the finished entry.
  if (on_draw_item_vx_) on_draw_item_vx_(control, canvas, index, rect, state);
}
