/*
 * Keeps a flat list of weak pointers and applies changes by walking it. Adding a container writes
 * out its whole tree at that moment, so controls created in it later are missing until added
 * themselves. ControlsOf alone decides what counts as contained, and CollectInto recurses through
 * it. Snapshots and click closures work on the live entries from GetList, while SetControlsEnabled
 * takes a list from its caller.
 */
#include "ui/foundation/ControlsChanger.h"

#include <qcustomplot.h>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "ui/foundation/ControlKinds.h"
#include "ui/foundation/ControlWrapper.h"
#include "ui/vcl/Control.h"

namespace {

// The controls a widget holds directly, in the order they were put there.
// Only containers hold controls: forms, frames, panels, group boxes, pages
// and plain widgets; a page control (or tab widget) holds its pages, a
// scroll area its content, a splitter its parts. The working parts of other
// controls (a spin edit's text field, a combo box's list and popup, a tab
// bar, scroll bars, layouts, validators), windows of their own (dialogs,
// popups) and a form's menu bar are no controls.
std::vector<QWidget*> ControlsOf(QWidget* container) {
  // The four special containers must be tested first: the general test further down would reject
  // them, and their children() would include internal parts such as scroll bars and splitter
  // handles.
  std::vector<QWidget*> controls;
  if (auto* tabs = qobject_cast<QTabWidget*>(container)) {
    for (int i = 0; i < tabs->count(); ++i) controls.push_back(tabs->widget(i));
    return controls;
  }
  if (auto* stack = qobject_cast<QStackedWidget*>(container)) {
    for (int i = 0; i < stack->count(); ++i) controls.push_back(stack->widget(i));
    return controls;
  }
  if (auto* splitter = qobject_cast<QSplitter*>(container)) {
    for (int i = 0; i < splitter->count(); ++i) controls.push_back(splitter->widget(i));
    return controls;
  }
  if (auto* scroll = qobject_cast<QScrollArea*>(container)) {
    if (scroll->widget()) controls.push_back(scroll->widget());
    return controls;
  }
  // Compares the exact meta-object, so a QWidget subclass with its own Q_OBJECT gets through only
  // as a panel or group box; otherwise its children are taken for working parts.
  const bool plain = container->metaObject() == &QWidget::staticMetaObject;
  if (!plain && !vexo::IsPanel(container) && !qobject_cast<QGroupBox*>(container)) return controls;
  for (QObject* child : container->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget->isWindow() || qobject_cast<QMenuBar*>(widget)) continue;
    // A tab control's own tab bar.
    if (qobject_cast<QTabBar*>(widget) && vcl::AsControl(container)) continue;
    controls.push_back(widget);
  }
  return controls;
}

// Each control goes in before its own content: a panel holding group A with edit A1, then B, gives
// A, A1, B.
void CollectInto(QWidget* control, std::vector<QObject*>& out) {
  for (QWidget* child : ControlsOf(control)) {
    out.push_back(child);
    CollectInto(child, out);
  }
}

// Qt reports a point size of -1 for a font sized in pixels, so the result is in pixels then.
int SizeOf(const QFont& font) {
  return font.pointSize() > 0 ? font.pointSize() : font.pixelSize();
}

// A page of a tab widget.
bool IsTabPage(const QWidget* widget) {
  // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
  // grandparent. Without a parent the first cast gives null and the second is not reached.
  const QWidget* stack = widget->parentWidget();
  return qobject_cast<const QStackedWidget*>(stack) && qobject_cast<const QTabWidget*>(stack->parentWidget());
}

// The controls whose own font size the snapshot keeps.
bool HasTextFont(const QWidget* w) {
  return qobject_cast<const QPushButton*>(w) || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QLabel*>(w) ||
         qobject_cast<const QGroupBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabWidget*>(w) ||
         qobject_cast<const QTabBar*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QCustomPlot*>(w) || vexo::IsPanel(w) ||
         IsTabPage(w);
}

// QWIDGETSIZE_MAX is Qt's default maximum and means no limit, stored as 0; a maximum of 300 stays
// 300.
std::int32_t Limit(int value) {
  return value >= QWIDGETSIZE_MAX ? 0 : value;
}

