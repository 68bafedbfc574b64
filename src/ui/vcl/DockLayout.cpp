/*
 * Keeps an ordered list of a container's children and turns it into geometry in one pass: docked
 * children eat into a shrinking rectangle, then undocked ones are placed from their recorded
 * origins. A child's docking state is reached through InfoOf, wherever it is stored. Adding,
 * removing and reordering only edit the list; positions change when Realign runs, which takes the
 * order of the list as the stacking order. Children whose size changed have their own layouts
 * docked last, so a resize works its way down the tree.
 */
#include "ui/vcl/DockLayout.h"

#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "ui/vcl/Control.h"

namespace vcl {

namespace {

// A rectangle with exclusive right and bottom edges, as the docking shrinks it.
struct Edges {
  int left;
  int top;
  int right;
  int bottom;
  // Docked children can overrun the free space and push left past right; the size then reads 0, so
  // left 120 and right 100 give 0 and not -20.
  int Width() const { return std::max(0, right - left); }
  int Height() const { return std::max(0, bottom - top); }
};

constexpr Align kDockingPasses[] = {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client};

// How far a coordinate moves when the parent grows by delta: anchored to
// the near edge it stays, to the far edge it follows, to neither it keeps
// its share of the parent.
void Follow(bool near, bool far, int origin_pos, int origin_size, int old_parent, int new_parent, int* pos, int* size) {
  *pos = origin_pos;
  *size = origin_size;
  // Growing from 100 to 150 gives a delta of 50: a far-anchored position of 70 becomes 120, and
  // with both edges anchored a size of 60 becomes 110 while the position stays.
  const int delta = new_parent - old_parent;
  if (far) {
    if (near) {
      *size = std::max(0, origin_size + delta);
    } else {
      *pos = origin_pos + delta;
    }
  } else if (!near && old_parent > 0) {
    // The centre is scaled, not the position: position 40 and size 20 in a parent of 100 have
    // centre 50, which in a parent of 200 becomes 100, so the position is 90. The product is taken
    // in long long to keep it from overflowing int.
    const int centre = origin_pos + origin_size / 2;
    *pos = static_cast<int>(static_cast<long long>(centre) * new_parent / old_parent) - origin_size / 2;
  }
}

}  // namespace

// Margins and spacing are zeroed so Qt's style defaults add no gaps, and without a size constraint
// the layout never forces a minimum size on its parent.
DockLayout::DockLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
  setSizeConstraint(QLayout::SetNoConstraint);
}

// Deletes the layout items only; the widgets belong to their parent widget. The loop ends because
// takeAt returns null on an empty list.
DockLayout::~DockLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

DockLayout* DockLayout::Of(const QWidget* widget) {
  return widget ? dynamic_cast<DockLayout*>(widget->layout()) : nullptr;
}

DockLayout* DockLayout::Ensure(QWidget* widget) {
  if (!widget) return nullptr;
  // Constructing the layout with the widget as parent installs it there, and the widget then owns
  // it.
  if (!widget->layout()) return new DockLayout(widget);
  return Of(widget);
}

// A control carries its own state, which therefore outlasts the entry; another widget's state is
// in the entry and goes with it. AddEntry allocates own exactly when control is null.
DockInfo& DockLayout::InfoOf(Entry& entry) {
  return entry.control ? entry.control->dock_ : *entry.own;
}

DockLayout::Entry* DockLayout::Find(QWidget* widget) {
  for (Entry& entry : entries_) {
    if (entry.widget() == widget) return &entry;
  }
  return nullptr;
}

void DockLayout::AddEntry(QWidget* widget, Control* control) {
  // Adding a child twice keeps its first entry, and with it its place in the docking order.
  if (Find(widget)) return;
  addChildWidget(widget);
  Entry entry;
  entry.item = new QWidgetItem(widget);
  entry.control = control;
  if (!control) entry.own = std::make_unique<DockInfo>();
  entries_.push_back(std::move(entry));
  // Must follow the push_back, because RecordOrigin looks the entry up by its widget.
  RecordOrigin(widget);
}

void DockLayout::AddWidget(QWidget* widget, Align align) {
  AddEntry(widget, AsControl(widget));
  SetWidgetAlign(widget, align);
}

