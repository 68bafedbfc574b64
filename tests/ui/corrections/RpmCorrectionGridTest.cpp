// The engine-speed correction grid against a generation-7 model (and, for
// the adaptation locks, a generation-8 one) fed by the emulated controller, the map chart's side of the map played by a
// test double that writes every change to parameter 1210 at once: the values, colours and headers; editing with keys
// and the mouse, paste and copy, the erase button, with the bytes the controller receives (computed by hand from 1210's
// scale: raw = (value + 99.955) / 0.78125, rounded); the axis editor in the headers; the adaptation locks sent and read
// back; the layout's font at both densities and the pictures.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CorrectionRig.h"
#include "app/IniFile.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "core/vexo/gen7/KontrolerVexo_v7.h"
#include "core/vexo/gen7/Tables.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "emulator/Vexo7Controller.h"
#include "emulator/Vexo8Controller.h"
#include "support/qt/RecordingCanvas.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/corrections/FrameKorekcjaOdObrotow.h"
#include "ui/corrections/GuiKorekcjaOdObrotow.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Edit.h"
#include "ui/vcl/FormatSettings.h"

namespace {

using corrections_test::Repeat;
using testing_support::KeyClick;
using testing_support::MouseClick;
using testing_support::TypeText;
namespace mb = vexo::message_box;

constexpr std::uint8_t kWriteTimeAxis = 72;
constexpr std::size_t kCells = 338;

// Where the emulated controller keeps the axes' address tables: 256
// entries of a tenth of a millisecond each and 61 of 100 RPM each, each
// entry the number of its axis segment (the speed table's times 13).
constexpr std::size_t kTimeTableByte = 1023;
constexpr std::size_t kRpmTableByte = 1281;
// The adaptation locks: 338 bits, cell 0 in bit 0.
constexpr std::size_t kLockMapByte = 1350;

// Every cell at 0 % (raw 128) but the top right (map index 337) at raw 141:
// 10.2 %. The axes: 0, 1, 2 … 25 ms and 0, 500 … 6000 RPM.
template <class Model, class Controller>
class GridFixture : public corrections_test::CorrectionFixture<Model, Controller> {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < kCells; ++i) this->controller_.SetImageByte(corrections_test::kRpmMapByte + i, 0x80);
    this->controller_.SetImageByte(corrections_test::kRpmMapByte + 337, 0x8D);
    for (std::size_t i = 0; i < 256; ++i)
      this->controller_.SetImageByte(kTimeTableByte + i, static_cast<std::uint8_t>(std::min<std::size_t>(i / 10, 25)));
    for (std::size_t i = 0; i < 61; ++i)
      this->controller_.SetImageByte(kRpmTableByte + i,
                                     static_cast<std::uint8_t>(13 * std::min<std::size_t>(i / 5, 12)));
    // Bound as the program binds it, before the controller's memory is read.
    this->rig_.screens = [this] {
      if (!frame_) Bind(96);
      link_.Process();
      frame_->Process();
    };
    this->rig_.Connect();
    // Recognised: the parameters the controller's type offers are in use,
    // and the model is bound again, as the program binds it.
    this->rig_.model->InitializeParams();
    frame_->SetVirtualVexo(this->rig_.Shared());
    this->rig_.RunUntilIdle();
    this->controller_.ClearRequests();
  }

  void TearDown() override {
    this->rig_.screens = nullptr;
    frame_.reset();
  }

  void Bind(int ppi, const std::string& language = corrections_test::EnglishFile()) {
    this->keys_.SetLanguageFile(language);
    frame_ = std::make_unique<TFrameKorekcjaOdObrotow>(nullptr, vexo::params::DesignScale(ppi));
    frame_->resize(vexo::params::DesignScale(ppi)(TFrameKorekcjaOdObrotow::kDesignWidth),
                   vexo::params::DesignScale(ppi)(TFrameKorekcjaOdObrotow::kDesignHeight));
    link_.Bind(&this->rig_.Scalar(1210));
    Gui().SetMapaKorekcjiSource([this] { return link_.Map(); });
    frame_->SetVirtualVexo(this->rig_.Shared());
    frame_->show();
    QApplication::processEvents();
  }

  // A screen bound again after the memory was read gets the values with the
  // next change: the controller's map and axes change and change back.
  void Rebind(int ppi, const std::string& language) {
    Bind(ppi, language);
    this->controller_.SetImageByte(corrections_test::kRpmMapByte, 0x81);
    this->controller_.SetImageByte(kTimeTableByte + 255, 24);
    this->controller_.SetImageByte(kRpmTableByte + 60, 13 * 11);
    this->rig_.ReadImageAgain();
    this->controller_.SetImageByte(corrections_test::kRpmMapByte, 0x80);
    this->controller_.SetImageByte(kTimeTableByte + 255, 25);
    this->controller_.SetImageByte(kRpmTableByte + 60, 13 * 12);
    this->rig_.ReadImageAgain();
    this->controller_.ClearRequests();
  }

  // The operating point as the next live frame reports it: the injection
  // time of the first cylinder (1001, and with it 1010) in tenths of a
  // millisecond, low byte first at bytes 6 and 7, and the engine speed 1030
  // (hundreds at byte 38, units at 39).
  void SetLive(int tenths_ms, int rpm) {
    this->controller_.SetLiveFrameByte(6, static_cast<std::uint8_t>(tenths_ms & 0xFF));
    this->controller_.SetLiveFrameByte(7, static_cast<std::uint8_t>(tenths_ms >> 8));
    this->controller_.SetLiveFrameByte(38, static_cast<std::uint8_t>(rpm / 100));
    this->controller_.SetLiveFrameByte(39, static_cast<std::uint8_t>(rpm % 100));
    this->rig_.ReadLiveFrame();
    // 1010 is the logic's, set in the pass after the frame.
    this->rig_.Tick();
  }

  TGuiKorekcjaOdObrotow& Gui() { return frame_->GetGui(); }
  vcl::StringGrid* Grid() { return frame_->StringGrid; }
  QPoint Centre(int col, int row) { return Grid()->CellRect(col, row).center(); }
  void Click(int col, int row, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    MouseClick(Grid()->viewport(), Centre(col, row), button, modifiers);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { KeyClick(Grid(), key, modifiers); }
  // The one map write the controller received, as hexadecimal text.
  std::string MapSent() {
    const std::vector<std::string> sent = this->rig_.Received(corrections_test::kWriteRpmMap);
    EXPECT_EQ(sent.size(), 1u);
    return sent.empty() ? std::string() : sent.back();
  }
  // Byte `index` of a hexadecimal text.
  static std::string Byte(const std::string& hex, std::size_t index) { return hex.substr(index * 3, 2); }

  corrections_test::CorrectionMapLink link_;
  std::unique_ptr<TFrameKorekcjaOdObrotow> frame_;
};