boost::shared_ptr<TVCLObjectProperties> WidgetProperties(QWidget* w) {
  auto p = boost::shared_ptr<TVCLObjectProperties>(new TVCLObjectProperties);
  // A plain pointer, unlike the list's weak ones: it is not cleared when the widget is destroyed,
  // so check that the widget still lives before following it.
  p->object = w;
  p->name = w->objectName().toStdString();
  p->left = w->x();
  p->top = w->y();
  p->width = w->width();
  p->height = w->height();
  if (const QWidget* parent = w->parentWidget(); parent && !w->isWindow()) {
    // The distance includes the control's own height: at y = 30 in a parent 400 high it is 370.
    // Windows are left out because their position is in screen coordinates.
    p->to_parent_bottom = parent->height() - w->y();
    p->to_parent_right = parent->width() - w->x();
  }
  p->max_height = Limit(w->maximumHeight());
  p->max_width = Limit(w->maximumWidth());
  p->min_height = w->minimumHeight();
  p->min_width = w->minimumWidth();
  if (HasTextFont(w)) p->font_size = SizeOf(w->font());
  if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) p->tab_height = tabs->tabBar()->height();
  if (const auto* splitter = qobject_cast<const QSplitter*>(w); splitter && splitter->count() > 0) {
    // The starting value never reaches the snapshot, since a splitter without parts is skipped
    // above.
    int smallest = INT_MAX;
    for (int i = 0; i < splitter->count(); ++i) {
      // The size below which the splitter will not squeeze the part.
      const QWidget* part = splitter->widget(i);
      // Takes the larger value on each axis: a minimum size of 50x0 with a hint of 80x20 gives
      // 80x20, so 80 counts in a horizontal splitter and 20 in a vertical one.
      const QSize least = part->minimumSize().expandedTo(part->minimumSizeHint());
      smallest = std::min(smallest, splitter->orientation() == Qt::Horizontal ? least.width() : least.height());
    }
    p->min_size = smallest;
  }
  return p;
}

// Returned as the base type, so the three screen fonts are reached by casting back to
// TVCLScreenProperties.
boost::shared_ptr<TVCLObjectProperties> ScreenProperties(QApplication* application) {
  auto p = boost::shared_ptr<TVCLScreenProperties>(new TVCLScreenProperties);
  p->object = application;
  p->name = "obraz - Screen";
  p->hint_font_size = SizeOf(QToolTip::font());
  p->icon_font_size = SizeOf(QApplication::font("QAbstractItemView"));
  p->menu_font_size = SizeOf(QApplication::font("QMenu"));
  // Gives code that reads only the base fields a size for the screen too.
  p->font_size = p->hint_font_size;
  return p;
}

}  // namespace

std::vector<QObject*> TVCLControlsChanger::CollectChildren(QObject* control) {
  std::vector<QObject*> out;
  if (auto* widget = qobject_cast<QWidget*>(control)) CollectInto(widget, out);
  return out;
}

// Duplicates are not filtered: adding a panel and then a button inside it lists the button twice.
void TVCLControlsChanger::AddControl(QObject* control) {
  if (!control) return;
  list_.emplace_back(control);
  for (QObject* child : CollectChildren(control)) list_.emplace_back(child);
}

void TVCLControlsChanger::AddControls(const std::vector<QObject*>& controls) {
  for (QObject* control : controls) AddControl(control);
}

void TVCLControlsChanger::RemoveControl(QObject* control) {
  // A null argument matches the entries whose objects were destroyed and so clears those out.
  std::erase_if(list_, [control](const QPointer<QObject>& entry) { return entry.data() == control; });
}

// Returns a separate vector, so the list may change while a caller walks the result, but its plain
// pointers do not notice an object destroyed meanwhile.
std::vector<QObject*> TVCLControlsChanger::GetList() const {
  std::vector<QObject*> live;
  for (const QPointer<QObject>& entry : list_) {
    if (entry) live.push_back(entry.data());
  }
  return live;
}

void TVCLControlsChanger::SetCharset(std::uint8_t) {}

void TVCLControlsChanger::SetDoubleBuffered(bool) {}

// Objects that are neither the application nor a widget get no entry, so positions here need not
// match those in the list.
void TVCLControlsChanger::SaveProperties() {
  properties_.clear();
  for (QObject* object : GetList()) {
    if (auto* application = qobject_cast<QApplication*>(object)) {
      properties_.push_back(ScreenProperties(application));
    } else if (auto* widget = qobject_cast<QWidget*>(object)) {
      properties_.push_back(WidgetProperties(widget));
    }
  }
}

void TVCLControlsChanger::SetOnClick(const TNotifyEvent& on_click) {
  // One wrapper serves the whole list, because each closure stays with its widget's relay after
  // rebinding. An object listed twice just has the same closure set again, so a click still calls
  // it once.
  TVCLControlWrapper wrapper;
  for (QObject* object : GetList()) {
    wrapper.SetControl(object);
    wrapper.SetOnClick(on_click);
  }
}

// Works on the caller's plain pointers, which must all be null or still alive.
void TVCLControlsChanger::SetControlsEnabled(const std::vector<QObject*>& list, bool enabled) {
  for (QObject* object : list) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) continue;
    // Through the control's own operation, which a control may extend.
    if (vcl::Control* control = vcl::AsControl(widget)) {
      control->SetEnabled(enabled);
    } else {
      widget->setEnabled(enabled);
    }
  }
}