void DockLayout::SetWidgetAlign(QWidget* widget, Align align) {
  if (Control* control = AsControl(widget)) {
    control->SetAlign(align);
    return;
  }
  if (Entry* entry = Find(widget)) {
    InfoOf(*entry).align = align;
    // The place the docking left the widget in becomes the one its anchors measure from.
    if (align == Align::None) RecordOrigin(widget);
    Realign();
  }
}

// Frees the layout item and leaves the widget alone. The remaining children are not docked again
// here.
void DockLayout::RemoveWidget(QWidget* widget) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->widget() == widget) {
      delete it->item;
      entries_.erase(it);
      return;
    }
  }
}

void DockLayout::addItem(QLayoutItem* item) {
  // Qt's own addWidget: a foreign widget, undocked.
  QWidget* widget = item->widget();
  if (!widget) {
    delete item;
    return;
  }
  // AddEntry makes an item of its own, so the one passed in is dropped once its widget has been
  // read.
  delete item;
  AddEntry(widget, AsControl(widget));
}

QLayoutItem* DockLayout::itemAt(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return entries_[static_cast<size_t>(index)].item;
}

// Ownership of the returned item passes to the caller. A null for an index out of range tells
// loops that empty a layout to stop.
QLayoutItem* DockLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = entries_[static_cast<size_t>(index)].item;
  entries_.erase(entries_.begin() + index);
  return item;
}

QSize DockLayout::sizeHint() const {
  return parentWidget() ? parentWidget()->size() : QSize(0, 0);
}

void DockLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  // The positions are worked out from the parent's contents, not from rect, which is merely handed
  // to the base class.
  Realign();
}

int DockLayout::MenuBarHeight() const {
  QWidget* bar = menuBar();
  if (!bar || bar->isHidden()) return 0;
  const int width = parentWidget() ? parentWidget()->width() : bar->width();
  const int height = bar->heightForWidth(width);
  // A widget whose height does not depend on its width answers -1 to heightForWidth; the size hint
  // stands in then.
  return height >= 0 ? height : bar->sizeHint().height();
}

QRect DockLayout::AlignRect() const {
  QWidget* parent = parentWidget();
  if (!parent) return QRect();
  QRect client = parent->contentsRect();
  // Moving the top edge keeps the bottom one, so the rectangle loses the menu bar's height before
  // the control takes off its own frame.
  client.setTop(client.top() + MenuBarHeight());
  if (const Control* control = AsControl(parent)) client = control->AdjustAlignRect(client);
  return client;
}

void DockLayout::RecordOrigin(QWidget* widget) {
  Entry* entry = Find(widget);
  if (!entry || !parentWidget()) return;
  DockInfo& info = InfoOf(*entry);
  // Before the parent has a size there is nothing to keep a distance to; the
  // origin is taken at the first docking pass that finds the parent sized.
  info.origin_valid = !parentWidget()->size().isEmpty();
  info.origin = widget->geometry();
  info.origin_parent_size = parentWidget()->size();
}

// Compares the requested rectangle with the siblings' present geometry, so it must run before they
// are docked again. With top-docked children at 0, 20 and 40, moving the last to 10 passes over
// the first and inserts it before the second.
void DockLayout::Reorder(QWidget* widget, const QRect& requested) {
  auto moved_it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.widget() == widget; });
  if (moved_it == entries_.end()) return;
  Entry moved = std::move(*moved_it);
  entries_.erase(moved_it);
  const Align align = InfoOf(moved).align;
  size_t insert_at = entries_.size();
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& other = entries_[i];
    // Hidden siblings are skipped because docking passes leave them where they were, so their
    // geometry says nothing about the order.
    if (InfoOf(other).align != align || other.widget()->isHidden()) continue;
    const QRect g = other.widget()->geometry();
    bool goes_before = false;
    switch (align) {
      case Align::Top:
        goes_before = g.top() >= requested.top();
        break;
      case Align::Bottom:
        // Bottom-docked children stack upward, so bottom edges are compared and the lower one goes
        // first. On a tie the sibling stays ahead, whereas for Top a tie puts the moved child
        // ahead.
        goes_before = g.top() + g.height() < requested.top() + requested.height();
        break;
      case Align::Left:
        goes_before = g.left() >= requested.left();
        break;
      case Align::Right:
        goes_before = g.left() + g.width() < requested.left() + requested.width();
        break;
      case Align::None:
      case Align::Client:
        break;
    }
    if (goes_before) {
      insert_at = i;
      break;
    }
  }
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(moved));
}