class RpmCorrectionGrid : public GridFixture<TVexo_v7, emulator::Vexo7Controller> {};

// A controller with the 3-D adaptation, which has the adaptation locks: the
// generation-8 NDR4.
class AdaptationLocks : public GridFixture<TVexo_v8, emulator::Vexo8Controller> {};

TEST_F(RpmCorrectionGrid, ShowsTheMapWithItsColoursAndHeaders) {
  EXPECT_EQ(Grid()->GetCell(0, 0), "RPM\\[ms]");
  EXPECT_EQ(Grid()->GetCell(26, 1), "10");
  EXPECT_EQ(Grid()->GetCell(1, 13), "0");
  // 10 %: index 13 + trunc(0.26 × 10) + 1 = 16, (250, 175, 175); 0 %: the
  // near white middle.
  EXPECT_EQ(Gui().GetValueColour(26, 1), vcl::RGBToColor(250, 175, 175));
  EXPECT_EQ(Gui().GetValueColour(1, 13), vcl::RGBToColor(250, 250, 250));
  // The axes as the controller keeps them: 0 and 25 ms, 0 and 6000 RPM at
  // the ends.
  EXPECT_EQ(Grid()->GetCell(1, 0), "0,0");
  EXPECT_EQ(Grid()->GetCell(26, 0), "25,0");
  EXPECT_EQ(Grid()->GetCell(0, 13), "0");
  EXPECT_EQ(Grid()->GetCell(0, 1), "6000");
  EXPECT_EQ(Grid()->GetCell(3, 0), "2,0");
  EXPECT_EQ(Grid()->GetCell(0, 3), "5000");
  ASSERT_EQ(Gui().GetInjectionTimeAxis().size(), 26u);
  ASSERT_EQ(Gui().GetRpmAxis().size(), 13u);
  EXPECT_EQ(frame_->CheckBoxZmieniajSasiednie->GetCaption(), "Change neighbouring cells");
  EXPECT_EQ(frame_->ButtonKasujMape->GetCaption(), "Erase");
  EXPECT_TRUE(rig_.Received(corrections_test::kWriteRpmMap).empty());
}

