/*
 * Finds the bound controls below an owner and drives their Initialize and Process. Initialize
 * rebuilds the lists from the owner's child tree, while Process walks them as they stand, so a
 * control added later waits for the next collection. Each collected object is also kept in
 * watched_, with an event filter and a destroyed connection through which it leaves the lists when
 * it dies or moves out. Code that changes lists_ must therefore keep watched_ in step.
 */
#include "ui/components/QZVirtualVexoSource.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <type_traits>

#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoComboBox_2wer.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoImage.h"
#include "ui/components/QZVexoImageSetSwitch.h"
#include "ui/components/QZVexoImageSwitch.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelStringValue.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/components/QZVexoRadioButton.h"
#include "ui/vcl/Frame.h"

namespace {

// The control class behind a list type: std::vector<TQZVexoLabel*> gives TQZVexoLabel.
template <class List>
using ControlOfList = std::remove_pointer_t<typename List::value_type>;

// A container whose controls belong to someone else than the form around
// it: a window of its own, a frame, or a container with a source of its own.
bool IsSeparateScope(const QObject* object) {
  if (const auto* widget = qobject_cast<const QWidget*>(object); widget && widget->isWindow()) return true;
  if (dynamic_cast<const vcl::Frame*>(object)) return true;
  // A source is created as a child of its owner, so looking at the direct children is enough to
  // find one.
  const QObjectList& children = object->children();
  return std::any_of(children.begin(), children.end(),
                     [](const QObject* child) { return qobject_cast<const TQZVirtualVexoSource*>(child); });
}

}  // namespace

TQZVirtualVexoSource::TQZVirtualVexoSource(QObject* owner) : QObject(owner), owner_(owner) {}

TQZVirtualVexoSource::~TQZVirtualVexoSource() {
  for (QObject* control : watched_) control->removeEventFilter(this);
}

void TQZVirtualVexoSource::FindKontrolkiQZIn(QObject* owner) {
  std::apply([](auto&... list) { (list.clear(), ...); }, lists_);
  // The old set is put aside until the new walk is done, so that only controls not found again
  // lose their filter and connection.
  const std::vector<QObject*> previous = std::move(watched_);
  watched_.clear();
  if (owner) CollectBelow(owner);
  for (QObject* control : previous) {
    if (std::find(watched_.begin(), watched_.end(), control) != watched_.end()) continue;
    control->removeEventFilter(this);
    disconnect(control, &QObject::destroyed, this, &TQZVirtualVexoSource::ControlDestroyed);
  }
}

void TQZVirtualVexoSource::CollectBelow(QObject* container) {
  for (QObject* child : container->children()) {
    if (!child || child == this) continue;
    // The child itself is collected even when it opens a separate scope; only what lies below it
    // is left out.
    Collect(child);
    if (!IsSeparateScope(child)) CollectBelow(child);
  }
}

void TQZVirtualVexoSource::Collect(QObject* object) {
  bool collected = false;
  std::apply(
      [&](auto&... list) {
        (
            [&](auto& one) {
              using Control = ControlOfList<std::decay_t<decltype(one)>>;
              if (auto* control = dynamic_cast<Control*>(object)) {
                one.push_back(control);
                collected = true;
              }
            }(list),
            ...);
      },
      lists_);
  if (!collected) return;
  // Reached once per object, however many lists took it, so watched_ gets a single entry for it in
  // each collection.
  watched_.push_back(object);
  // Repeating this for a control found before is harmless: Qt keeps one entry per filter object,
  // and UniqueConnection refuses a second connection.
  object->installEventFilter(this);
  connect(object, &QObject::destroyed, this, &TQZVirtualVexoSource::ControlDestroyed, Qt::UniqueConnection);
}

void TQZVirtualVexoSource::Initialize() {
  if (owner_) FindKontrolkiQZIn(owner_);
  // A control's Initialize may delete or move another control, which then
  // leaves the lists: walk by index.
  std::apply(
      [](auto&... list) {
        (
            [](auto& one) {
              for (std::size_t i = 0; i < one.size(); ++i) one[i]->Initialize();
            }(list),
            ...);
      },
      lists_);
}

void TQZVirtualVexoSource::Process() {
  std::apply(
      [](auto&... list) {
        (
            [](auto& one) {
              // The size is read anew at each step, because a control's Process can call a
              // screen's handler, which may remove controls from this list.
              for (std::size_t i = 0; i < one.size(); ++i) one[i]->Process();
            }(list),
            ...);
      },
      lists_);
}

bool TQZVirtualVexoSource::IsOwnersControl(const QObject* control) const {
  for (const QObject* parent = control->parent(); parent; parent = parent->parent()) {
    // The owner is tested before the scope check: it has this source as a child, so it would
    // itself count as a separate scope and end the climb with false.
    if (parent == owner_) return true;
    if (IsSeparateScope(parent)) return false;
  }
  return false;
}

bool TQZVirtualVexoSource::eventFilter(QObject* watched, QEvent* event) {
  // Qt sends ParentChange after the parent has changed, so the climb follows the new parents; a
  // move between two panels of the same form keeps the control.
  if (event->type() == QEvent::ParentChange && !IsOwnersControl(watched)) Forget(watched);
  return QObject::eventFilter(watched, event);
}

void TQZVirtualVexoSource::ControlDestroyed(QObject* control) {
  // The control is half destroyed: only its address is compared (the
  // conversion to QObject is plain pointer arithmetic).
  std::apply(
      [control](auto&... list) {
        (std::erase_if(list, [control](const auto* entry) { return static_cast<const QObject*>(entry) == control; }),
         ...);
      },
      lists_);
  // The destroyed signal and Forget both end here, so the lists and watched_ lose the control
  // together.
  std::erase(watched_, control);
}

void TQZVirtualVexoSource::Forget(QObject* control) {
  // The control is still alive here, so the filter and the connection are taken off before its
  // entries go; otherwise it would keep reporting to a source that no longer lists it.
  control->removeEventFilter(this);
  disconnect(control, &QObject::destroyed, this, &TQZVirtualVexoSource::ControlDestroyed);
  ControlDestroyed(control);
}
