#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRect>
#include <QResizeEvent>
#include <QString>
#include <QWidget>
#include <memory>
#include <utility>

#include "ui/vcl/Color.h"
#include "ui/vcl/DockInfo.h"
#include "ui/vcl/Events.h"
#include "ui/vcl/Font.h"
#include "ui/vcl/Screen.h"

namespace vcl {

class DockLayout;

// What every component of the designs carries besides its own properties.
class Component {
 public:
  virtual ~Component() = default;

  // A number free for the screen's own use.
  int GetTag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

 private:
  int tag_ = 0;
};

// The behaviour every control of the designs shares, over any QWidget:
// geometry in parent coordinates, docking, the control's own Visible and
// Enabled flags, colour and font, hint, cursor, and the single-handler
// events. Concrete controls derive from ControlOf<QtWidget> below.
//
// Visible and Enabled are the control's own flags: a control inside a hidden
// or disabled parent still reads Visible and Enabled true, and a control of a
// form that was never shown reads Visible true.
class Control : public Component {
 public:
  explicit Control(QWidget* self);
  ~Control() override;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  QWidget* GetWidget() const { return self_; }

  // The parent the control sits in; moving a control keeps its Visible flag
  // and docks it into the new parent after the controls already there.
  QWidget* GetParent() const;
  void SetParent(QWidget* parent);

  // Geometry in the parent's coordinates. Writing Top (or Left) of a
  // control docked to the top or bottom (left or right) moves it in the
  // docking order to where that position puts it; the parent re-docks at once.
  int GetLeft() const { return GetBoundsRect().left(); }
  int GetTop() const { return GetBoundsRect().top(); }
  int GetWidth() const { return GetBoundsRect().width(); }
  int GetHeight() const { return GetBoundsRect().height(); }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  virtual QRect GetBoundsRect() const;
  virtual void SetBounds(int left, int top, int width, int height);
  void SetBoundsRect(const QRect& rect) { SetBounds(rect.left(), rect.top(), rect.width(), rect.height()); }
  virtual int GetClientWidth() const;
  virtual int GetClientHeight() const;
  virtual void SetClientWidth(int width);
  virtual void SetClientHeight(int height);

  // Docking. Controls docked the same way are stacked inward from the edge in
  // the order they were put into the parent (the first top-docked control
  // is topmost, the first bottom-docked one lowest).
  Align GetAlign() const { return dock_.align; }
  virtual void SetAlign(Align align);
  const Anchors& GetAnchors() const { return dock_.anchors; }
  void SetAnchors(const Anchors& anchors);
  const SizeConstraints& GetConstraints() const { return dock_.constraints; }
  void SetConstraints(const SizeConstraints& constraints);
  // The rectangle the docked children share, inside the given client
  // rectangle: containers take off their bevels, caption or tabs.
  virtual QRect AdjustAlignRect(const QRect& client) const { return client; }
  // Docks the children again now (they are also re-docked whenever the
  // control is resized or a child changes).
  void Realign();

  bool GetVisible() const;
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool GetEnabled() const;
  // The one operation through which Enabled changes; controls that must act
  // on it override it.
  virtual void SetEnabled(bool enabled);

  TColor GetColor() const { return color_; }
  virtual void SetColor(TColor color);
  // Name, size and style as the widget has them (inherited from the parent
  // until set), and the colour last set.
  Font GetFont() const;
  virtual void SetFont(const Font& font);
  TColor GetFontColor() const { return font_color_; }
  void SetFontColor(TColor color);

  const QString& GetHint() const { return hint_; }
  void SetHint(const QString& hint);
  // Setting ShowHint stops following the parent's.
  bool GetShowHint() const { return show_hint_; }
  void SetShowHint(bool show);
  bool GetParentShowHint() const { return parent_show_hint_; }
  void SetParentShowHint(bool follow);
  // Whether the hint pops up: the own flag, or the first one up the parents
  // that does not follow its parent.
  bool HintShown() const;

  // Whether the control has the keyboard focus (a form: whether it is the
  // active window).
  bool Focused() const;
  // Gives the control the keyboard focus; a control of a window that is not
  // active gets it when the window is next activated.
  virtual void SetFocus();

  Cursor GetCursor() const { return cursor_; }
  void SetCursor(Cursor cursor);
  bool GetTabStop() const;
  virtual void SetTabStop(bool tab_stop);

  void BringToFront();
  void SendToBack();
  // Paints the control now, a grid's cells included.
  void Repaint();
  // Has the control, a grid's cells included, painted again when the
  // event loop next runs.
  void Invalidate();