TEST_F(RpmCorrectionGrid, CtrlUpRaisesOnlyTheSelectedCellWithoutTheNeighbourOption) {
  frame_->CheckBoxZmieniajSasiednie->SetChecked(false);
  Click(1, 13);
  Key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Grid()->GetCell(1, 13), "1");
  WaitForWrite();
  // 1 %: raw 129.22 → 129.
  EXPECT_EQ(MapSent(), "81 " + Repeat("80 ", 336) + "8D");
}

TEST_F(RpmCorrectionGrid, CtrlShiftUpRaisesTheCellByTenAndItsNeighboursByTheirWeights) {
  Click(6, 7);  // map column 5, row 6: index 161
  Key(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  WaitForWrite();
  const std::string sent = MapSent();
  ASSERT_EQ(sent.size(), kCells * 3 - 1);
  const auto at = [](int column, int row) { return static_cast<std::size_t>(row * 26 + column); };
  EXPECT_EQ(Byte(sent, at(5, 6)), "8D");  // 10 %: 140.74
  EXPECT_EQ(Byte(sent, at(4, 6)), "8B");  // 8.75 %: 139.14
  EXPECT_EQ(Byte(sent, at(5, 7)), "8B");
  EXPECT_EQ(Byte(sent, at(6, 5)), "8A");  // 7.5 %: 137.54
  EXPECT_EQ(Byte(sent, at(7, 6)), "86");  // 5 %: 134.34
  EXPECT_EQ(Byte(sent, at(7, 7)), "85");  // 3.75 %: 132.74
  EXPECT_EQ(Byte(sent, at(7, 8)), "80");  // two cells off both ways: 0
  EXPECT_EQ(Byte(sent, at(8, 6)), "80");
}

TEST_F(RpmCorrectionGrid, DeleteZeroesTheSelection) {
  Click(26, 1);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Grid()->GetCell(26, 1), "0");
  WaitForWrite();
  EXPECT_EQ(MapSent(), Repeat("80 ", 337) + "80");
}

TEST_F(RpmCorrectionGrid, CopyGivesTabbedLinesAndPasteFillsFromTheSelection) {
  Click(25, 1);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "0\t10\r\n0\t0\r\n");

  // A selection short of the last column ends each line with a tab.
  Click(1, 1);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "0\t0\t\r\n");

  // 60 % is held at 50; rows 1 and 2 are map rows 12 and 11.
  QGuiApplication::clipboard()->setText("5\t-3\r\n60\t\"3\"\r\n");
  Click(1, 1);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Grid()->GetCell(1, 2), "50");
  WaitForWrite();
  const std::string sent = MapSent();
  EXPECT_EQ(Byte(sent, 312), "86");  // 5 %: 134.34
  EXPECT_EQ(Byte(sent, 313), "7C");  // -3 %: 124.10
  EXPECT_EQ(Byte(sent, 286), "C0");  // 50 %: 191.94
  EXPECT_EQ(Byte(sent, 287), "84");  // 3 %: 131.78
  EXPECT_EQ(Byte(sent, 337), "8D");
  EXPECT_EQ(Byte(sent, 0), "80");
}

