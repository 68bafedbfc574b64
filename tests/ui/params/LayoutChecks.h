#pragma once

// Whether a screen shows all it holds: every text inside the control that
// shows it (captions wrapped where their label wraps), every control inside
// its parent, no tab row that needs its scroll arrows and no sideways scroll
// bar. Measured with the fonts the widgets really have, so a longer
// translation or a wider font shows up as a problem.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "ui/vcl/Control.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Panel.h"

namespace layout_test {

inline std::string NameOf(const QWidget* widget) {
  std::string name = widget->objectName().toStdString();
  if (name.empty()) name = widget->metaObject()->className();
  const QWidget* parent = widget->parentWidget();
  if (parent && !parent->objectName().isEmpty()) name = parent->objectName().toStdString() + "/" + name;
  return name;
}

// The text in double quotes. Appended piece by piece: GCC 12 warns falsely
// (-Wrestrict) about a string literal put in front of a temporary string.
inline std::string Quoted(const QString& text) {
  std::string quoted = "\"";
  quoted += text.toStdString();
  quoted += '"';
  return quoted;
}

inline std::string SizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// The text field of a combo box, as its style draws it.
inline QRect ComboField(const QComboBox* combo) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
}

// The items of a combo box that would be cut when chosen; empty when every
// item fits its field.
inline std::vector<std::string> ItemsCut(const QComboBox* combo) {
  std::vector<std::string> cut;
  const QFontMetrics metrics(combo->font());
  const int field = ComboField(combo).width();
  for (int i = 0; i < combo->count(); ++i) {
    const int needed = metrics.horizontalAdvance(combo->itemText(i));
    if (needed > field) {
      cut.push_back(combo->objectName().toStdString() + ": \"" + combo->itemText(i).toStdString() + "\" needs " +
                    std::to_string(needed) + " pixels, its field has " + std::to_string(field));
    }
  }
  return cut;
}

// What does not fit among the widgets under `root` that are shown with it
// (those on other pages are left out); empty when everything fits. A
// control in `placed_on_purpose` may reach out of its parent (its design
// lets the parent cut it); its text is still checked.
inline std::vector<std::string> FitProblems(QWidget* root,
                                            const std::vector<const QWidget*>& placed_on_purpose = {}) {
  std::vector<std::string> problems;
  const auto report = [&](const QWidget* widget, const std::string& what) {
    problems.push_back(NameOf(widget) + ": " + what);
  };
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* widget : widgets) {
    if (widget != root && !widget->isVisibleTo(root)) continue;
    const QFontMetrics metrics(widget->font());

    // A control of the designs lies inside the control that holds it.
    QWidget* parent = widget->parentWidget();
    const bool on_purpose =
        std::find(placed_on_purpose.begin(), placed_on_purpose.end(), widget) != placed_on_purpose.end();
    if (widget != root && !on_purpose && vcl::AsControl(widget) && parent && vcl::AsControl(parent)) {
      const QRect inside(QPoint(0, 0), parent->size());
      if (!inside.contains(widget->geometry())) {
        report(widget, "reaches out of its parent (" + SizeText(widget->width(), widget->height()) + " at " +
                           std::to_string(widget->x()) + "," + std::to_string(widget->y()) + " in " +
                           SizeText(parent->width(), parent->height()) + ")");
      }
    }

    if (auto* label = qobject_cast<QLabel*>(widget)) {
      const QString text = label->text();
      if (text.isEmpty()) continue;
      const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
      const QRect area = label->contentsRect();
      const QRect needed = metrics.boundingRect(QRect(0, 0, area.width(), 100000), flags, text);
      if (needed.width() > area.width() || needed.height() > area.height()) {
        report(label, Quoted(text) + " needs " + SizeText(needed.width(), needed.height()) + ", has " +
                          SizeText(area.width(), area.height()));
      }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      const QRect field = ComboField(combo);
      const int needed = metrics.horizontalAdvance(combo->currentText());
      if (needed > field.width()) {
        report(combo, Quoted(combo->currentText()) + " needs " + std::to_string(needed) + " pixels, its field has " +
                          std::to_string(field.width()));
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      const QString text = button->text();
      if (text.isEmpty() || qobject_cast<QToolButton*>(button)) continue;
      const bool mark = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
      const int needed = mark ? button->sizeHint().width() : metrics.horizontalAdvance(text) + 8;
      if (needed > button->width()) {
        report(button,
               Quoted(text) + " needs " + std::to_string(needed) + " pixels, has " + std::to_string(button->width()));
      }
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
      for (QToolButton* arrow : tabs->findChildren<QToolButton*>()) {
        if (arrow->isVisibleTo(tabs)) report(tabs, "its tabs need the scroll arrows");
      }
      for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabRect(i).right() >= tabs->width()) {
          report(tabs, "tab \"" + tabs->tabText(i).toStdString() + "\" ends past the tab row");
        }
      }
    } else if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
      if (area->horizontalScrollBar()->isVisibleTo(root)) report(area, "shows a sideways scroll bar");
    } else if (auto* scroll_bar = qobject_cast<QScrollBar*>(widget)) {
      if (scroll_bar->orientation() == Qt::Horizontal) report(scroll_bar, "a sideways scroll bar");
    }

    if (auto* group = dynamic_cast<vcl::GroupBox*>(vcl::AsControl(widget))) {
      const int needed = metrics.horizontalAdvance(group->GetCaption()) + 16;
      if (!group->GetCaption().isEmpty() && needed > widget->width()) {
        report(widget, "caption \"" + group->GetCaption().toStdString() + "\" needs " + std::to_string(needed) +
                           " pixels, has " + std::to_string(widget->width()));
      }
    }
    if (auto* panel = dynamic_cast<vcl::Panel*>(vcl::AsControl(widget))) {
      const int needed = metrics.horizontalAdvance(panel->GetCaption()) + 4;
      if (!panel->GetCaption().isEmpty() && needed > widget->width()) {
        report(widget, "caption \"" + panel->GetCaption().toStdString() + "\" needs " + std::to_string(needed) +
                           " pixels, has " + std::to_string(widget->width()));
      }
    }
  }
  return problems;
}

}  // namespace layout_test
