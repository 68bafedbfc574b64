/*
 * Keeps a table of the sided modifier keys held down, fed by an event filter on the application
 * object. The filter sees a key event before the target widget does, so a key handler that calls
 * IsStoredKey finds the table already updated by its own key press. The events themselves are
 * passed on.
 */
#include "ui/vcl/ModifierKeyTracker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

#include "ui/vcl/Events.h"
#include "ui/vcl/VirtualKeyCodes.h"

namespace vcl {

namespace {

ModifierKeyTracker* g_tracker = nullptr;

// A code is sided when PlainVirtualKey maps it to a different one.
bool IsSided(int virtual_key) {
  return PlainVirtualKey(virtual_key) != virtual_key;
}

}  // namespace

void ModifierKeyTracker::Install() {
  if (g_tracker != nullptr || QCoreApplication::instance() == nullptr) return;
  g_tracker = new ModifierKeyTracker;
  g_tracker->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(g_tracker);
  // The application owns the tracker; resetting the pointer makes IsDown return false after it is
  // gone.
  QObject::connect(g_tracker, &QObject::destroyed, [] { g_tracker = nullptr; });
}

bool ModifierKeyTracker::IsDown(int sided_virtual_key) {
  if (g_tracker == nullptr || !IsSided(sided_virtual_key)) return false;
  // The codes 160 to 165 become the indexes 0 to 5: 163, for example, is entry 3, one of the two
  // Ctrl entries.
  return g_tracker->down_[static_cast<std::size_t>(sided_virtual_key - key::kLShift)];
}

bool ModifierKeyTracker::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key_event = static_cast<const QKeyEvent*>(event);
      // A modifier not held by this event's account is held on neither side.
      const Qt::KeyboardModifiers held = key_event->modifiers();
      if (!held.testFlag(Qt::ShiftModifier)) down_[0] = down_[1] = false;
      if (!held.testFlag(Qt::ControlModifier)) down_[2] = down_[3] = false;
      if (!held.testFlag(Qt::AltModifier)) down_[4] = false;
      // AltGr, the right Alt of many layouts, switches the key group instead.
      if (!held.testFlag(Qt::AltModifier) && !held.testFlag(Qt::GroupSwitchModifier) &&
          key_event->key() != Qt::Key_AltGr) {
        down_[5] = false;
      }
      // The event's own key is recorded after the clearing above, so a press counts even if the
      // event's modifiers do not include it yet.
      const int sided = SidedVirtualKeyFromQt(*key_event);
      if (IsSided(sided)) {
        down_[static_cast<std::size_t>(sided - key::kLShift)] = event->type() == QEvent::KeyPress;
      }
      break;
    }
    case QEvent::ApplicationDeactivate:
      down_.fill(false);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// A stored 161 matches the received key 16 while entry 1 is set. Key 0 matches nothing, not even a
// stored 0.
bool IsStoredKey(int key, int stored_key) {
  if (key == 0) return false;
  if (!IsSided(stored_key)) return key == stored_key;
  return key == PlainVirtualKey(stored_key) && ModifierKeyTracker::IsDown(stored_key);
}

}  // namespace vcl