TEST_F(RpmCorrectionGrid, PastingTextThatIsNotANumberChangesNothing) {
  const std::vector<std::string> pastes = {"5\tabc\r\n", "1.5\r\n", "7\t-\r\n"};
  for (const std::string& text : pastes) {
    SCOPED_TRACE(text);
    const std::size_t boxes = dialogs_.sink.boxes().size();
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    Click(1, 1);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(dialogs_.sink.boxes().size(), boxes + 1);
    EXPECT_NE(dialogs_.sink.last().text.find("is not a valid floating point value"), std::string::npos);
    EXPECT_NE(dialogs_.sink.last().flags & mb::kIconError, 0);
    // The cells show the map again, which did not change.
    EXPECT_EQ(Grid()->GetCell(1, 1), "0");
    EXPECT_EQ(Grid()->GetCell(2, 1), "0");
    EXPECT_DOUBLE_EQ(link_.Map()->GetValueByIndex(312), 0.0);
  }
  WaitForWrite(2000);
  EXPECT_TRUE(rig_.Received(corrections_test::kWriteRpmMap).empty());
}

TEST_F(RpmCorrectionGrid, EraseAsksAndClearsTheMapOnlyOnYes) {
  dialogs_.sink.QueueAnswer(mb::kIdNo);
  MouseClick(frame_->ButtonKasujMape);
  ASSERT_EQ(dialogs_.sink.boxes().size(), 1u);
  EXPECT_EQ(dialogs_.sink.last().flags & mb::kButtonsMask, mb::kYesNo);
  EXPECT_EQ(dialogs_.sink.last().flags & mb::kDefaultButtonMask, mb::kDefaultButton2);
  WaitForWrite(1500);
  EXPECT_TRUE(rig_.Received(corrections_test::kWriteRpmMap).empty());

  dialogs_.sink.QueueAnswer(mb::kIdYes);
  MouseClick(frame_->ButtonKasujMape);
  WaitForWrite();
  EXPECT_EQ(MapSent(), Repeat("80 ", 337) + "80");
  rig_.ReadImageAgain();
  EXPECT_EQ(Grid()->GetCell(26, 1), "0");
}

TEST_F(AdaptationLocks, AreSwitchedForTheSelectionSentAndReadBack) {
  Click(1, 13);
  Click(2, 13, Qt::LeftButton, Qt::ShiftModifier);
  // A right press elsewhere keeps the selection and opens the menu.
  int menus = 0;
  QObject::connect(Gui().GetContextMenu(), &QMenu::aboutToShow, [&menus] { ++menus; });
  testing_support::MousePress(Grid()->viewport(), Centre(10, 5), Qt::RightButton);
  ASSERT_EQ(menus, 1);
  EXPECT_EQ(Gui().GetTurnOffItem()->text(), "Turn auto-adaptation off");
  Gui().GetTurnOffItem()->trigger();
  Gui().GetContextMenu()->hide();
  EXPECT_EQ(Gui().GetLock(0, 0), 1);
  EXPECT_EQ(Gui().GetLock(1, 0), 1);
  EXPECT_EQ(Gui().GetLock(9, 8), 0);
  WaitForWrite();
  // 338 lock bits, cell 0 in bit 0 of the first byte.
  EXPECT_EQ(rig_.Received(corrections_test::kWriteLockMap), std::vector<std::string>{"03 " + Repeat("00 ", 41) + "00"});

  // The controller keeps them; read back with a third cell the controller
  // locked itself.
  EXPECT_EQ(controller_.GetImageByte(kLockMapByte), 0x03);
  controller_.SetImageByte(kLockMapByte, 0x07);
  rig_.model->GetPacket7(vexo::gen7::Packet::kReadLockMap)->Send();
  rig_.RunUntilIdle();
  EXPECT_EQ(Gui().GetLock(0, 0), 1);
  EXPECT_EQ(Gui().GetLock(1, 0), 1);
  EXPECT_EQ(Gui().GetLock(2, 0), 1);
  EXPECT_EQ(Gui().GetLock(3, 0), 0);

  controller_.ClearRequests();
  Key(Qt::Key_A, Qt::ControlModifier);
  Gui().TurnOnAutoAdaptacjeClick();
  WaitForWrite();
  EXPECT_EQ(rig_.Received(corrections_test::kWriteLockMap), std::vector<std::string>{Repeat("00 ", 42) + "00"});
}

