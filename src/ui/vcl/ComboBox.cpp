/*
 * Builds a combo box that tells the user's actions from changes made by code, and whose entries a
 * handler may draw. SetStyle switches between the two delegates and between a text field and a
 * fixed list, and puts the text limit on the field if there is one. The methods that add, remove
 * or select entries block the box's signals. Drawing runs PrepareCanvas and then DrawItem, both
 * for a list entry (from the delegate) and for the closed box (from paintEvent), so one handler
 * serves both places.
 */
#include "ui/vcl/ComboBox.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QValidator>
#include <algorithm>

namespace vcl {

namespace {

// The item data slot for an entry's object, apart from its text and from Qt::UserRole.
constexpr int kObjectRole = Qt::UserRole + 1;

// Draws the entries of an owner-drawn list through the combo box.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  explicit OwnerDrawDelegate(ComboBox* combo) : QStyledItemDelegate(combo), combo_(combo) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    OwnerDrawState state;
    state.selected = option.state.testFlag(QStyle::State_Selected);
    state.focused = option.state.testFlag(QStyle::State_HasFocus);
    state.disabled = !option.state.testFlag(QStyle::State_Enabled);
    PainterCanvas canvas(painter, combo_->font());
    combo_->PrepareCanvas(canvas, state);
    // What a draw handler changes on the painter must not carry over into the next entry.
    painter->save();
    combo_->DrawItem(canvas, index.row(), option.rect, state);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(combo_->GetItemHeight());
    return size;
  }

 private:
  ComboBox* combo_;
};

// Keeps what the user types or drops into the text field within the limit,
// as an edit control's text limit does: an insertion that would pass it is
// cut to what fits (a keystroke on a full field does nothing). Text set by
// code or by picking an entry may be longer; the user can still shorten it.
class MaxLengthValidator : public QValidator {
 public:
  // The text field is parent and event source at once: the validator dies with the field, and as
  // its event filter it sees the input sent there.
  MaxLengthValidator(QLineEdit* edit, int max_length) : QValidator(edit), max_length_(max_length) {
    edit->installEventFilter(this);
  }

  // The user's input that the combo box hands on to the text field.
  class UserInput {
   public:
    // Marks the user's input for as long as it lives. A null validator is allowed and makes it do
    // nothing, so callers need not ask whether a limit is set.
    UserInput(MaxLengthValidator* validator, QLineEdit* edit) : validator_(validator) {
      if (validator_) validator_->Begin(edit);
    }
    ~UserInput() {
      if (validator_) validator_->End();
    }
    UserInput(const UserInput&) = delete;
    UserInput& operator=(const UserInput&) = delete;

   private:
    MaxLengthValidator* validator_;
  };

  // Cuts the surplus out of the inserted characters, not off the end of the text. With a limit of
  // 5, pasting "xyz" into "abcd" at position 2 gives "abxyzcd" with pos 5; the excess is 2, so
  // "yz" goes and "abxcd" with pos 3 remains.
  State validate(QString& input, int& pos) const override {
    if (!user_input_) return Acceptable;
    // A text that code made longer than the limit sets its own bound: with a limit of 5 and 8
    // characters present, the user may delete or replace but not go beyond 8.
    const qsizetype allowed = std::max<qsizetype>(max_length_, text_before_.size());
    const qsizetype excess = input.size() - allowed;
    if (excess > 0) {
      // The inserted characters end at the cursor.
      const qsizetype cut = std::min<qsizetype>(excess, pos);
      input.remove(pos - cut, cut);
      pos -= static_cast<int>(cut);
    }
    return Acceptable;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    const bool user_input = type == QEvent::KeyPress || type == QEvent::InputMethod || type == QEvent::Drop ||
                            type == QEvent::MouseButtonRelease;
    // While user_input_ is set, the event is the one sent again below and must reach the field;
    // filtering it once more would repeat without end.
    if (!user_input || user_input_) return false;
    // The event runs here, so the validation knows it comes from the user
    // and what the text was before it.
    UserInput scope(this, static_cast<QLineEdit*>(watched));
    QCoreApplication::sendEvent(watched, event);
    // The field has already handled the event in the inner call, so the outer delivery stops here.
    return true;
  }

 private:
  void Begin(QLineEdit* edit) {
    text_before_ = edit->text();
    user_input_ = true;
  }
  void End() { user_input_ = false; }

  int max_length_;
  bool user_input_ = false;
  QString text_before_;
};

