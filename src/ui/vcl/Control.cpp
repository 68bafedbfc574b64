/*
 * Gives a Qt widget, self_, the bounds, docking, colours, hints and input events that the controls
 * share. Changes of bounds, alignment or visibility go to the widget first and then to the
 * parent's DockLayout (ParentLayout), which realigns; Realign instead runs the layout the control
 * has for its own children. The Filter and Handle methods take Qt's events and pass them to the
 * handlers. A key filter returns false when a handler has used up the key.
 */
#include "ui/vcl/Control.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QCursor>
#include <QPalette>
#include <algorithm>

#include "ui/vcl/CursorShape.h"
#include "ui/vcl/DockLayout.h"

namespace vcl {
namespace {

// The widget a scroll area (a grid) paints its contents in: a child of its
// own, which painting the area itself does not paint again. Null for any
// other control.
QWidget* ContentsOf(QWidget* control) {
  auto* area = qobject_cast<QAbstractScrollArea*>(control);
  return area ? area->viewport() : nullptr;
}

}  // namespace

Control* AsControl(QWidget* widget) {
  // Null for a null pointer and for a plain Qt widget that is no Control, so callers must check.
  return dynamic_cast<Control*>(widget);
}

void DeliverResize(QWidget* widget, const QSize& old_size) {
  // Qt holds back the resize event of a widget that is not visible until it is shown. Sending it
  // here lets code that relies on the new size work before that; a visible widget has already had
  // its event.
  if (widget->isVisible() || widget->size() == old_size) return;
  QResizeEvent event(widget->size(), old_size);
  QCoreApplication::sendEvent(widget, &event);
}

Control::Control(QWidget* self) : self_(self) {}

Control::~Control() = default;

DockLayout* Control::ParentLayout() const {
  QWidget* parent = self_->parentWidget();
  // A window is not docked, even when it has a parent widget that owns it.
  return (parent && !self_->isWindow()) ? DockLayout::Of(parent) : nullptr;
}

void Control::AttachToParent() {
  QWidget* parent = self_->parentWidget();
  if (!parent || self_->isWindow()) return;
  if (DockLayout* layout = DockLayout::Ensure(parent)) layout->AddEntry(self_, this);
  // A control is visible unless hidden; Qt leaves children added to a shown
  // parent hidden until they are shown.
  const bool explicitly_hidden = self_->isHidden() && self_->testAttribute(Qt::WA_WState_ExplicitShowHide);
  // isHidden() is also true for a new child that has not been shown yet; only together with the
  // explicit mark does it mean that code hid the control.
  if (parent->isVisible() && !explicitly_hidden) self_->show();
  if (DockLayout* layout = ParentLayout()) layout->Realign();
}

void Control::DetachFromParent() {
  if (DockLayout* layout = ParentLayout()) layout->RemoveWidget(self_);
}

QWidget* Control::GetParent() const {
  return self_->isWindow() ? nullptr : self_->parentWidget();
}

void Control::SetParent(QWidget* parent) {
  if (parent == GetParent()) return;
  // Both this and the old layout must be read before setParent: Qt hides a widget on a change of
  // parent, and ParentLayout would then look at the new parent.
  const bool visible = GetVisible();
  DockLayout* old_layout = ParentLayout();
  if (old_layout) old_layout->RemoveWidget(self_);
  self_->setParent(parent);
  // An explicit hide, so that AttachToParent does not show the control.
  if (!visible) self_->hide();
  AttachToParent();
  // A control left without a parent is not shown, as it would appear as a window of its own.
  if (visible && parent) self_->setVisible(true);
  // Lets the former siblings take up the space that was left.
  if (old_layout) old_layout->Realign();
  if (DockLayout* layout = ParentLayout()) layout->Realign();
}

QRect Control::GetBoundsRect() const {
  // The frame counts for a window, matching what SetBounds takes.
  return self_->isWindow() ? self_->frameGeometry() : self_->geometry();
}

// This setter and the three below change one value and pass on the other three as they are, so
// each goes through SetBounds with its clamping, docking and notification.
void Control::SetLeft(int left) {
  SetBounds(left, GetTop(), GetWidth(), GetHeight());
}
void Control::SetTop(int top) {
  SetBounds(GetLeft(), top, GetWidth(), GetHeight());
}
void Control::SetWidth(int width) {
  SetBounds(GetLeft(), GetTop(), width, GetHeight());
}
void Control::SetHeight(int height) {
  SetBounds(GetLeft(), GetTop(), GetWidth(), height);
}

void Control::SetBounds(int left, int top, int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (self_->isWindow()) {
    // Width and height of a window include its frame, where the platform has one.
    const QRect frame = self_->frameGeometry();
    const QRect client = self_->geometry();
    self_->move(left, top);
    // The frame's share is taken off: with a frame of 816 x 639 around a client area of 800 x 600,
    // asking for 1016 x 739 resizes the client area to 1000 x 700.
    self_->resize(std::max(0, width - (frame.width() - client.width())),
                  std::max(0, height - (frame.height() - client.height())));
    Realign();
    NotifyResized();
    return;
  }
  // Kept from before the change, to tell whether the size and the docked position really differ.
  const QRect old = self_->geometry();
  const QRect requested(left, top, width, height);
  self_->setGeometry(requested);
  DeliverResize(self_, old.size());
  if (DockLayout* layout = ParentLayout()) {
    const Align align = dock_.align;
    // The layout places an aligned control, so a position written across its edge is a wish for
    // another place in the order. For a Top control at 40, writing top 0 calls Reorder, while
    // writing 40 again or only another left does not.
    const bool top_written = (align == Align::Top || align == Align::Bottom) && top != old.top();
    const bool left_written = (align == Align::Left || align == Align::Right) && left != old.left();
    if (top_written || left_written) layout->Reorder(self_, requested);
    if (align == Align::None) layout->RecordOrigin(self_);
    layout->Realign();
  }
  // The children are laid out before the resize handler runs, so it finds them in place.
  Realign();
  NotifyResized();
}

int Control::GetClientWidth() const {
  return self_->width();
}

int Control::GetClientHeight() const {
  const DockLayout* layout = DockLayout::Of(self_);
  // The menu bar lies inside the widget but does not count as client area; SetClientHeight adds it
  // back. With a menu 20 high, a client height of 300 means a widget height of 320.
  return self_->height() - (layout ? layout->MenuBarHeight() : 0);
}

void Control::SetClientWidth(int width) {
  if (self_->isWindow()) {
    self_->resize(std::max(0, width), self_->height());
    Realign();
    NotifyResized();
  } else {
    SetWidth(width);
  }
}

void Control::SetClientHeight(int height) {
  const DockLayout* layout = DockLayout::Of(self_);
  const int menu = layout ? layout->MenuBarHeight() : 0;
  // A window is resized directly because SetHeight would count its frame as part of the height.
  if (self_->isWindow()) {
    self_->resize(self_->width(), std::max(0, height) + menu);
    Realign();
    NotifyResized();
  } else {
    SetHeight(height + menu);
  }
}

void Control::SetAlign(Align align) {
  if (align == dock_.align) return;
  dock_.align = align;
  if (DockLayout* layout = ParentLayout()) {
    if (align == Align::None) layout->RecordOrigin(self_);
    layout->Realign();
  }
}

void Control::SetAnchors(const Anchors& anchors) {
  dock_.anchors = anchors;
  if (DockLayout* layout = ParentLayout()) layout->RecordOrigin(self_);
}

void Control::SetConstraints(const SizeConstraints& constraints) {
  dock_.constraints = constraints;
  // Qt fits the widget's size to the new limits at once, so both the parent's layout and the
  // control's own run afterwards.
  ApplyConstraints();
  if (DockLayout* layout = ParentLayout()) layout->Realign();
  Realign();
}

void Control::ApplyConstraints() {
  const SizeConstraints& c = dock_.constraints;
  self_->setMinimumSize(c.min_width, c.min_height);
  // A maximum of 0 stands for no limit, which Qt expresses as QWIDGETSIZE_MAX.
  self_->setMaximumSize(c.max_width > 0 ? c.max_width : QWIDGETSIZE_MAX,
                        c.max_height > 0 ? c.max_height : QWIDGETSIZE_MAX);
}

void Control::Realign() {
  if (DockLayout* layout = DockLayout::Of(self_)) layout->Realign();
}

bool Control::GetVisible() const {
  // Tells the control's own setting: one on a parent not yet shown still counts as visible, where
  // isVisible() would say no.
  return !self_->isHidden();
}

void Control::SetVisible(bool visible) {
  // Equal values are skipped only once visibility was set explicitly. The first call must reach Qt
  // even without a change, as it leaves the mark that AttachToParent reads.
  if (visible == GetVisible() && self_->testAttribute(Qt::WA_WState_ExplicitShowHide)) return;
  self_->setVisible(visible);
  if (DockLayout* layout = ParentLayout()) layout->Realign();
}

bool Control::GetEnabled() const {
  // The control's own setting; being disabled through a parent does not count.
  return !self_->testAttribute(Qt::WA_ForceDisabled);
}

void Control::SetEnabled(bool enabled) {
  self_->setEnabled(enabled);
}

void Control::SetColor(TColor color) {
  color_ = color;
  color_set_ = true;
  ApplyColor();
}

void Control::ApplyColor() {
  QPalette palette = self_->palette();
  palette.setColor(self_->backgroundRole(), ToQColor(color_));
  self_->setPalette(palette);
  // Without this, Qt does not fill a plain child widget with its palette's background.
  self_->setAutoFillBackground(true);
}

Font Control::GetFont() const {
  return Font::FromQFont(self_->font(), GetFontColor());
}

void Control::SetFont(const Font& font) {
  self_->setFont(font.ToQFont(self_->font()));
  SetFontColor(font.GetColor());
}

void Control::SetFontColor(TColor color) {
  font_color_ = color;
  QPalette palette = self_->palette();
  const QColor qcolor = ToQColor(color);
  // The Disabled group is left alone, so a disabled control keeps its greyed text. The three roles
  // cover the different ones widgets draw their text with.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, qcolor);
    palette.setColor(group, QPalette::Text, qcolor);
    palette.setColor(group, QPalette::ButtonText, qcolor);
  }
  self_->setPalette(palette);
}