TEST_F(RpmCorrectionGrid, AxisEditorTakesNumbersWithinTheNeighboursAndSendsTheAxis) {
  vcl::Edit* editor = Gui().GetAxisEditor();
  // The first and last columns are pinned.
  Click(1, 0);
  EXPECT_FALSE(editor->GetVisible());
  Click(26, 0);
  EXPECT_FALSE(editor->GetVisible());

  Click(3, 0);
  ASSERT_TRUE(editor->GetVisible());
  EXPECT_EQ(editor->GetText(), Grid()->GetCell(3, 0));
  EXPECT_EQ(editor->GetSelLength(), editor->GetText().size());
  // Letters, signs, points and a second comma are not typed.
  TypeText(editor, "a-.1,2,3");
  EXPECT_EQ(editor->GetText(), "1,23");
  KeyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(editor->GetVisible());
  EXPECT_EQ(Grid()->GetCell(3, 0), "1,2");
  WaitForWrite();
  EXPECT_EQ(rig_.Received(kWriteTimeAxis).size(), 1u);
  rig_.ReadImageAgain();
  EXPECT_NEAR(Gui().GetInjectionTimeAxis()[2], 1.2, 0.051);

  // Past the next column: held 0.1 ms below it.
  controller_.ClearRequests();
  const double next = Gui().GetInjectionTimeAxis()[3];
  Click(3, 0);
  TypeText(editor, "99");
  KeyClick(editor, Qt::Key_Return);
  EXPECT_EQ(Grid()->GetCell(3, 0), "99,0");
  EXPECT_NEAR(Gui().GetInjectionTimeAxis()[2], next - 0.1, 1e-9);
  WaitForWrite();
  EXPECT_EQ(rig_.Received(kWriteTimeAxis).size(), 1u);

  // Leaving the editor unchanged by a click into the grid sends nothing.
  rig_.ReadImageAgain();
  controller_.ClearRequests();
  Click(0, 5);
  ASSERT_TRUE(editor->GetVisible());
  Click(5, 5);
  EXPECT_FALSE(editor->GetVisible());
  WaitForWrite(1500);
  EXPECT_TRUE(rig_.Received(kWriteTimeAxis).empty());
}

// A screen bound anew (as after a new connection) knows the axes only when
// the model brings them with their next change: until then a header takes
// no edit, which could store nothing.
TEST_F(RpmCorrectionGrid, HeadersTakeNoEditBeforeTheirAxesHaveCome) {
  Bind(96);
  vcl::Edit* editor = Gui().GetAxisEditor();
  struct Header {
    int col;
    int row;
    const char* typed;
  };
  for (const Header& header : {Header{3, 0, "7"}, Header{0, 5, "4100"}}) {
    SCOPED_TRACE(header.typed);
    const QString before = Grid()->GetCell(header.col, header.row);
    Click(header.col, header.row);
    EXPECT_FALSE(editor->GetVisible());
    if (editor->GetVisible()) {
      TypeText(editor, header.typed);
      KeyClick(editor, Qt::Key_Return);
    }
    EXPECT_EQ(Grid()->GetCell(header.col, header.row), before);
  }
  WaitForWrite(1500);
  EXPECT_TRUE(rig_.Received(kWriteTimeAxis).empty());

  // The axes come with their next change, and the headers take edits.
  controller_.SetImageByte(kTimeTableByte + 255, 24);
  controller_.SetImageByte(kRpmTableByte + 60, 13 * 11);
  rig_.ReadImageAgain();
  controller_.SetImageByte(kTimeTableByte + 255, 25);
  controller_.SetImageByte(kRpmTableByte + 60, 13 * 12);
  rig_.ReadImageAgain();
  Click(3, 0);
  ASSERT_TRUE(editor->GetVisible());
  EXPECT_EQ(editor->GetText(), "2,0");
  Click(0, 5);
  ASSERT_TRUE(editor->GetVisible());
  EXPECT_EQ(editor->GetText(), "4000");
}

