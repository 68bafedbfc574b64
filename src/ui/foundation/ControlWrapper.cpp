/*
 * Binds one QObject by trying it against each supported kind up front, so later calls only test
 * which typed pointers are set. Those that are set refer to the same object, and one object can
 * match two kinds, such as a masked edit. Clicks go through a relay stored in a property of the
 * widget itself, so a closure stays in force after the wrapper is bound elsewhere or destroyed.
 * The delayed close, in contrast, belongs to the wrapper and ends when it is rebound.
 */
#include "ui/foundation/ControlWrapper.h"

#include <qcustomplot.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVariant>

#include "ui/foundation/ControlKinds.h"
#include "ui/foundation/EngineText.h"

namespace {

// The property of a widget that holds its click relay.
constexpr const char* kClickRelayProperty = "vexoClickRelay";

// Calls a widget's click closure. Buttons report their own clicks and combo
// boxes their choices; other widgets count a left-button press and release
// on the widget itself (not on a child widget) as a click. The relay is not
// a child of the widget, so it never shows among the widget's controls; it
// goes with the widget.
class ClickRelay final : public QObject {
 public:
  // Finds the widget's relay or makes it on first use, so setting a closure again never connects
  // the widget twice. ClickRelay has no Q_OBJECT of its own, hence dynamic_cast; an unset property
  // yields null and leads to the creation below.
  static ClickRelay* Of(QWidget* widget) {
    if (auto* relay = dynamic_cast<ClickRelay*>(widget->property(kClickRelayProperty).value<QObject*>())) return relay;
    auto* relay = new ClickRelay(widget);
    widget->setProperty(kClickRelayProperty, QVariant::fromValue<QObject*>(relay));
    QObject::connect(widget, &QObject::destroyed, [relay] { delete relay; });
    return relay;
  }

  void SetClosure(const TNotifyEvent& closure) { closure_ = closure; }

 protected:
  // Handles both the widget and a spin edit's text field, so positions are tested against
  // whichever of them received the event.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != widget_ && (!text_field_ || watched != text_field_)) return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QPoint pos = mouse->position().toPoint();
    auto* target = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonPress) {
      pressed_ = target->childAt(pos) == nullptr;
    } else {
      // A release outside the widget cancels the click: on one 80 pixels wide, x = 79 counts and x
      // = 85 does not. A double-click's second press arrives as another event type, so its release
      // finds pressed_ false and the closure runs once.
      const bool click = pressed_ && target->rect().contains(pos);
      pressed_ = false;
      // Comes after the reset of pressed_, because the closure may delete this relay; no member
      // may be used from here on.
      if (click) Fire();
    }
    return false;  // the widget keeps its own handling
  }

 private:
  // Chooses one click source per widget. Using a button's own signal also covers presses from the
  // keyboard, and activated reports a user's choice but not an index set by the program.
  explicit ClickRelay(QWidget* widget) : widget_(widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      connect(button, &QAbstractButton::clicked, this, &ClickRelay::Fire);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      connect(combo, &QComboBox::activated, this, &ClickRelay::Fire);
    } else {
      widget->installEventFilter(this);
      // A click in a spin edit's text field is a click on the spin edit.
      if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        text_field_ = spin->findChild<QLineEdit*>();
        if (text_field_) text_field_->installEventFilter(this);
      }
    }
  }

  void Fire() {
    // The closure may delete the widget (and with it this relay).
    const TNotifyEvent closure = closure_;
    // The receiver gets a void* made from a QObject*, so it must cast back to QObject* first and
    // not straight to QWidget*.
    if (closure) closure(static_cast<void*>(static_cast<QObject*>(widget_.data())));
  }

  QPointer<QWidget> widget_;
  QPointer<QLineEdit> text_field_;
  TNotifyEvent closure_;
  // True between a left press on the widget's own surface and the next left release.
  bool pressed_ = false;
};

// A child widget does not paint its Window colour by itself, so the palette change needs auto-fill
// to show.
void SetBackground(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// Entry fields and item views paint their interior with the Base role, so no auto-fill is needed
// here.
void SetField(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, color);
  widget->setPalette(palette);
}

}  // namespace

TVCLControlWrapper::TVCLControlWrapper() = default;

TVCLControlWrapper::TVCLControlWrapper(QObject* control) {
  SetControl(control);
}

TVCLControlWrapper::~TVCLControlWrapper() = default;

void TVCLControlWrapper::Clear() {
  control_ = nullptr;
  button_ = nullptr;
  speed_button_ = nullptr;
  check_box_ = nullptr;
  panel_ = nullptr;
  label_ = nullptr;
  group_box_ = nullptr;
  spin_edit_ = nullptr;
  combo_box_ = nullptr;
  mask_edit_ = nullptr;
  draw_grid_ = nullptr;
  edit_ = nullptr;
  chart_ = nullptr;
  form_ = nullptr;
  // Dropping the timer also cancels a close still pending for the former form.
  close_timer_.reset();
}