void Control::SetHint(const QString& hint) {
  hint_ = hint;
  // The tool tip is set even when hints are off; FilterHintEvent decides when it would appear.
  self_->setToolTip(hint);
}

void Control::SetShowHint(bool show) {
  show_hint_ = show;
  // A value of its own ends following the parent.
  parent_show_hint_ = false;
}

void Control::SetParentShowHint(bool follow) {
  parent_show_hint_ = follow;
}

// Climbs until a control does not follow its parent and takes that one's setting. A button and its
// panel that both follow give the setting of the form around them.
bool Control::HintShown() const {
  const Control* control = this;
  while (control) {
    if (!control->parent_show_hint_) return control->show_hint_;
    QWidget* parent = control->self_->isWindow() ? nullptr : control->self_->parentWidget();
    control = nullptr;
    // Plain Qt widgets in between have no setting and are passed over. The climb ends at a window,
    // and if that one follows too, the answer is false.
    while (parent && !control) {
      control = AsControl(parent);
      parent = parent->isWindow() ? nullptr : parent->parentWidget();
    }
  }
  return false;
}

bool Control::FilterHintEvent(QEvent* event) const {
  if (event->type() != QEvent::ToolTip || HintShown()) return false;
  // Qt offers an ignored tool tip event to the parent widget, which may show its own hint.
  event->ignore();
  return true;
}

