#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "ui/vcl/Control.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace vcl {

class Form;
class MainMenu;

// An entry of the main menu: a caption ("&" marks the accelerator, "-" makes
// a separator), a check mark, visibility, enabling, a tag and a click
// handler; entries with entries of their own open a submenu. Entries can be
// added, inserted and deleted at any time; deleting an entry removes it
// from its menu and deletes its own entries.
//
// A click toggles Checked first when AutoCheck is on; without AutoCheck the
// check mark changes only from code.
class MenuItem : public QObject, public Component {
 public:
  explicit MenuItem(QObject* owner = nullptr);
  // A new entry appended to parent.
  MenuItem(MenuItem* parent, const QString& caption);
  ~MenuItem() override;

  QString GetCaption() const { return caption_; }
  void SetCaption(const QString& caption);
  bool GetChecked() const { return checked_; }
  void SetChecked(bool checked);
  bool GetAutoCheck() const { return auto_check_; }
  void SetAutoCheck(bool auto_check) { auto_check_ = auto_check; }
  bool GetVisible() const;
  void SetVisible(bool visible);
  bool GetEnabled() const;
  void SetEnabled(bool enabled);
  const NotifyEvent& GetOnClick() const { return on_click_; }
  void SetOnClick(const NotifyEvent& handler) { on_click_ = handler; }

  int Count() const { return static_cast<int>(items_.size()); }
  MenuItem* GetItem(int index) const;
  int IndexOf(const MenuItem* item) const;
  MenuItem* GetParentItem() const { return parent_item_; }
  void Add(MenuItem* item);
  void Insert(int index, MenuItem* item);
  // Takes the entry out of this menu without deleting it.
  void Remove(MenuItem* item);
  // Deletes the entry at index, or every entry.
  void Delete(int index);
  void Clear();

  // A click as the user makes it (nothing when the entry is disabled).
  void Click();
  QAction* GetAction() const { return action_; }

 private:
  friend class MainMenu;

  // Where the entries' actions go: the submenu, or the bar of a root entry
  // (null once the bar is gone).
  QWidget* Container();
  // A root entry tells its form when the bar's entries change.
  void BarChanged();
  void Triggered();

  QAction* action_;
  QMenu* submenu_ = nullptr;  // owned; made when the first entry is added
  bool root_of_bar_ = false;
  QPointer<QMenuBar> bar_;  // the bar whose entries a root entry holds
  MenuItem* parent_item_ = nullptr;
  std::vector<MenuItem*> items_;
  QString caption_;
  bool checked_ = false;
  bool auto_check_ = false;
  NotifyEvent on_click_;
};

// The menu bar of a form; its entries are the entries of GetItems().
class MainMenu : public QObject, public Component {
 public:
  explicit MainMenu(Form* form);

  MenuItem* GetItems() const { return root_; }
  QMenuBar* GetMenuBar() const { return bar_; }

 private:
  QMenuBar* bar_;
  MenuItem* root_;
};

}  // namespace vcl
