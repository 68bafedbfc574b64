/*
 * Separates bare frames from the Qt widgets that only inherit QFrame, using run-time casts.
 */
#include "ui/foundation/ControlKinds.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QLCDNumber>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBox>

namespace vexo {

bool IsPanel(const QObject* object) {
  // Null fails the first cast and so is no panel; a QFrame subclass outside this list still counts
  // as one.
  return qobject_cast<const QFrame*>(object) && !qobject_cast<const QLabel*>(object) &&
         !qobject_cast<const QAbstractScrollArea*>(object) && !qobject_cast<const QSplitter*>(object) &&
         !qobject_cast<const QStackedWidget*>(object) && !qobject_cast<const QToolBox*>(object) &&
         !qobject_cast<const QLCDNumber*>(object);
}

}  // namespace vexo