bool Control::Focused() const {
  return self_->isWindow() ? self_->isActiveWindow() : self_->hasFocus();
}

void Control::SetFocus() {
  self_->setFocus(Qt::OtherFocusReason);
}

void Control::SetCursor(Cursor cursor) {
  cursor_ = cursor;
  if (cursor == Cursor::Default) {
    self_->unsetCursor();
  } else {
    self_->setCursor(QCursor(ToQtCursorShape(cursor)));
  }
}

bool Control::GetTabStop() const {
  return (self_->focusPolicy() & Qt::TabFocus) != 0;
}

void Control::SetTabStop(bool tab_stop) {
  const int policy = self_->focusPolicy();
  // Only the Tab bit changes, so a control that takes the focus by click keeps doing so.
  self_->setFocusPolicy(static_cast<Qt::FocusPolicy>(tab_stop ? (policy | Qt::TabFocus) : (policy & ~Qt::TabFocus)));
}

void Control::BringToFront() {
  self_->raise();
}
void Control::SendToBack() {
  self_->lower();
}
void Control::Repaint() {
  self_->repaint();
  if (QWidget* contents = ContentsOf(self_)) contents->repaint();
}
void Control::Invalidate() {
  self_->update();
  if (QWidget* contents = ContentsOf(self_)) contents->update();
}