// After a reconnect (every recognition makes a new model) a header takes an
// edit only on this connection's axes: not while the screen still holds the
// previous controller's, which the edit would send to this one; then once
// the binding has brought this model's axes, and still after the same model
// is bound again.
TEST_F(RpmCorrectionGrid, AfterAReconnectHeadersTakeEditsOnlyOnThisConnectionsAxes) {
  // The controller connected next has columns every 0.5 ms up to 12.0 ms,
  // the last at 25.0 ms, and rows every 400 RPM up to 4400, the last at 6000.
  for (std::size_t i = 0; i < 256; ++i)
    controller_.SetImageByte(kTimeTableByte + i,
                             static_cast<std::uint8_t>(i >= 250 ? 25 : std::min<std::size_t>(i / 5, 24)));
  for (std::size_t i = 0; i < 61; ++i)
    controller_.SetImageByte(kRpmTableByte + i,
                             static_cast<std::uint8_t>(13 * (i >= 60 ? 12 : std::min<std::size_t>(i / 4, 11))));
  std::unique_ptr<TVexo_v7> old = rig_.Reconnect();
  // The program hands a new model to the screens in three steps: every
  // parameter reported again, the screens bound, then every parameter
  // reported again and the screens refreshed. Between the second and the
  // third the grid still holds the previous controller's axes.
  rig_.model->InitializeParams();
  link_.Bind(&rig_.Scalar(1210));
  frame_->SetVirtualVexo(rig_.Shared());
  old.reset();

  vcl::Edit* editor = Gui().GetAxisEditor();
  struct Header {
    int col;
    int row;
    const char* typed;
  };
  for (const Header& header : {Header{3, 0, "1,7"}, Header{0, 5, "4100"}}) {
    SCOPED_TRACE(header.typed);
    Click(header.col, header.row);
    EXPECT_FALSE(editor->GetVisible());
    if (editor->GetVisible()) {
      TypeText(editor, header.typed);
      KeyClick(editor, Qt::Key_Return);
    }
  }
  WaitForWrite(1500);
  EXPECT_TRUE(rig_.Received(kWriteTimeAxis).empty());
  // This controller's tables as they were: 0.5 ms (entry 5) starts the
  // second segment, 3200 RPM (entry 32) the ninth.
  EXPECT_EQ(controller_.GetImageByte(kTimeTableByte + 5), 1);
  EXPECT_EQ(controller_.GetImageByte(kRpmTableByte + 32), 13 * 8);

  rig_.model->InitializeParams();
  frame_->Process();
  // Column 3 is the third axis point: 1.0 ms; 1.2 ms moves the start of its
  // segment from entry 10 to entry 12, and the entries around stay this
  // controller's: 0.5 ms (entry 5) starts the second segment, 1.5 ms (15)
  // the fourth.
  Click(3, 0);
  ASSERT_TRUE(editor->GetVisible());
  EXPECT_EQ(editor->GetText(), "1,0");
  TypeText(editor, "1,2");
  KeyClick(editor, Qt::Key_Return);
  WaitForWrite();
  EXPECT_EQ(rig_.Received(kWriteTimeAxis).size(), 1u);
  const std::vector<int> time_entries = {0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3};  // entries 4 to 16
  for (std::size_t i = 0; i < time_entries.size(); ++i)
    EXPECT_EQ(controller_.GetImageByte(kTimeTableByte + 4 + i), time_entries[i]) << "entry " << 4 + i;
  // Row 5 is the ninth speed point, 3200 RPM; 3300 moves the start of its
  // segment from entry 32 to entry 33.
  Click(0, 5);
  ASSERT_TRUE(editor->GetVisible());
  EXPECT_EQ(editor->GetText(), "3200");
  TypeText(editor, "3300");
  KeyClick(editor, Qt::Key_Return);
  WaitForWrite();
  EXPECT_EQ(controller_.GetImageByte(kRpmTableByte + 31), 13 * 7);
  EXPECT_EQ(controller_.GetImageByte(kRpmTableByte + 32), 13 * 7);
  EXPECT_EQ(controller_.GetImageByte(kRpmTableByte + 33), 13 * 8);

  // Bound again to the same model, with refreshes since and nothing
  // reported anew: column 4, the fourth point at 1.5 ms, to 1.7 ms moves the
  // start of its segment from entry 15 to entry 17.
  frame_->SetVirtualVexo(rig_.Shared());
  rig_.RunUntilIdle();
  controller_.ClearRequests();
  Click(4, 0);
  ASSERT_TRUE(editor->GetVisible());
  EXPECT_EQ(editor->GetText(), "1,5");
  TypeText(editor, "1,7");
  KeyClick(editor, Qt::Key_Return);
  WaitForWrite();
  EXPECT_EQ(rig_.Received(kWriteTimeAxis).size(), 1u);
  EXPECT_EQ(controller_.GetImageByte(kTimeTableByte + 16), 2);
  EXPECT_EQ(controller_.GetImageByte(kTimeTableByte + 17), 3);
}

