/*
 * Runs a top-level window: its menu bar, focus, key handling and closing. ShowModal nests an event
 * loop, which SetModalResult, closeEvent or the destructor ends; the stored modal result tells it
 * whether to go on waiting. Keys come in through the native window's event filter while key
 * preview is on, otherwise through the key events that the controls left unhandled. What needs the
 * native window or the final menu height is done again each time the form is shown.
 */
#include "ui/vcl/Form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMenuBar>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>
#include <stdexcept>

#include "ui/vcl/Application.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/DockLayout.h"
#include "ui/vcl/MainMenu.h"

namespace vcl {

// A form passed in is its own window and comes back itself; a widget in a top-level window that is
// no Form gives null.
Form* ParentForm(QWidget* widget) {
  return widget ? dynamic_cast<Form*>(widget->window()) : nullptr;
}

Form::Form(QWidget* owner) : ControlOf<QWidget>(owner, Qt::Window) {
  // SetMenu and MenuBarChanged use this layout without a null check, so it has to exist from the
  // start.
  DockLayout::Ensure(this);
  SetColor(clBtnFace);
  SetParentShowHint(false);
}

Form::~Form() {
  // A form deleted during its modal run ends the loop; ShowModal then finds its guard pointer null
  // and touches no member.
  if (modal_loop_) modal_loop_->quit();
}

QWidget* Form::GetActiveControl() const {
  QWidget* focus = focusWidget();
  // Focus on the form itself or inside an owned window does not count as a control of this form.
  if (!focus || focus == this || focus->window() != this) return nullptr;
  // The part of a control that holds the focus (a spin edit's text field)
  // stands for the control.
  for (QWidget* w = focus; w && w != this; w = w->parentWidget()) {
    if (AsControl(w)) return w;
  }
  return focus;
}

void Form::SetActiveControl(QWidget* control) {
  // Null leaves the focus where it is; a widget that is no Control takes it directly from Qt.
  if (Control* c = control ? AsControl(control) : nullptr) {
    c->SetFocus();
  } else if (control) {
    control->setFocus(Qt::OtherFocusReason);
  }
}

void Form::SetEnabled(bool enabled) {
  Control::SetEnabled(enabled);
  if (enabled) return;
  // Qt disables a widget's child windows with it; an owned form that was
  // not disabled itself is enabled again.
  for (Form* owned : findChildren<Form*>(Qt::FindDirectChildrenOnly)) {
    // WA_ForceDisabled marks a widget disabled by its own call, not through its parent.
    if (!owned->testAttribute(Qt::WA_ForceDisabled)) owned->setEnabled(true);
  }
}

void Form::SetStayOnTop(bool stay_on_top) {
  stay_on_top_ = stay_on_top;
  // Must be read before the flag changes, since afterwards the form already counts as hidden.
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, stay_on_top);
  if (shown) show();  // changing the flags hides a shown window
}

void Form::SetKeyPreview(bool preview) {
  key_preview_ = preview;
  WatchWindowKeys();
}

// Before the native window exists this does nothing, so showEvent calls it again. Installing the
// same filter twice does not make it run twice.
void Form::WatchWindowKeys() {
  // Keys reach the window once, before they are handed to the focused
  // control and passed up its parents.
  if (QWindow* window = windowHandle()) window->installEventFilter(this);
}

void Form::SetMenu(MainMenu* menu) {
  menu_ = menu;
  DockLayout::Of(this)->setMenuBar(menu ? menu->GetMenuBar() : nullptr);
  MenuBarChanged();
}

// With a 400 pixel high window and no bar, a 20 pixel bar makes the height 420; if the bar grows
// to 25, the client part is 420 - 20 = 400 and the height becomes 425. An unchanged bar height
// returns early, so repeated calls do not add up.
void Form::MenuBarChanged() {
  // The menu bar takes room above the client area, which keeps its size.
  const int now = DockLayout::Of(this)->MenuBarHeight();
  if (now == menu_height_) return;
  const int client_height = height() - menu_height_;
  menu_height_ = now;
  resize(width(), client_height + now);
  Realign();
  NotifyResized();
}

void Form::SetVisible(bool visible) {
  if (visible && !GetVisible() && position_ == FormPosition::ScreenCenter) {
    create();  // the frame is known only once the window exists
    const QRect area = Screen::WorkArea();
    const QRect frame = GetBoundsRect();
    // An 800 by 600 frame in a 1920 by 1040 area at the origin goes to 560, 220.
    move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
  }
  setVisible(visible);
}

void Form::KeepWithinScreen() {
  const QRect frame = GetBoundsRect();
  const QRect area = Screen::WorkAreaAt(frame);
  // QRect::right() is the last pixel inside, hence the + 1. A 600 wide frame at 1500 in an area
  // from 0 to 1919 moves to 1920 - 600 = 1320. The outer max wins when the frame is wider than the
  // area.
  const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  if (left != frame.left() || top != frame.top()) move(left, top);
}

void Form::showEvent(QShowEvent* event) {
  ControlOf<QWidget>::showEvent(event);
  MenuBarChanged();
  WatchWindowKeys();
  Realign();
  // Spontaneous show events come from the window system, such as a restore after minimising, and
  // do not raise OnShow.
  if (!event->spontaneous() && on_show_) on_show_(this);
}