void Control::Click() {
  if (on_click_) on_click_(self_);
}

// OnKeyDown comes first, then OnKeyPress with the typed character. A handler that sets the key to
// 0 uses it up: the event is accepted, and after OnKeyDown the second handler is not called. When
// a replacement is filled in, it carries the changed character in place of the event's own text.
bool Control::FilterKeyPress(QKeyEvent* event, std::unique_ptr<QKeyEvent>* replacement) {
  if (on_key_down_) {
    int key = VirtualKeyFromQt(*event);
    // 0 also means that the key has no code, so the handler is left out and a 0 after the call can
    // only come from it.
    if (key != 0) {
      on_key_down_(self_, key, ShiftStateFrom(event->modifiers()));
      if (key == 0) {
        event->accept();
        return false;
      }
    }
  }
  if (on_key_press_) {
    const char typed = KeyPressCharFromQt(*event);
    if (typed != 0) {
      char key = typed;
      on_key_press_(self_, key);
      if (key == 0) {
        event->accept();
        return false;
      }
      if (key != typed) {
        // char may be signed; the cast keeps 0xE9 as U+00E9 instead of extending its sign. If a
        // handler turns "," into ".", the new event has the text "." but the old key code.
        const QString text(QChar(static_cast<unsigned char>(key)));
        *replacement = std::make_unique<QKeyEvent>(event->type(), event->key(), event->modifiers(), text);
      }
    }
  }
  return true;
}

bool Control::FilterKeyRelease(QKeyEvent* event) {
  if (!on_key_up_) return true;
  int key = VirtualKeyFromQt(*event);
  if (key == 0) return true;
  on_key_up_(self_, key, ShiftStateFrom(event->modifiers()));
  // Only a 0 counts here; another code set by the handler has no effect.
  if (key != 0) return true;
  event->accept();
  return false;
}

void Control::HandleMousePress(QMouseEvent* event) {
  // Noted before the handler is checked, because a click needs it even without OnMouseDown.
  pressed_inside_ = event->button() == Qt::LeftButton;
  if (!on_mouse_down_) return;
  MouseButton button = MouseButton::Left;
  if (event->button() == Qt::RightButton) button = MouseButton::Right;
  if (event->button() == Qt::MiddleButton) button = MouseButton::Middle;
  const QPoint pos = event->position().toPoint();
  on_mouse_down_(self_, button, ShiftStateFrom(event->modifiers(), event->buttons()), pos.x(), pos.y());
}

void Control::HandleMouseRelease(QMouseEvent* event) {
  const bool was_pressed = pressed_inside_;
  // Cleared before Click(), whose handler may run long or open a dialog. A click needs the left
  // button pressed on the control and released within its area.
  pressed_inside_ = false;
  if (click_on_release_ && was_pressed && event->button() == Qt::LeftButton &&
      self_->rect().contains(event->position().toPoint())) {
    Click();
  }
}

void Control::NotifyResized() {
  // Compares with the size last reported, so several paths leading here raise one event for a
  // change.
  if (self_->size() == reported_size_) return;
  // Stored before the call, so a handler that sets the same size again does not call itself.
  reported_size_ = self_->size();
  if (on_resize_) on_resize_(self_);
}

}  // namespace vcl