// The live cell follows the operating point: the column of the last time
// axis point not above the injection time + 0.05 ms, the row of the last
// speed point not above the engine speed; it is drawn blue, and no cell is
// live while the engine stands.
TEST_F(RpmCorrectionGrid, TheLiveCellFollowsTheOperatingPoint) {
  struct Case {
    int tenths_ms;
    int rpm;
    int col;
    int row;
  };
  const Case cases[] = {
      {49, 2600, 5, 8},    // 4.9 ms: 4.95 is below the point at 5 ms; 2600 rpm: the row of 2500
      {50, 2600, 6, 8},    // the point at 5 ms
      {300, 7000, 26, 1},  // beyond both axes: the last column and the top row
      {50, 0, 0, 0},       // the engine stands: no live cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tenths_ms);
    SetLive(c.tenths_ms, c.rpm);
    EXPECT_EQ(Gui().GetLiveCell().topLeft(), QPoint(c.col, c.row));
    if (c.col == 0) continue;
    testing_support::RecordingCanvas canvas;
    Gui().OnGridDrawCell(nullptr, canvas, c.col, c.row, QRect(0, 0, 30, 13), {});
    EXPECT_EQ(canvas.GetBrushColor(), vcl::clBlue);
  }
}

// Holding Home while on gas shows the NDR4 deviation in the live cell,
// coloured on the ±50 % scale; before a valid deviation the cell shows no
// text.
TEST_F(RpmCorrectionGrid, HomeShowsTheDeviationInTheLiveCell) {
  // The learned petrol map: 4.0 ms in every cell.
  emulator::Bytes petrol(29 + 19 * 12, 40);
  std::fill(petrol.begin(), petrol.begin() + 29, 0xFF);
  controller_.SetMap3D(emulator::Vexo7Controller::Map::kPetrol, petrol);
  rig_.model->GetKontroler7()->ReadAdaptationTables();
  rig_.RunUntilIdle();
  SetLive(50, 2600);
  const QRect live = Gui().GetLiveCell();
  const auto drawn = [&] {
    testing_support::RecordingCanvas canvas;
    Gui().OnGridDrawCell(nullptr, canvas, live.left(), live.top(), QRect(0, 0, 30, 13), {});
    return canvas;
  };

  // On petrol: no deviation yet. Home held: 0 % (palette 13, 250, 250, 250)
  // and no text.
  testing_support::KeyPress(Grid(), Qt::Key_Home);
  rig_.RunUntilIdle();
  testing_support::RecordingCanvas before = drawn();
  EXPECT_EQ(before.GetBrushColor(), 0xFAFAFAu);
  for (const std::string& call : before.calls) EXPECT_EQ(call.rfind("TextOut", 0), std::string::npos) << call;
  testing_support::KeyRelease(Grid(), Qt::Key_Home);

  // On gas at 5.0 ms where petrol learned 4.0 ms: 25 %, palette 20 (250,
  // 75, 75), the text black.
  controller_.SetLiveFrameByte(2, 0x01);
  rig_.ReadLiveFrame();
  testing_support::KeyPress(Grid(), Qt::Key_Home);
  rig_.RunUntilIdle();
  testing_support::RecordingCanvas shown = drawn();
  EXPECT_EQ(shown.GetBrushColor(), 0x4B4BFAu);
  EXPECT_EQ(shown.GetFont().GetColor(), vcl::clBlack);
  EXPECT_EQ(shown.calls.back().substr(shown.calls.back().rfind(' ') + 1), "25");
  testing_support::KeyRelease(Grid(), Qt::Key_Home);
  rig_.RunUntilIdle();
  EXPECT_EQ(drawn().GetBrushColor(), vcl::clBlue);
}

