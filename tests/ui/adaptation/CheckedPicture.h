#pragma once

// The auto-adaptation window's picture, saved and checked: every text whole
// in its control, no control cut by its parent or lying on another, except
// where the window's design places them so.
#include <QWidget>
#include <filesystem>

#include "support/qt/ScreenChecks.h"
#include "ui/adaptation/FormAutoAdaptacja.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/Shape.h"

namespace adaptation_test {

// What the window's design places on purpose where the picture checks would
// object:
//  - each value label reaches above and below its row: its bold figures are
//    taller than the row, whose edges cut only the label's empty margin;
//  - each lamp's caption lies on its lamp;
//  - with the advanced settings folded, the rows from the advanced bar down
//    lie under the bar, cut off by the panel that holds them.
inline testing_support::PlacedOnPurpose PlacedOnPurpose(const TFormAutoAdaptacja& form) {
  testing_support::PlacedOnPurpose placed;
  for (QWidget* child : form.findChildren<QWidget*>()) {
    if (dynamic_cast<TQZVexoLabelValue*>(child)) {
      placed.push_back(child);
      continue;
    }
    if (!dynamic_cast<vcl::Label*>(child) || !child->parentWidget()) continue;
    for (QWidget* sibling : child->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (dynamic_cast<vcl::Shape*>(sibling) && sibling->geometry() == child->geometry()) placed.push_back(child);
    }
  }
  const QWidget* bar = form.PanelButtonZaawansowane;
  for (QWidget* row : form.PanelAdaptacjaOBD->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (row != bar && row->y() >= bar->y()) placed.push_back(row);
  }
  return placed;
}

inline void SaveCheckedPicture(TFormAutoAdaptacja& form, const std::filesystem::path& file) {
  testing_support::SaveCheckedPicture(&form, file, PlacedOnPurpose(form));
}

}  // namespace adaptation_test