// The limit of a combo box's text field, when it has one.
MaxLengthValidator* LimitOf(QLineEdit* edit) {
  // A missing validator or one of another class gives null. The const_cast is needed because
  // QLineEdit hands its validator out as const, while the scope changes its state.
  return edit ? dynamic_cast<MaxLengthValidator*>(const_cast<QValidator*>(edit->validator())) : nullptr;
}

// Folding the case first makes "Pear" and "pear" equal, so entries differing only in case keep the
// order in which they came.
int CompareTexts(const QString& a, const QString& b) {
  return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
}

}  // namespace

ComboBox::ComboBox(QWidget* parent) : ControlOf<QComboBox>(parent) {
  // Qt's delegate must be remembered before SetStyle can replace it; SetStyle needs both pointers
  // set.
  plain_delegate_ = itemDelegate();
  owner_draw_delegate_ = new OwnerDrawDelegate(this);
  SetStyle(ComboStyle::DropDown);
  connect(this, &QComboBox::activated, this, [this](int) { UserSelected(); });
}

ComboBox::~ComboBox() = default;

void ComboBox::SetStyle(ComboStyle style) {
  style_ = style;
  setEditable(style == ComboStyle::DropDown);
  QLineEdit* edit = lineEdit();
  // Qt creates a new text field when the box becomes editable again. Comparing with the watched
  // one avoids a second connection to the same field, which would run OnChange twice for one edit.
  if (edit && edit != watched_edit_) {
    watched_edit_ = edit;
    // textEdited reports the user's edits and stays silent when code sets the text.
    connect(edit, &QLineEdit::textEdited, this, [this] {
      if (on_change_) on_change_(this);
    });
  }
  setItemDelegate(style == ComboStyle::OwnerDrawFixed ? owner_draw_delegate_ : plain_delegate_);
  // A newly created field has no validator yet, so the limit must be put on again.
  ApplyMaxLength();
  update();
}

// Qt makes that call without going through the field's event filter, so the scope has to mark the
// key as the user's input here.
void ComboBox::keyPressEvent(QKeyEvent* event) {
  // The box hands typed keys to its text field directly.
  MaxLengthValidator::UserInput scope(LimitOf(lineEdit()), lineEdit());
  ControlOf<QComboBox>::keyPressEvent(event);
}

void ComboBox::inputMethodEvent(QInputMethodEvent* event) {
  MaxLengthValidator::UserInput scope(LimitOf(lineEdit()), lineEdit());
  ControlOf<QComboBox>::inputMethodEvent(event);
}

void ComboBox::SetMaxLength(int max_length) {
  max_length_ = std::max(0, max_length);
  ApplyMaxLength();
}

void ComboBox::ApplyMaxLength() {
  QLineEdit* edit = lineEdit();
  if (!edit) return;
  const QValidator* old = edit->validator();
  // The limit is fixed when a validator is made, so a change needs a new one. The old one is
  // deleted after the field has let go of it; a limit of 0 leaves the field without any.
  edit->setValidator(max_length_ > 0 ? new MaxLengthValidator(edit, max_length_) : nullptr);
  delete old;
}

void ComboBox::SetSorted(bool sorted) {
  sorted_ = sorted;
  if (!sorted) return;
  struct Entry {
    QString text;
    ItemObject* object;
  };
  // The entries are copied out with their objects because clear() drops both.
  std::vector<Entry> entries;
  for (int i = 0; i < count(); ++i) entries.push_back({itemText(i), GetItemObject(i)});
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return CompareTexts(a.text, b.text) < 0; });
  const QSignalBlocker blocker(this);
  const QString current = currentText();
  clear();
  for (const Entry& entry : entries) {
    addItem(entry.text);
    SetItemObject(count() - 1, entry.object);
  }
  setCurrentIndex(findText(current));
}

ItemObject* ComboBox::GetItemObject(int index) const {
  // An entry without an object has no value under this role, which converts to 0 and so to null.
  return reinterpret_cast<ItemObject*>(itemData(index, kObjectRole).value<quintptr>());
}

void ComboBox::SetItemObject(int index, ItemObject* object) {
  setItemData(index, QVariant::fromValue(reinterpret_cast<quintptr>(object)), kObjectRole);
}

int ComboBox::AddItem(const QString& text, ItemObject* object) {
  int index = count();
  if (sorted_) {
    // Passing over equal texts puts a new duplicate last among them, as the stable sort does:
    // "Apple" added to "apple", "pear" gets index 1.
    index = 0;
    while (index < count() && CompareTexts(itemText(index), text) <= 0) ++index;
  }
  InsertItem(index, text, object);
  return index;
}