  const NotifyEvent& GetOnClick() const { return on_click_; }
  void SetOnClick(const NotifyEvent& handler) { on_click_ = handler; }
  const MouseEvent& GetOnMouseDown() const { return on_mouse_down_; }
  void SetOnMouseDown(const MouseEvent& handler) { on_mouse_down_ = handler; }
  const KeyEvent& GetOnKeyDown() const { return on_key_down_; }
  void SetOnKeyDown(const KeyEvent& handler) { on_key_down_ = handler; }
  const KeyPressEvent& GetOnKeyPress() const { return on_key_press_; }
  void SetOnKeyPress(const KeyPressEvent& handler) { on_key_press_ = handler; }
  const KeyEvent& GetOnKeyUp() const { return on_key_up_; }
  void SetOnKeyUp(const KeyEvent& handler) { on_key_up_ = handler; }
  const NotifyEvent& GetOnResize() const { return on_resize_; }
  void SetOnResize(const NotifyEvent& handler) { on_resize_ = handler; }

  // Raises OnClick as a user click does.
  virtual void Click();

 protected:
  // Called by ControlOf from the widget's event handlers.
  void AttachToParent();
  void DetachFromParent();
  bool FilterHintEvent(QEvent* event) const;
  // Runs OnKeyDown and OnKeyPress; returns false when a handler swallowed
  // the key, and sets *replacement when OnKeyPress typed another character.
  bool FilterKeyPress(QKeyEvent* event, std::unique_ptr<QKeyEvent>* replacement);
  bool FilterKeyRelease(QKeyEvent* event);
  void HandleMousePress(QMouseEvent* event);
  void HandleMouseRelease(QMouseEvent* event);
  // Raises OnResize once per new size (resizes of hidden widgets reach Qt's
  // resize event only when they are shown; the layer reports them at once).
  void NotifyResized();
  // Controls without a click of their own (panels, labels, images...) click
  // on a left-button release over them after a press on them.
  void SetClickOnMouseRelease(bool on) { click_on_release_ = on; }
  bool ClaimsMouse() const { return click_on_release_ || static_cast<bool>(on_mouse_down_); }
  // Paints the control's Color (its background role, filled).
  virtual void ApplyColor();
  bool IsColorSet() const { return color_set_; }

 private:
  friend class DockLayout;

  DockLayout* ParentLayout() const;
  void ApplyConstraints();

  QWidget* self_;
  DockInfo dock_;
  TColor color_ = clBtnFace;
  bool color_set_ = false;
  TColor font_color_ = clWindowText;
  QString hint_;
  bool show_hint_ = false;
  bool parent_show_hint_ = true;
  Cursor cursor_ = Cursor::Default;
  bool click_on_release_ = false;
  bool pressed_inside_ = false;
  QSize reported_size_{-1, -1};
  NotifyEvent on_click_;
  MouseEvent on_mouse_down_;
  KeyEvent on_key_down_;
  KeyPressEvent on_key_press_;
  KeyEvent on_key_up_;
  NotifyEvent on_resize_;
};

// The control of a widget, or null when the widget is no control of the layer.
Control* AsControl(QWidget* widget);

// Qt holds back the resize event of a hidden widget until it is shown; the
// widgets that lay out their own parts in it (scroll areas, spin boxes) get
// it at once, so that their geometry holds headless as well.
void DeliverResize(QWidget* widget, const QSize& old_size);

// A concrete control: the Qt widget with the shared behaviour mixed in.
template <class Base>
class ControlOf : public Base, public Control {
 public:
  explicit ControlOf(QWidget* parent = nullptr) : Base(parent), Control(this) { AttachToParent(); }
  // Further arguments of the Qt widget's constructor (window flags).
  template <class... Args>
  ControlOf(QWidget* parent, Args&&... args) : Base(parent, std::forward<Args>(args)...), Control(this) {
    AttachToParent();
  }
  ~ControlOf() override { DetachFromParent(); }

 protected:
  bool event(QEvent* event) override {
    if (FilterHintEvent(event)) return true;
    return Base::event(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    std::unique_ptr<QKeyEvent> replacement;
    if (!FilterKeyPress(event, &replacement)) return;
    Base::keyPressEvent(replacement ? replacement.get() : event);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    if (!FilterKeyRelease(event)) return;
    Base::keyReleaseEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    HandleMousePress(event);
    Base::mousePressEvent(event);
    // A control that clicks or reports presses keeps the press (and so the
    // release) instead of letting it pass to its parent.
    if (ClaimsMouse()) event->accept();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    Base::mouseReleaseEvent(event);
    HandleMouseRelease(event);
  }
  void resizeEvent(QResizeEvent* event) override {
    Base::resizeEvent(event);
    Realign();
    NotifyResized();
  }
};

}  // namespace vcl
