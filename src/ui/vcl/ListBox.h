#pragma once

#include <QListWidget>
#include <QString>

#include "ui/vcl/Control.h"

namespace vcl {

// A list of texts with one selected entry. OnClick runs when the user
// selects an entry (mouse or keys); setting ItemIndex from code runs nothing.
class ListBox : public ControlOf<QListWidget> {
 public:
  explicit ListBox(QWidget* parent = nullptr);

  int GetItemCount() const { return count(); }
  QString GetItem(int index) const;
  void AddItem(const QString& text);
  void ClearItems();
  // -1 when nothing is selected.
  int GetItemIndex() const { return currentRow(); }
  void SetItemIndex(int index);

 private:
  bool updating_ = false;
};

}  // namespace vcl
