/*
 * Exercises TVCLControlsChanger, which gathers a control and the controls inside it into one list
 * and then acts on that list: it attaches a click closure, enables or disables, or takes a
 * snapshot of properties. One fixture builds plain Qt widgets; the other builds vcl controls,
 * whose inner Qt widgets must not appear as controls of their own. The tests fill a changer from a
 * fixture's members and compare the outcome with the expected objects in order, so the order in
 * which siblings are created matters. ClickLog collects the senders that the closures receive.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolTip>
#include <memory>
#include <vector>

#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/qt/WidgetDriver.h"
#include "ui/foundation/ControlsChanger.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/ComboBox.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/SpinEdit.h"

namespace {

using Objects = std::vector<QObject*>;

// A form holding a panel with two buttons and a label beside the panel.
class ControlsChangerTest : public ::testing::Test {
 protected:
  ControlsChangerTest() {
    form->resize(400, 300);
    panel->setGeometry(10, 20, 100, 50);
    label->setGeometry(150, 200, 80, 20);
  }

  // Members are destroyed in reverse order, so the widgets go before the scheduler and the clock.
  // The scheduler is built on the clock and has to follow it.
  testing_support::ScopedManualClock clock;
  testing_support::ManualTimerScheduler timers{clock};
  // The form owns the raw pointers below through Qt's parent links and deletes them with itself.
  // Creating panel before label, and first before second, gives the child order that the list
  // tests expect.
  std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
  QFrame* panel = new QFrame(form.get());
  QPushButton* first = new QPushButton("1", panel);
  QPushButton* second = new QPushButton("2", panel);
  QLabel* label = new QLabel("label", form.get());
};

TEST_F(ControlsChangerTest, AddControlListsEverythingInsideDepthFirst) {
  TVCLControlsChanger changer(form.get());
  EXPECT_EQ(changer.GetList(), (Objects{form.get(), panel, first, second, label}));
  // Only the panel's own entry goes; its two buttons stay in the list.
  changer.RemoveControl(panel);
  EXPECT_EQ(changer.GetList(), (Objects{form.get(), first, second, label}));
}

TEST_F(ControlsChangerTest, DuplicatesAreKeptAndRemovedTogether) {
  TVCLControlsChanger changer;
  // The second panel is expanded with its buttons again and the null pointer adds no entry, which
  // gives 3 + 1 + 3 = 7 entries.
  changer.AddControls({panel, label, panel, nullptr});
  EXPECT_EQ(changer.GetList(), (Objects{panel, first, second, label, panel, first, second}));
  changer.RemoveControl(first);
  EXPECT_EQ(changer.GetList(), (Objects{panel, second, label, panel, second}));
  changer.Clear();
  EXPECT_TRUE(changer.GetList().empty());
}

TEST_F(ControlsChangerTest, OnlyWidgetsAreSearchedAndDestroyedObjectsDropOut) {
  EXPECT_TRUE(TVCLControlsChanger::CollectChildren(qApp).empty());
  TVCLControlsChanger changer;
  // qApp is a QObject but not a widget, so it is listed itself with nothing collected beneath it.
  changer.AddControl(qApp);
  changer.AddControl(panel);
  // Deleting a child also detaches it from its parent, so the form does not delete it a second
  // time. The changer has to lose the entry without a call to RemoveControl.
  delete second;
  EXPECT_EQ(changer.GetList(), (Objects{qApp, panel, first}));
}

TEST_F(ControlsChangerTest, SnapshotKeepsLayoutLimitsFontsAndNames) {
  panel->setObjectName("PanelPrawy");
  // Only the height gets a maximum. The record can then be checked for a real limit, 80, and for
  // Qt's unlimited default width, which is recorded as 0.
  panel->setMaximumHeight(80);
  panel->setMinimumWidth(30);
  QFont big = label->font();
  big.setPointSize(13);
  label->setFont(big);
  auto* radio = new QRadioButton("radio", form.get());
  auto* tabs = new QTabWidget(form.get());
  tabs->addTab(new QWidget, "tab");
  auto* splitter = new QSplitter(form.get());
  auto* part = new QWidget;
  // This is the source of the 40 expected as the splitter's min_size; the label added next has no
  // minimum width set.
  part->setMinimumWidth(40);
  splitter->addWidget(part);
  splitter->addWidget(new QLabel("wide label text"));

  TVCLControlsChanger changer;
  changer.AddControls({qApp, panel, label, radio, tabs, splitter});
  // The records follow the order of the list, so index 0 is qApp and index 1 the panel. Adding the
  // panel also listed its buttons, which is why first has a record further down.
  changer.SaveProperties();
  changer.SetCharset(238);  // no meaning under Qt: nothing changes
  changer.SetDoubleBuffered(true);
  const auto& records = changer.GetProperties();
  ASSERT_GE(records.size(), 2u);

  // The application's record is of a derived type that adds a menu font size. The cast gives null
  // for any other type, and the assertion then ends the test before the pointer is used.
  const auto* screen = dynamic_cast<const TVCLScreenProperties*>(records[0].get());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->name, "obraz - Screen");
  EXPECT_EQ(screen->object, qApp);
  EXPECT_EQ(screen->menu_font_size, QApplication::font("QMenu").pointSize());
  EXPECT_EQ(screen->font_size, QToolTip::font().pointSize());

  const TVCLObjectProperties& p = *records[1];
  EXPECT_EQ(p.object, panel);
  EXPECT_EQ(p.name, "PanelPrawy");
  EXPECT_EQ((std::vector<int>{p.left, p.top, p.width, p.height}), (std::vector<int>{10, 20, 100, 50}));
  // Both distances run from the panel's near edge to the form's far edge: 300 - 20 = 280 down from
  // its top and 400 - 10 = 390 across from its left side.
  EXPECT_EQ(p.to_parent_bottom, 280);
  EXPECT_EQ(p.to_parent_right, 390);
  EXPECT_EQ(p.max_height, 80);
  EXPECT_EQ(p.max_width, 0);  // no limit
  EXPECT_EQ(p.min_width, 30);

  // Gives the first record made for an object, or an empty pointer if there is none. The checks
  // below dereference the result at once, so it may only be asked for objects that are in the
  // list.
  const auto record_of = [&](QObject* o) {
    for (const auto& r : records) {
      if (r->object == o) return r;
    }
    return boost::shared_ptr<TVCLObjectProperties>();
  };
  EXPECT_EQ(record_of(label)->font_size, 13);
  EXPECT_EQ(record_of(radio)->font_size, 0);  // radio buttons keep no font size
  EXPECT_GT(record_of(tabs)->tab_height, 0);
  EXPECT_EQ(record_of(splitter)->min_size, 40);
  // The distance is measured inside the direct parent, here the panel and not the form. The button
  // was never moved, so this is 50 - 0 = 50.
  EXPECT_EQ(record_of(first)->to_parent_bottom, panel->height() - first->y());
}

// Keeps the senders of two closures apart, so a test can tell which one ran. The cast back from
// void* is right only if the sender was passed on as a QObject pointer.
struct ClickLog {
  void OnClick(void* sender) { senders.push_back(static_cast<QObject*>(sender)); }
  void OnOther(void* sender) { other.push_back(static_cast<QObject*>(sender)); }
  Objects senders, other;
};

// Sends a press and a release straight to the widget, so the click is handled before this returns
// and the form need not be shown. The position is in the widget's own coordinates. The release
// reports no held buttons, because the left one is already up by then.
void ClickAt(QWidget* widget, QPoint pos) {
  QMouseEvent press(QEvent::MouseButtonPress, pos, widget->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, pos, widget->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

TEST_F(ControlsChangerTest, OneClickClosureForAGroupWithTheClickedControlAsSender) {
  ClickLog log;
  TVCLControlsChanger group(panel);
  group.SetOnClick(TNotifyEvent(&log, &ClickLog::OnClick));
  first->click();
  second->click();
  ClickAt(panel, QPoint(95, 45));  // on the panel itself, beside the buttons
  EXPECT_EQ(log.senders, (Objects{first, second, panel}));

  // A new closure replaces the old one; a click on a child is the child's.
  group.SetOnClick(TNotifyEvent(&log, &ClickLog::OnOther));
  // The senders staying at three shows that the first closure is no longer called. The single
  // entry in other shows that the panel does not report its child's click as well.
  ClickAt(first, QPoint(2, 2));
  EXPECT_EQ(log.senders.size(), 3u);
  EXPECT_EQ(log.other, (Objects{first}));
}

TEST_F(ControlsChangerTest, ComboChoicesAndLabelClicksAreClicks) {
  ClickLog log;
  auto* combo = new QComboBox(form.get());
  combo->addItems({"a", "b"});
  TVCLControlsChanger changer;
  changer.AddControls({combo, label});
  changer.SetOnClick(TNotifyEvent(&log, &ClickLog::OnClick));
  // Qt emits activated when the user picks an entry, not when code sets the index, so the test
  // emits the signal itself.
  emit combo->activated(1);
  // A QLabel has no clicked signal, so its click has to be recognised from the mouse events.
  ClickAt(label, QPoint(3, 3));
  EXPECT_EQ(log.senders, (Objects{combo, label}));
}

// A check box that keeps its state while disabled and shows it unchecked
// meanwhile, through its own SetEnabled.
class RememberingCheckBox : public vcl::CheckBox {
 public:
  using vcl::CheckBox::CheckBox;
  void SetEnabled(bool enabled) override {
    // Read before the base class changes anything, and only while enabled. Disabling twice would
    // otherwise overwrite a remembered Checked with the Unchecked shown meanwhile.
    if (GetEnabled()) remembered_ = GetState();
    vcl::CheckBox::SetEnabled(enabled);
    SetState(GetEnabled() ? remembered_ : vcl::CheckState::Unchecked);
  }

 private:
  vcl::CheckState remembered_ = vcl::CheckState::Unchecked;
};

// A form of the VCL layer with composite controls: a spin edit, an editable
// combo box and a page control of two pages, a panel on the first page with
// a remembering check box, and a dialog owned by the form.
class VclFormChangerTest : public ::testing::Test {
 protected:
  VclFormChangerTest() {
    form->SetBounds(0, 0, 400, 300);
    spin->SetBounds(10, 10, 80, 24);
    combo->SetStyle(vcl::ComboStyle::DropDown);
    combo->AddItem("1000");
    combo->SetBounds(100, 10, 80, 24);
    pages->SetBounds(10, 50, 300, 200);
    box->SetBounds(5, 5, 100, 20);
  }

  std::unique_ptr<vcl::Form> form = std::make_unique<vcl::Form>();
  vcl::SpinEdit* spin = new vcl::SpinEdit(form.get());
  vcl::ComboBox* combo = new vcl::ComboBox(form.get());
  vcl::PageControl* pages = new vcl::PageControl(form.get());
  vcl::TabSheet* first_page = new vcl::TabSheet(pages);
  vcl::Panel* panel = new vcl::Panel(first_page);
  RememberingCheckBox* box = new RememberingCheckBox(panel);
  vcl::TabSheet* second_page = new vcl::TabSheet(pages);
  vcl::Form* dialog = new vcl::Form(form.get());
};

TEST_F(VclFormChangerTest, OnlyControlsAreListedNotTheirWorkingParts) {
  TVCLControlsChanger changer(form.get());
  // A page's contents come before the next page, so panel and box stand ahead of second_page
  // although that is a sibling of first_page.
  EXPECT_EQ(changer.GetList(), (Objects{form.get(), spin, combo, pages, first_page, panel, box, second_page}));
  EXPECT_TRUE(TVCLControlsChanger::CollectChildren(spin).empty());
  EXPECT_TRUE(TVCLControlsChanger::CollectChildren(combo).empty());
}

TEST_F(VclFormChangerTest, AClickInTheSpinEditsTextIsTheSpinEdits) {
  ClickLog log;
  TVCLControlsChanger changer(form.get());
  changer.SetOnClick(TNotifyEvent(&log, &ClickLog::OnClick));
  form->Show();
  // The line edit is a working part that the list leaves out. Its click must still arrive, once,
  // and with the spin edit as the sender.
  auto* text = spin->findChild<QLineEdit*>();
  ASSERT_NE(text, nullptr);
  testing_support::MouseClick(text);
  EXPECT_EQ(log.senders, (Objects{spin}));
}

TEST_F(VclFormChangerTest, EnablingGoesThroughTheControlsOwnOperation) {
  box->SetChecked(true);
  TVCLControlsChanger changer(form.get());
  // The box goes from checked to unchecked only if its overridden SetEnabled runs; disabling the
  // underlying widget directly would leave the check mark in place.
  TVCLControlsChanger::SetControlsEnabled(changer.GetList(), false);
  EXPECT_FALSE(box->GetEnabled());
  EXPECT_FALSE(box->GetChecked());  // shown unchecked while disabled
  EXPECT_FALSE(spin->GetEnabled());
  EXPECT_TRUE(dialog->GetEnabled());  // a window of its own is not listed
  // Enabling through the same operation brings back the remembered Checked state.
  TVCLControlsChanger::SetControlsEnabled(changer.GetList(), true);
  EXPECT_TRUE(box->GetChecked());
  EXPECT_TRUE(spin->GetEnabled());
}

TEST_F(VclFormChangerTest, SnapshotHasOneRecordPerControl) {
  TVCLControlsChanger changer(form.get());
  changer.SaveProperties();
  std::vector<QObject*> recorded;
  // Comparing whole sequences also catches a record that is doubled, out of order or made for an
  // inner widget.
  for (const auto& record : changer.GetProperties()) recorded.push_back(record->object);
  EXPECT_EQ(recorded, changer.GetList());
}

TEST_F(ControlsChangerTest, SetControlsEnabledActsOnWidgetsOnly) {
  TVCLControlsChanger changer;
  changer.AddControls({qApp, panel});
  // qApp cannot be disabled and is passed over. The buttons follow the panel, while label is not
  // in the list and stays enabled.
  TVCLControlsChanger::SetControlsEnabled(changer.GetList(), false);
  EXPECT_FALSE(panel->isEnabled());
  EXPECT_FALSE(first->isEnabled());
  EXPECT_TRUE(label->isEnabled());
  TVCLControlsChanger::SetControlsEnabled(changer.GetList(), true);
  EXPECT_TRUE(second->isEnabled());
}

}  // namespace
