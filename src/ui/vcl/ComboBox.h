#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <memory>

#include "ui/vcl/Canvas.h"
#include "ui/vcl/Control.h"

namespace vcl {

class PainterCanvas;

// An object a list entry carries besides its text (the combo box does not
// own it).
class ItemObject {
 public:
  virtual ~ItemObject() = default;
};

enum class ComboStyle { DropDown, DropDownList, OwnerDrawFixed };

struct OwnerDrawState {
  bool selected = false;
  bool focused = false;
  bool disabled = false;
  // The entry is drawn in the closed combo box, not in its list.
  bool combo_box_edit = false;
};

// Draws entry index into rect on the canvas; the canvas comes with the
// combo's font and colour (highlight colours when the entry is selected).
using DrawItemEvent =
    TClosure<void(QObject* control, Canvas& canvas, int index, const QRect& rect, OwnerDrawState state)>;

// A combo box: editable (DropDown), a fixed list (DropDownList), or a fixed
// list whose entries and closed box are drawn by OnDrawItem
// (OwnerDrawFixed). Entries carry an optional object; a Sorted box keeps
// them in case-insensitive order.
//
// Only the user's choices raise events: OnClick then OnSelect (or OnChange
// when there is no OnSelect handler) when the user picks an entry, OnChange
// when the user edits the text. Setting ItemIndex or Text from code raises
// nothing.
class ComboBox : public ControlOf<QComboBox> {
 public:
  explicit ComboBox(QWidget* parent = nullptr);
  ~ComboBox() override;

  ComboStyle GetStyle() const { return style_; }
  void SetStyle(ComboStyle style);
  bool GetSorted() const { return sorted_; }
  void SetSorted(bool sorted);

  int GetItemCount() const { return count(); }
  QString GetItem(int index) const { return itemText(index); }
  ItemObject* GetItemObject(int index) const;
  void SetItemObject(int index, ItemObject* object);
  // Adds an entry (at its sorted place in a Sorted box); returns its index.
  int AddItem(const QString& text, ItemObject* object = nullptr);
  void InsertItem(int index, const QString& text, ItemObject* object = nullptr);
  void DeleteItem(int index);
  void ClearItems();
  int IndexOfItem(const QString& text) const;

  int GetItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index);
  QString GetText() const { return currentText(); }
  void SetText(const QString& text);
  // The most characters the user can type into an editable box; 0 for no
  // limit. Text set by code or by picking an entry is not cut.
  int GetMaxLength() const { return max_length_; }
  void SetMaxLength(int max_length);
  int GetDropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int count) { setMaxVisibleItems(count); }
  // Height of one entry of an owner-drawn list.
  virtual int GetItemHeight() const;
  virtual void SetItemHeight(int height);
  void SetDroppedWidth(int width);
  // A canvas with the box's font, for measuring text outside drawing.
  Canvas& GetCanvas();

  const NotifyEvent& GetOnChange() const { return on_change_; }
  void SetOnChange(const NotifyEvent& handler) { on_change_ = handler; }
  const NotifyEvent& GetOnSelect() const { return on_select_; }
  void SetOnSelect(const NotifyEvent& handler) { on_select_ = handler; }
  const NotifyEvent& GetOnDropDown() const { return on_drop_down_; }
  void SetOnDropDown(const NotifyEvent& handler) { on_drop_down_ = handler; }
  const NotifyEvent& GetOnCloseUp() const { return on_close_up_; }
  void SetOnCloseUp(const NotifyEvent& handler) { on_close_up_ = handler; }
  const DrawItemEvent& GetOnDrawItem() const { return on_draw_item_; }
  void SetOnDrawItem(const DrawItemEvent& handler) { on_draw_item_ = handler; }

  // Draws one entry the owner-drawn way: OnDrawItem, or the text at the
  // left when there is no handler.
  void DrawItem(Canvas& canvas, int index, const QRect& rect, OwnerDrawState state);
  // Prepares a canvas for an entry: font, colours of the state.
  void PrepareCanvas(Canvas& canvas, OwnerDrawState state) const;

  void showPopup() override;
  void hidePopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  void UserSelected();
  void ApplyMaxLength();

  ComboStyle style_ = ComboStyle::DropDown;
  bool sorted_ = false;
  int item_height_ = 0;
  int max_length_ = 0;
  std::unique_ptr<PainterCanvas> canvas_;
  QAbstractItemDelegate* plain_delegate_ = nullptr;
  QAbstractItemDelegate* owner_draw_delegate_ = nullptr;
  QPointer<QLineEdit> watched_edit_;
  NotifyEvent on_change_;
  NotifyEvent on_select_;
  NotifyEvent on_drop_down_;
  NotifyEvent on_close_up_;
  DrawItemEvent on_draw_item_;
};

}  // namespace vcl
