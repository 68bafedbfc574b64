#pragma once

#include <QColor>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "core/foundation/NotifyEventList.h"
#include "core/foundation/TimerScheduler.h"

class QAbstractItemView;
class QAbstractSpinBox;
class QCheckBox;
class QComboBox;
class QCustomPlot;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QToolButton;
class QWidget;

// One interface to a control whose class is not known in advance: colour,
// caption, click closure and, for a form, a delayed close. The kinds it knows,
// with the Qt classes that stand for them:
//   button        QPushButton          speed button  QToolButton
//   check box     QCheckBox            panel         QFrame (not a label, scroll area,
//   label         QLabel                             splitter, stack, tool box or LCD)
//   group box     QGroupBox            spin edit     QAbstractSpinBox
//   combo box     QComboBox            mask edit     QLineEdit with an input mask
//   grid          QAbstractItemView    edit          QLineEdit
//   chart         QCustomPlot          form          any window (QWidget::isWindow)
// Objects of other classes are passed over. The wrapper does not own the
// control, and forgets it when the control is destroyed.
class TVCLControlWrapper {
 public:
  // A close repeats this often while the form stays visible.
  static constexpr std::uint32_t kCloseIntervalMs = 500;

  TVCLControlWrapper();
  explicit TVCLControlWrapper(QObject* control);
  virtual ~TVCLControlWrapper();
  TVCLControlWrapper(const TVCLControlWrapper&) = delete;
  TVCLControlWrapper& operator=(const TVCLControlWrapper&) = delete;

  void SetControl(QObject* control);
  QObject* GetControl() const { return control_; }

  // The background of check boxes, panels, labels, group boxes, forms and
  // charts, the field colour of spin edits, combo boxes, edits and grids;
  // buttons keep theirs.
  void SetColor(const QColor& color);
  // The colour of the first kind above that the control is; the button face
  // colour when none.
  QColor GetColor() const;
  // The text of buttons, check boxes, labels, panels (those with a "text"
  // property), the title of group boxes and forms.
  void SetCaption(const std::string& caption);
  // The closure the control calls, with itself (as QObject*) as the sender,
  // when it is clicked; replaces the one set before. An empty closure removes it.
  void SetOnClick(const TNotifyEvent& on_click);

  // Closes a bound form about half a second from the first call; a second
  // call while that is pending closes it at once; the close is repeated
  // while the form stays visible. Nothing for other controls.
  void CloseDelayed();
  // The close timer's handler: acts only while a close is pending.
  void CloseTimerTick(void* sender);

 private:
  void Clear();

  QPointer<QObject> control_;
  QPointer<QPushButton> button_;
  QPointer<QToolButton> speed_button_;
  QPointer<QCheckBox> check_box_;
  QPointer<QFrame> panel_;
  QPointer<QLabel> label_;
  QPointer<QGroupBox> group_box_;
  QPointer<QAbstractSpinBox> spin_edit_;
  QPointer<QComboBox> combo_box_;
  QPointer<QLineEdit> mask_edit_;
  QPointer<QAbstractItemView> draw_grid_;
  QPointer<QLineEdit> edit_;
  QPointer<QCustomPlot> chart_;
  QPointer<QWidget> form_;
  // Made when a bound form is first asked to close.
  std::unique_ptr<vexo::ITimer> close_timer_;
};