TEST_F(RpmCorrectionGrid, AnEmptiedEditorKeepsTheHeader) {
  vcl::Edit* editor = Gui().GetAxisEditor();
  const QString before = Grid()->GetCell(0, 5);
  Click(0, 5);
  KeyClick(editor, Qt::Key_Backspace);
  EXPECT_TRUE(editor->GetText().isEmpty());
  KeyClick(editor, Qt::Key_Return);
  EXPECT_EQ(Grid()->GetCell(0, 5), before);
}

TEST_F(RpmCorrectionGrid, SettingsKeepBothOptions) {
  const std::filesystem::path path = testing_support::OutputDir() / "rpm_correction_settings.ini";
  std::filesystem::remove(path);
  vexo::IniFile ini(QString::fromStdString(path.string()));
  frame_->CheckBoxWyswietlWartosci->SetChecked(false);
  Gui().SaveSettings(ini);
  EXPECT_FALSE(ini.ReadBool("FormRPMCorrection", "ShowValues", true));
  EXPECT_TRUE(ini.ReadBool("FormRPMCorrection", "ChangeNeighbour", false));
  frame_->CheckBoxWyswietlWartosci->SetChecked(true);
  Gui().LoadSettings(ini);
  EXPECT_FALSE(frame_->CheckBoxWyswietlWartosci->GetChecked());
}

// The numbers fit their cells at both densities, and the pictures.
TEST_F(RpmCorrectionGrid, NumbersFitTheirCellsAtBothDensitiesInBothLanguages) {
  for (const auto& [language, suffix] :
       {std::pair{corrections_test::EnglishFile(), "en"}, std::pair{corrections_test::PolishFile(), "pl"}}) {
    for (int ppi : {96, 120}) {
      SCOPED_TRACE(ppi);
      Rebind(ppi, language);
      Click(10, 6);
      Key(Qt::Key_Right, Qt::ShiftModifier);
      Key(Qt::Key_Down, Qt::ShiftModifier);
      QFontMetrics metrics(Grid()->GetFont().ToQFont(Grid()->font()));
      const int room = Grid()->GetColWidth(1) - 2 * Grid()->GetGridLineWidth() - 2;
      EXPECT_LE(metrics.horizontalAdvance("-99"), room);
      EXPECT_LE(metrics.height(), Grid()->GetRowHeight(1));
      params_test::SavePicture(frame_.get(), std::string("rpm_correction_") + suffix, ppi);
    }
  }
}

}  // namespace
