/*
 * Tells selections by the user from changes made in code. Qt reports both through
 * currentRowChanged, so the methods that change the list raise updating_ around the Qt call, and
 * the handler calls Click while the flag is down.
 */
#include "ui/vcl/ListBox.h"

namespace vcl {

ListBox::ListBox(QWidget* parent) : ControlOf<QListWidget>(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::currentRowChanged, this, [this](int) {
    if (!updating_) Click();
  });
}

QString ListBox::GetItem(int index) const {
  const QListWidgetItem* entry = item(index);
  return entry ? entry->text() : QString();
}

void ListBox::AddItem(const QString& text) {
  updating_ = true;
  addItem(text);
  updating_ = false;
}

void ListBox::ClearItems() {
  updating_ = true;
  clear();
  updating_ = false;
}

void ListBox::SetItemIndex(int index) {
  updating_ = true;
  setCurrentRow(index);
  if (index < 0) clearSelection();
  updating_ = false;
}

}  // namespace vcl