// The kind is settled here once: an input mask added later, or a widget that becomes a window
// later, is noticed only when the control is set again.
void TVCLControlWrapper::SetControl(QObject* control) {
  Clear();
  control_ = control;
  if (!control) return;
  button_ = qobject_cast<QPushButton*>(control);
  speed_button_ = qobject_cast<QToolButton*>(control);
  check_box_ = qobject_cast<QCheckBox*>(control);
  if (vexo::IsPanel(control)) panel_ = static_cast<QFrame*>(control);
  label_ = qobject_cast<QLabel*>(control);
  group_box_ = qobject_cast<QGroupBox*>(control);
  spin_edit_ = qobject_cast<QAbstractSpinBox*>(control);
  combo_box_ = qobject_cast<QComboBox*>(control);
  edit_ = qobject_cast<QLineEdit*>(control);
  if (edit_ && !edit_->inputMask().isEmpty()) mask_edit_ = edit_;
  draw_grid_ = qobject_cast<QAbstractItemView*>(control);
  chart_ = qobject_cast<QCustomPlot*>(control);
  auto* widget = qobject_cast<QWidget*>(control);
  if (widget && widget->isWindow()) form_ = widget;
}

void TVCLControlWrapper::SetColor(const QColor& color) {
  if (check_box_) SetBackground(check_box_, color);
  if (panel_) SetBackground(panel_, color);
  if (label_) SetBackground(label_, color);
  if (group_box_) SetBackground(group_box_, color);
  if (spin_edit_) SetField(spin_edit_, color);
  if (combo_box_) SetField(combo_box_, color);
  if (mask_edit_) SetField(mask_edit_, color);
  if (draw_grid_) SetField(draw_grid_, color);
  if (edit_) SetField(edit_, color);
  if (chart_) {
    // The plot paints its own background brush; the palette is set as well because GetColor reads
    // the chart's colour from there.
    chart_->setBackground(QBrush(color));
    SetBackground(chart_, color);
    // A queued replot waits for the event loop, so several changes in a row cost one redraw.
    chart_->replot(QCustomPlot::rpQueuedReplot);
  }
  if (form_) SetBackground(form_, color);
}

QColor TVCLControlWrapper::GetColor() const {
  const auto background = [](const QWidget* w) { return w->palette().color(QPalette::Window); };
  const auto field = [](const QWidget* w) { return w->palette().color(QPalette::Base); };
  if (check_box_) return background(check_box_);
  if (panel_) return background(panel_);
  if (label_) return background(label_);
  if (group_box_) return background(group_box_);
  if (spin_edit_) return field(spin_edit_);
  if (combo_box_) return field(combo_box_);
  if (mask_edit_) return field(mask_edit_);
  if (draw_grid_) return field(draw_grid_);
  if (edit_) return field(edit_);
  if (chart_) return background(chart_);
  if (form_) return background(form_);
  return QApplication::palette().color(QPalette::Button);  // the button face
}

void TVCLControlWrapper::SetCaption(const std::string& caption) {
  const QString text = vexo::ToQString(caption);
  if (button_) button_->setText(text);
  if (speed_button_) speed_button_->setText(text);
  if (check_box_) check_box_->setText(text);
  // Setting an undeclared property would only attach a dynamic one that nothing draws, so the
  // panel must declare "text".
  if (panel_ && panel_->metaObject()->indexOfProperty("text") >= 0) panel_->setProperty("text", text);
  if (label_) label_->setText(text);
  if (group_box_) group_box_->setTitle(text);
  if (form_) form_->setWindowTitle(text);
}

// Whichever pointer is found first leads to the same widget, so the order does not matter. When
// none is set, nothing happens.
void TVCLControlWrapper::SetOnClick(const TNotifyEvent& on_click) {
  QWidget* widget = nullptr;
  for (QWidget* w :
       std::initializer_list<QWidget*>{button_, speed_button_, check_box_, panel_, label_, group_box_, spin_edit_,
                                       combo_box_, mask_edit_, draw_grid_, edit_, chart_, form_}) {
    if (w) {
      widget = w;
      break;
    }
  }
  if (widget) ClickRelay::Of(widget)->SetClosure(on_click);
}

// A first call at 0 ms finds the timer off, so the direct tick does nothing and the form closes at
// about 500 ms. A second call at 200 ms finds it on, and that tick closes the form at once.
void TVCLControlWrapper::CloseDelayed() {
  if (!form_) return;
  if (!close_timer_) {
    close_timer_ = vexo::CreateTimer(TNotifyEvent(this, &TVCLControlWrapper::CloseTimerTick));
    close_timer_->SetEnabled(false);
    close_timer_->SetInterval(kCloseIntervalMs);
  }
  CloseTimerTick(nullptr);
  // If the tick above already closed the form, this leaves one more tick, which finds the form
  // hidden and turns the timer off.
  close_timer_->SetEnabled(true);
}

void TVCLControlWrapper::CloseTimerTick(void*) {
  if (!close_timer_ || !close_timer_->GetEnabled()) return;
  if (form_ && form_->isVisible()) {
    form_->close();
    // A form can refuse to close, and its close handling can destroy it, so the pointer is tested
    // again. A form still visible is repainted and tried again on the next tick.
    if (form_ && form_->isVisible()) form_->repaint();
  }
  if (!form_ || !form_->isVisible()) close_timer_->SetEnabled(false);
}