void ComboBox::InsertItem(int index, const QString& text, ItemObject* object) {
  const QSignalBlocker blocker(this);
  const int current = currentIndex();
  insertItem(index, text);
  SetItemObject(index, object);
  // Qt selects the first entry added to an empty list; the designs' boxes
  // keep no selection until one is made.
  if (current < 0) setCurrentIndex(-1);
}

void ComboBox::DeleteItem(int index) {
  const QSignalBlocker blocker(this);
  // Asked before the removal, since Qt then moves the selection to a neighbouring entry; deleting
  // the selected entry shall leave none selected.
  const bool was_current = index == currentIndex();
  removeItem(index);
  if (was_current) setCurrentIndex(-1);
}

void ComboBox::ClearItems() {
  const QSignalBlocker blocker(this);
  clear();
}

int ComboBox::IndexOfItem(const QString& text) const {
  // Matches the whole text without regard to case; -1 when no entry has it.
  return findText(text, Qt::MatchFixedString);
}

void ComboBox::SetItemIndex(int index) {
  const QSignalBlocker blocker(this);
  setCurrentIndex(index);
}

void ComboBox::SetText(const QString& text) {
  const QSignalBlocker blocker(this);
  if (isEditable()) {
    setEditText(text);
  } else {
    // A fixed list can show only its entries, so an unknown text clears the selection.
    setCurrentIndex(IndexOfItem(text));
  }
}

int ComboBox::GetItemHeight() const {
  // Without a positive height set, the font decides: a font 15 pixels high gives entries of 17.
  return item_height_ > 0 ? item_height_ : QFontMetrics(font()).height() + 2;
}

void ComboBox::SetItemHeight(int height) {
  item_height_ = height;
  update();
}

void ComboBox::SetDroppedWidth(int width) {
  view()->setMinimumWidth(width);
}

Canvas& ComboBox::GetCanvas() {
  // Made anew so that it has the present font. The next call destroys it, so callers must not keep
  // the reference. It has no painter and serves for measuring.
  canvas_ = std::make_unique<PainterCanvas>(nullptr, font());
  canvas_->SetFont(GetFont());
  return *canvas_;
}

void ComboBox::PrepareCanvas(Canvas& canvas, OwnerDrawState state) const {
  // A copy, so the highlight colour does not stick to the control's own font.
  Font font = GetFont();
  if (state.selected) {
    canvas.SetBrushColor(clHighlight);
    font.SetColor(clHighlightText);
  } else {
    canvas.SetBrushColor(IsColorSet() ? GetColor() : clWindow);
  }
  canvas.SetFont(font);
}

void ComboBox::DrawItem(Canvas& canvas, int index, const QRect& rect, OwnerDrawState state) {
  // The closed box passes -1 when nothing is selected; it gets its background and the handler is
  // not called.
  if (index < 0) {
    canvas.FillRect(rect);
    return;
  }
  // A handler has to fill the background itself, as nothing is painted before it runs.
  if (on_draw_item_) {
    on_draw_item_(this, canvas, index, rect, state);
    return;
  }
  canvas.FillRect(rect);
  canvas.TextOut(rect.left() + 2, rect.top(), itemText(index));
}

void ComboBox::paintEvent(QPaintEvent* event) {
  if (style_ != ComboStyle::OwnerDrawFixed) {
    QComboBox::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The style draws the frame and the arrow; the entry itself comes from DrawItem below.
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  OwnerDrawState state;
  state.combo_box_edit = true;
  state.focused = hasFocus();
  // A closed box with the focus shows its entry in the highlight colours.
  state.selected = hasFocus();
  state.disabled = !isEnabled();
  PainterCanvas canvas(&painter, font());
  PrepareCanvas(canvas, state);
  painter.save();
  // Keeps a draw handler from painting over the frame and the arrow.
  painter.setClipRect(edit);
  DrawItem(canvas, currentIndex(), edit, state);
  painter.restore();
}

void ComboBox::showPopup() {
  // Runs before the list opens, so the handler can still fill or change the entries.
  if (on_drop_down_) on_drop_down_(this);
  QComboBox::showPopup();
}

void ComboBox::hidePopup() {
  QComboBox::hidePopup();
  if (on_close_up_) on_close_up_(this);
}

// Reached through activated, which Qt emits after changing the current index, so the handlers read
// the new choice.
void ComboBox::UserSelected() {
  Click();
  if (on_select_) {
    on_select_(this);
  } else if (on_change_) {
    on_change_(this);
  }
}

}  // namespace vcl