void DockLayout::Realign() {
  // A nested call only leaves a note for the loop below, because the running pass is still using
  // the entries and the free rectangle.
  if (aligning_) {
    realign_again_ = true;
    return;
  }
  // A handler run by the pass (a child's OnResize) may change the children
  // again; those changes are docked by another pass, a few at most.
  for (int pass = 0; pass < 4; ++pass) {
    realign_again_ = false;
    AlignOnce();
    if (!realign_again_) break;
  }
}

void DockLayout::AlignOnce() {
  QWidget* parent = parentWidget();
  if (!parent) return;
  aligning_ = true;
  if (QWidget* bar = menuBar(); bar && !bar->isHidden()) {
    const QRect client = parent->contentsRect();
    bar->setGeometry(client.left(), client.top(), client.width(), MenuBarHeight());
  }
  const QRect rect = AlignRect();
  // QRect::right() is left + width - 1, so the exclusive edges are computed from the sizes.
  Edges free{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};

  // Guarded pointers, since a resize handler may delete one of these children before its turn
  // comes.
  std::vector<QPointer<QWidget>> resized;
  auto place = [&](QWidget* widget, const QRect& target) {
    const QSize before = widget->size();
    widget->setGeometry(target);
    // Compared after setGeometry, because the widget's minimum or maximum size may have changed
    // what was asked for.
    if (widget->size() != before) resized.push_back(widget);
    DeliverResize(widget, before);
  };

  for (Align pass : kDockingPasses) {
    // Counts by index and rereads the size, since a handler run from place may add entries and
    // move the vector's storage.
    for (size_t i = 0; i < entries_.size(); ++i) {
      Entry& entry = entries_[i];
      QWidget* widget = entry.widget();
      if (InfoOf(entry).align != pass || widget->isHidden()) continue;
      const QRect current = widget->geometry();
      switch (pass) {
        case Align::Top:
          place(widget, QRect(free.left, free.top, free.Width(), current.height()));
          // Uses the height the widget really took: a child of 30 held to a minimum of 40 moves
          // the next one down by 40.
          free.top += widget->height();
          break;
        case Align::Bottom:
          place(widget, QRect(free.left, free.bottom - current.height(), free.Width(), current.height()));
          free.bottom -= widget->height();
          break;
        case Align::Left:
          place(widget, QRect(free.left, free.top, current.width(), free.Height()));
          free.left += widget->width();
          break;
        case Align::Right:
          place(widget, QRect(free.right - current.width(), free.top, current.width(), free.Height()));
          free.right -= widget->width();
          break;
        case Align::Client:
          // The free rectangle is not reduced, so several Client children cover the same area.
          place(widget, QRect(free.left, free.top, free.Width(), free.Height()));
          break;
        case Align::None:
          break;
      }
    }
  }

  const QSize parent_size = parent->size();
  for (Entry& entry : entries_) {
    DockInfo& info = InfoOf(entry);
    if (info.align != Align::None) continue;
    QWidget* widget = entry.widget();
    // Adopts the present geometry as the origin and moves nothing in this pass.
    if (!info.origin_valid) {
      if (!parent_size.isEmpty()) {
        info.origin = widget->geometry();
        info.origin_parent_size = parent_size;
        info.origin_valid = true;
      }
      continue;
    }
    const Anchors& a = info.anchors;
    if (a.left && a.top && !a.right && !a.bottom) continue;
    int left, width, top, height;
    // Works from the origin and not from the current geometry, so rounding does not add up over
    // many resizes and a child squeezed to 0 regains its size.
    Follow(a.left, a.right, info.origin.left(), info.origin.width(), info.origin_parent_size.width(),
           parent_size.width(), &left, &width);
    Follow(a.top, a.bottom, info.origin.top(), info.origin.height(), info.origin_parent_size.height(),
           parent_size.height(), &top, &height);
    place(widget, QRect(left, top, width, height));
  }
  // Cleared before the children are told, so a handler that calls Realign gets a full pass at
  // once.
  aligning_ = false;

  // Children resized while hidden get Qt's resize event only when shown;
  // their own children are docked now.
  for (const QPointer<QWidget>& widget : resized) {
    if (!widget) continue;
    // The child's own children are docked first, so its OnResize finds them in place.
    if (DockLayout* layout = Of(widget)) layout->Realign();
    if (Control* control = AsControl(widget)) control->NotifyResized();
  }
}

}  // namespace vcl