ModalResult Form::ShowModal() {
  if (modal_ || isVisible()) throw std::runtime_error("Cannot make a visible window modal");
  // A program that is ending waits for no answer.
  if (const Application* app = Application::Instance(); app && app->GetTerminated()) return ModalResult::Cancel;
  // Handlers run inside the loop may delete the form, so this is checked before members are used
  // again.
  QPointer<Form> alive(this);
  modal_ = true;
  modal_result_ = ModalResult::None;
  // Qt applies a change of modality only to a hidden window, so this comes before showing and the
  // reset comes after hide().
  setWindowModality(Qt::ApplicationModal);
  SetVisible(true);
  QEventLoop loop;
  modal_loop_ = &loop;
  while (alive) {
    // OnShow may already have set a result while no loop existed to quit; the wait is then
    // skipped.
    if (modal_result_ == ModalResult::None) loop.exec(QEventLoop::DialogExec);
    if (!alive) break;
    if (modal_result_ == ModalResult::None) {
      // The loop was ended from outside (the application quits).
      modal_result_ = ModalResult::Cancel;
      break;
    }
    CloseModal();
    // CloseModal puts the result back to None when the close is refused, and the loop waits for a
    // new answer.
    if (modal_result_ != ModalResult::None) break;
  }
  if (!alive) return ModalResult::Cancel;
  modal_loop_ = nullptr;
  hide();
  setWindowModality(Qt::NonModal);
  modal_ = false;
  return modal_result_;
}

// Every action but None ends the modal run, Minimize included, and ShowModal then hides the form.
// Free only schedules the deletion, so ShowModal can still read the result.
void Form::CloseModal() {
  CloseAction action = CloseAction::None;
  if (CloseQuery()) {
    action = CloseAction::Hide;
    if (on_close_) on_close_(this, action);
  }
  if (action == CloseAction::None) modal_result_ = ModalResult::None;
  if (action == CloseAction::Free) deleteLater();
}

void Form::SetModalResult(ModalResult result) {
  modal_result_ = result;
  if (modal_ && result != ModalResult::None && modal_loop_) modal_loop_->quit();
}

bool Form::CloseQuery() {
  bool can_close = true;
  if (on_close_query_) on_close_query_(this, can_close);
  return can_close;
}

void Form::Close() {
  close();
}

void Form::closeEvent(QCloseEvent* event) {
  // Ignored first, so each early return below keeps the window open.
  event->ignore();
  if (modal_) {
    // Only ends the wait; ShowModal then asks the close handlers through CloseModal, which would
    // otherwise be asked twice.
    SetModalResult(ModalResult::Cancel);
    return;
  }
  if (!CloseQuery()) return;
  CloseAction action = CloseAction::Hide;
  if (on_close_) on_close_(this, action);
  switch (action) {
    case CloseAction::None:
      return;
    case CloseAction::Minimize:
      showMinimized();
      return;
    case CloseAction::Free:
      // Deferred, because Qt is still delivering this event to the form.
      deleteLater();
      event->accept();
      return;
    case CloseAction::Hide:
      event->accept();
      return;
  }
}

Button* Form::FindButton(bool default_button) const {
  const QList<Button*> buttons = findChildren<Button*>();
  for (Button* button : buttons) {
    // The search also descends into owned forms, whose buttons are skipped here. Visibility and
    // enabling are judged relative to the form, so its own state does not matter.
    if (button->window() != this || !button->isVisibleTo(this) || !button->isEnabledTo(this)) continue;
    if (default_button ? button->GetDefault() : button->GetCancel()) return button;
  }
  return nullptr;
}

void Form::keyPressEvent(QKeyEvent* event) {
  // With key preview on, eventFilter has already run the filter for this key.
  if (!key_preview_) {
    std::unique_ptr<QKeyEvent> replacement;
    if (!FilterKeyPress(event, &replacement)) return;
  }
  // The Enter key of the keypad carries KeypadModifier, which must not count as a modifier;
  // Shift+Enter is not plain.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    if (Button* button = FindButton(true)) {
      button->Click();
      return;
    }
  }
  if (plain && event->key() == Qt::Key_Escape) {
    if (Button* button = FindButton(false)) {
      button->Click();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

void Form::keyReleaseEvent(QKeyEvent* event) {
  if (!key_preview_ && !FilterKeyRelease(event)) return;
  QWidget::keyReleaseEvent(event);
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
  const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
  // While a replacement is being forwarded it passes through here untouched, so it is not filtered
  // a second time.
  if (!key || !key_preview_ || forwarding_key_ || watched != windowHandle()) return false;
  auto* key_event = static_cast<QKeyEvent*>(event);
  // The filter returns true to let a key go on, while an event filter returns true to stop it.
  if (event->type() == QEvent::KeyRelease) return !FilterKeyRelease(key_event);
  std::unique_ptr<QKeyEvent> replacement;
  if (!FilterKeyPress(key_event, &replacement)) return true;
  if (!replacement) return false;
  forwarding_key_ = true;
  // Delivered before the call returns, so the replacement may be destroyed afterwards; returning
  // true then stops the original key.
  QCoreApplication::sendEvent(watched, replacement.get());
  forwarding_key_ = false;
  return true;
}

}  // namespace vcl
