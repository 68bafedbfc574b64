/*
 * Builds a tree of menu entries over Qt actions. An entry's action sits in the container of its
 * parent: the menu bar for the root, a submenu made on demand for others. Insert and Remove keep
 * items_, the container and parent_item_ in step, and a change to the root's entries is passed on
 * to the form. Clicks from Qt and from Click meet in Triggered.
 */
#include "ui/vcl/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "ui/vcl/Form.h"

namespace vcl {

MenuItem::MenuItem(QObject* owner) : QObject(owner), action_(new QAction(this)) {
  connect(action_, &QAction::triggered, this, [this] { Triggered(); });
}

MenuItem::MenuItem(MenuItem* parent, const QString& caption) : MenuItem(parent) {
  SetCaption(caption);
  parent->Add(this);
}

// The loop ends because a deleted child takes itself out of items_ through Remove. Children must
// go here, while this entry is still whole: left to QObject's destructor, they would call Remove
// on a parent already torn down.
MenuItem::~MenuItem() {
  while (!items_.empty()) delete items_.back();
  if (parent_item_) parent_item_->Remove(this);
  delete submenu_;
}

void MenuItem::SetCaption(const QString& caption) {
  caption_ = caption;
  // A separator is a line only: a text on its action would be drawn on it.
  const bool separator = caption == "-";
  action_->setSeparator(separator);
  action_->setText(separator ? QString() : caption);
  if (submenu_) submenu_->setTitle(caption);
}

void MenuItem::SetChecked(bool checked) {
  checked_ = checked;
  // Only a checked entry shows a mark; an unchecked one shows none at all.
  action_->setCheckable(checked);
  action_->setChecked(checked);
}

bool MenuItem::GetVisible() const {
  return action_->isVisible();
}
void MenuItem::SetVisible(bool visible) {
  action_->setVisible(visible);
}
bool MenuItem::GetEnabled() const {
  return action_->isEnabled();
}
void MenuItem::SetEnabled(bool enabled) {
  action_->setEnabled(enabled);
}

MenuItem* MenuItem::GetItem(int index) const {
  return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)] : nullptr;
}

int MenuItem::IndexOf(const MenuItem* item) const {
  const auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

QWidget* MenuItem::Container() {
  if (root_of_bar_) return bar_;
  if (!submenu_) {
    submenu_ = new QMenu(caption_);
    action_->setMenu(submenu_);
  }
  return submenu_;
}

void MenuItem::Add(MenuItem* item) {
  Insert(Count(), item);
}

void MenuItem::Insert(int index, MenuItem* item) {
  if (!item || item == this) return;
  // Leaving the old parent comes before the clamp, so index counts places after the removal.
  // Moving entry 0 of three to index 3 in the same menu leaves two entries, clamps to 2 and puts
  // it last.
  if (item->parent_item_) item->parent_item_->Remove(item);
  index = std::clamp(index, 0, Count());
  QAction* before = index < Count() ? items_[static_cast<size_t>(index)]->action_ : nullptr;
  if (QWidget* container = Container()) container->insertAction(before, item->action_);
  items_.insert(items_.begin() + index, item);
  item->parent_item_ = this;
  item->setParent(this);
  BarChanged();
}

// The QObject parent is left as it is, so a removed entry is still deleted with this one unless it
// gets another owner.
void MenuItem::Remove(MenuItem* item) {
  const auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  if (QWidget* container = Container()) container->removeAction(item->action_);
  item->parent_item_ = nullptr;
  BarChanged();
}

void MenuItem::BarChanged() {
  if (!root_of_bar_ || !bar_) return;
  if (Form* form = ParentForm(bar_)) form->MenuBarChanged();
}

void MenuItem::Delete(int index) {
  delete GetItem(index);
}

void MenuItem::Clear() {
  while (!items_.empty()) delete items_.back();
}

void MenuItem::Click() {
  if (action_->isEnabled()) Triggered();
}

// The mark is settled before the handler runs, so the handler reads the new Checked state.
void MenuItem::Triggered() {
  if (auto_check_) {
    SetChecked(!checked_);
  } else {
    SetChecked(checked_);  // Qt toggled the mark of a checked entry
  }
  if (on_click_) on_click_(this);
}

MainMenu::MainMenu(Form* form) : QObject(form), bar_(new QMenuBar(form)), root_(new MenuItem(this)) {
  // The root must know its bar before entries are added, or Container would make a submenu for
  // them.
  root_->root_of_bar_ = true;
  root_->bar_ = bar_;
  form->SetMenu(this);
}

}  // namespace vcl
