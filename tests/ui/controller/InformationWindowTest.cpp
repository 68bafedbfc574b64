// The controller information window against the emulated controller's
// memory image: the serial number, the working times, the percentage
// split, the record grid and this PC's code.
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>
#include <memory>

#include "ControllerFixture.h"
#include "core/foundation/NotifyEventList.h"
#include "support/qt/RecordingCanvas.h"
#include "support/qt/WidgetDriver.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/controller/FormInfoOSter.h"
#include "ui/controller/FormUstawCzas.h"
#include "ui/controller/GuiInfoOSter.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Label.h"

namespace controller_test {
namespace {

// Another PC than the one the tests run on.
constexpr std::uint32_t kInfoOtherPc = 0x0BADF00D;

// Tests fill the emulator's memory image first; Open() then reads it and brings it into the
// window. Labels and grid follow different rules: the labels take new values after a plain
// ReadImage(), while the grid is filled again only after connected_ has fired. connected_ is
// declared before window_ because the window is given its address, so the list outlives the
// window.
class InformationWindowTest : public ControllerFixture {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    window_ = std::make_unique<TFormInfoOSter>(nullptr, &connected_);
    window_->LangTranslator.SetLanguageFileName(EnglishFile());
    screens = [this] { window_->Process(); };
  }
  void TearDown() override {
    screens = nullptr;
    window_.reset();
    ControllerFixture::TearDown();
  }

  // The controller's image read again, the window bound to the model as the
  // application binds it, and the connection announced.
  void Open() {
    // The order matters: the image is read before the binding, the parameters are marked changed
    // before the event, and Process() runs last, when the grid can be filled from current values.
    // Tests therefore write their counters and records before calling Open().
    ReadImage();
    window_->SetVirtualVexo(Shared());
    // The model's first pass after a bind marks every parameter changed.
    model_->InitializeParams();
    connected_.Fire(nullptr);
    window_->Process();
  }
  QStringList Row(int row) const {
    QStringList cells;
    for (int col = 0; col < TGuiInfoOSter::kGridCols; ++col) cells << window_->StringGrid1->GetCell(col, row);
    return cells;
  }
  QStringList Labels(vcl::Label* h, vcl::Label* m, vcl::Label* s) const {
    return {h->GetCaption(), m->GetCaption(), s->GetCaption()};
  }
  void Serial(std::initializer_list<std::uint8_t> bytes) {
    // i runs on through both loops: the given bytes come first, then 0xFF, the erased state, up to
    // 16 bytes. With {0x1A, 0x2B}, 14 bytes are filled. The list may hold at most 16 bytes, since
    // a longer one would write past the field.
    std::size_t i = 0;
    for (std::uint8_t b : bytes) emulator_.SetImageByte(kSerial + i++, b);
    for (; i < 16; ++i) emulator_.SetImageByte(kSerial + i, 0xFF);
  }

  // Fixes the code of this PC before SetUp builds the window, so LabelKodKomputera and the records
  // made with kThisPc show 1A2B-3C4D on any machine.
  FixedPcIdentifier pc_{kThisPc};
  TNotifyEventList connected_;
  std::unique_ptr<TFormInfoOSter> window_;
};

TEST_F(InformationWindowTest, ValuesFromTheControllersImage) {
  Serial({0x1A, 0x2B});
  PutCounter(kCounterPetrol, 12 * kHour + 34 * 60 + 56);
  // The time since the last connection is the total minus this count: 12:34:56 - 10:00:00 gives
  // the 2, 34 and 56 expected below. An equal pair, as for gas, gives empty labels and not zeros.
  PutCounter(kCounterPetrol + 8, 10 * kHour);  // petrol at the last connection
  PutCounter(kCounterGas, 300 * kHour);
  PutCounter(kCounterGas + 8, 300 * kHour);  // no gas since
  PutCounter(kCounterService, 500 * kHour + 61);
  Open();
  EXPECT_EQ(window_->GetCaption(), "Controller information");
  EXPECT_EQ(window_->LabelNumerSeryjnySter->GetCaption(), "1A2B");
  EXPECT_EQ(window_->LabelKodKomputera->GetCaption(), "1A2B-3C4D");
  EXPECT_EQ(Labels(window_->LabelCzasBenzCalkH, window_->LabelCzasBenzCalkM, window_->LabelCzasBenzCalkS),
            QStringList({"12", "34", "56"}));
  EXPECT_EQ(Labels(window_->LabelCzasGazCalkH, window_->LabelCzasGazCalkM, window_->LabelCzasGazCalkS),
            QStringList({"300", "0", "0"}));
  EXPECT_EQ(Labels(window_->LabelCzasBenzH, window_->LabelCzasBenzM, window_->LabelCzasBenzS),
            QStringList({"2", "34", "56"}));
  EXPECT_EQ(Labels(window_->LabelCzasGazH, window_->LabelCzasGazM, window_->LabelCzasGazS), QStringList({"", "", ""}));
  EXPECT_EQ(Labels(window_->LabelCzasPrzegladuH, window_->LabelCzasPrzegladuM, window_->LabelCzasPrzegladuS),
            QStringList({"500", "1", "1"}));
  // 45296 s of petrol against 1080000 s of gas: 4 % and 96 %.
  EXPECT_EQ(window_->LabelPercentTimeBenz->GetCaption(), "4[%]");
  EXPECT_EQ(window_->LabelPercentTimeGaz->GetCaption(), "96[%]");
  // No service time: the labels are empty.
  PutCounter(kCounterService, 0);
  // A new read is enough for the labels; no connection event is fired here.
  ReadImage();
  EXPECT_EQ(Labels(window_->LabelCzasPrzegladuH, window_->LabelCzasPrzegladuM, window_->LabelCzasPrzegladuS),
            QStringList({"", "", ""}));
}

TEST_F(InformationWindowTest, SerialNumberEndsAtTheFirstErasedByte) {
  Serial({0x1A, 0x2B, 0xFF, 0x3C});
  Open();
  EXPECT_EQ(window_->LabelNumerSeryjnySter->GetCaption(), "1A2B");
  Serial({});
  window_->SetVirtualVexo(Shared());
  ReadImage();
  window_->SetVirtualVexo(Shared());
  EXPECT_EQ(window_->LabelNumerSeryjnySter->GetCaption(), "");
}

TEST_F(InformationWindowTest, PercentSplit) {
  struct Case {
    std::uint32_t petrol, gas;
    const char* petrolText;
    const char* gasText;
  };
  // A small share is not rounded away: 1 s against 1000000 s shows 1 % and 99 %, and the reverse
  // shows 99 % and 1 %. The full 100 % appears where the other counter is 0, and two zero counters
  // count as all gas.
  const Case cases[] = {
      {0, 0, "0[%]", "100[%]"}, {1, 1000000, "1[%]", "99[%]"}, {1000000, 1, "99[%]", "1[%]"},
      {1, 0, "100[%]", "0[%]"}, {1, 1, "50[%]", "50[%]"},      {3, 1, "75[%]", "25[%]"},
  };
  Open();
  for (const Case& c : cases) {
    PutCounter(kCounterPetrol, c.petrol);
    PutCounter(kCounterGas, c.gas);
    ReadImage();
    EXPECT_EQ(window_->LabelPercentTimeBenz->GetCaption(), c.petrolText) << c.petrol << " " << c.gas;
    EXPECT_EQ(window_->LabelPercentTimeGaz->GetCaption(), c.gasText) << c.petrol << " " << c.gas;
  }
}

TEST_F(InformationWindowTest, RecordGrid) {
  PutRecord(612, 2012, 9, 1, 8, 5, 3, kThisPc);
  PutRecord(620, 2013, 12, 31, 23, 59, 58, kInfoOtherPc);
  // The row of a settings change is its parameter number minus 616: 620 goes to row 4 and 624 to
  // row 8. The small numbers here check the zero padding of the date, the time and the PC code.
  PutRecord(624, 2011, 1, 2, 3, 4, 5, 0x00000001);
  Open();
  EXPECT_EQ(Row(0), QStringList({"Record", "Date", "Time", "PC code"}));
  EXPECT_EQ(Row(1), QStringList({"First connection with a PC", "2012-09-01", "08:05:03", "1A2B-3C4D"}));
  EXPECT_EQ(Row(2), QStringList({"First settings change", "", "", ""}));
  EXPECT_EQ(Row(4), QStringList({"Settings change 1", "2013-12-31", "23:59:58", "0BAD-F00D"}));
  EXPECT_EQ(Row(5), QStringList({"Settings change 2", "", "", ""}));
  EXPECT_EQ(Row(8), QStringList({"Settings change 5", "2011-01-02", "03:04:05", "0000-0001"}));
  EXPECT_EQ(Row(9), QStringList({"Unknown settings change", "", "", ""}));
  // One entry for each row below the header, so row r is compared with kinds[r - 1]. A larger
  // kGridRows needs a new entry here, or the loop reads past the array.
  const TGuiInfoOSter::RowKind kinds[] = {
      TGuiInfoOSter::kFirstConnection, TGuiInfoOSter::kFirstModification, TGuiInfoOSter::kLastConnection,
      TGuiInfoOSter::kModification,    TGuiInfoOSter::kModification,      TGuiInfoOSter::kModification,
      TGuiInfoOSter::kModification,    TGuiInfoOSter::kModification,      TGuiInfoOSter::kUnknownModification};
  for (int row = 1; row < TGuiInfoOSter::kGridRows; ++row) EXPECT_EQ(window_->GetGui().GetRowKind(row), kinds[row - 1]);
}

TEST_F(InformationWindowTest, DamagedInformationAreaShowsUnknownFirstRecords) {
  PutRecord(612, 2012, 9, 1, 8, 5, 3, kThisPc);
  PutRecord(614, 2012, 9, 2, 8, 5, 3, kThisPc);
  PutRecord(620, 2012, 9, 2, 8, 5, 3, kThisPc);
  // Sets bit 1 of the flags, which is read as parameter 631, and keeps the other bits.
  emulator_.SetImageByte(kInfoFlags, emulator_.GetImageByte(kInfoFlags) | 0x02);
  Open();
  ASSERT_EQ(Scalar(631).GetFirstValue(), 1);
  // Both records were written above with valid values, yet the flag hides them behind question
  // marks. The settings change in row 4 is not affected.
  EXPECT_EQ(Row(1), QStringList({"First connection with a PC", "???", "???", "???"}));
  EXPECT_EQ(Row(2), QStringList({"First settings change", "???", "???", "???"}));
  EXPECT_EQ(Row(4), QStringList({"Settings change 1", "2012-09-02", "08:05:03", "1A2B-3C4D"}));
  EXPECT_EQ(window_->GetGui().GetRowColour(window_->GetGui().GetRowKind(1)), vcl::clNavy);
  EXPECT_EQ(window_->GetGui().GetRowColour(window_->GetGui().GetRowKind(2)), vcl::clNavy);
}

TEST_F(InformationWindowTest, GridIsRefilledOnceAfterEachConnection) {
  Open();
  EXPECT_EQ(Row(4)[1], "");
  // A change read without a new connection leaves the grid alone.
  PutRecord(620, 2014, 3, 4, 5, 6, 7, kInfoOtherPc);
  ReadImage();
  EXPECT_EQ(Row(4)[1], "");
  // After a reconnect the grid shows what the controller holds.
  model_->Disconnect();
  model_->Connect();
  ReadImage();
  // Fired after the read, so the refill takes an image that already holds the record. The other
  // way round, the grid could be filled with the old values and keep them until the next
  // connection.
  connected_.Fire(nullptr);
  Refresh();
  EXPECT_EQ(Row(4), QStringList({"Settings change 1", "2014-03-04", "05:06:07", "0BAD-F00D"}));
}

TEST_F(InformationWindowTest, CellsAreDrawnInTheirRowsColours) {
  PutRecord(612, 2012, 9, 1, 8, 5, 3, kThisPc);
  PutRecord(615, 2012, 9, 1, 8, 5, 3, kThisPc);
  Open();
  struct Case {
    int col, row;
    vcl::TColor brush, text;
  };
  // Column 0 is drawn in white on the row's colour, and the other columns in that colour on white:
  // navy is the brush at 0,1 and the text at 1,1.
  const Case cases[] = {
      {0, 1, vcl::clNavy, vcl::clWhite},                                      // first connection
      {1, 1, vcl::clWhite, vcl::clNavy}, {0, 3, vcl::clGreen, vcl::clWhite},  // last connection
      {2, 4, vcl::clWhite, vcl::clBlue},                                      // a modification
      {3, 9, vcl::clWhite, vcl::clRed},                                       // the unknown modification, set
  };
  for (const Case& c : cases) {
    testing_support::RecordingCanvas canvas;
    window_->GetGui().DrawGridCell(window_->StringGrid1, canvas, c.col, c.row, QRect(0, 0, 100, 21), {});
    EXPECT_EQ(canvas.GetBrushColor(), c.brush) << c.col << "," << c.row;
    EXPECT_EQ(canvas.GetFont().GetColor(), c.text) << c.col << "," << c.row;
  }
  // The header: one pixel inside the cell, bold, the text centred.
  testing_support::RecordingCanvas header;
  window_->GetGui().DrawGridCell(window_->StringGrid1, header, 1, 0, QRect(0, 0, 100, 21), {});
  EXPECT_TRUE(header.GetFont().GetStyle().bold);
  // Taking the last call also requires that the text is drawn after the background.
  EXPECT_EQ(header.calls.back(), "TextOut 38,4 Date");  // 1 + (98 - 24) / 2, 1 + (19 - 13) / 2
}

TEST_F(InformationWindowTest, SetButtonOpensTheServiceIntervalDialog) {
  // The dialog is not passed to the window; it has to exist by the time the button is pressed.
  TFormUstawCzas dialog;
  dialog.SetVirtualVexo(Shared());
  Open();
  bool shown = false;
  // The click opens the dialog as modal and returns only after it is closed, so the check is
  // queued beforehand and runs inside the dialog's event loop. Without the Close() in it, the
  // click would not return.
  QTimer::singleShot(0, [&] {
    shown = dialog.GetVisible() && dialog.IsModal();
    dialog.Close();
  });
  testing_support::MouseClick(window_->ButtonUstaw);
  EXPECT_TRUE(shown);
}

TEST_F(InformationWindowTest, Pictures) {
  Serial({0x12, 0x34, 0x56, 0x78, 0x9A});
  PutRecord(612, 2012, 9, 1, 8, 5, 3, kThisPc);
  PutRecord(614, 2012, 9, 1, 8, 6, 0, kThisPc);
  PutRecord(613, 2014, 5, 6, 7, 8, 9, kInfoOtherPc);
  PutRecord(620, 2014, 5, 6, 7, 9, 0, kInfoOtherPc);
  PutRecord(621, 2013, 1, 1, 12, 0, 0, kThisPc);
  PutRecord(615, 2011, 1, 1, 12, 0, 0, kThisPc);
  PutCounter(kCounterService, 1500 * kHour);
  for (const PictureCase& picture : PictureCases()) {
    const int ppi = picture.ppi;
    UseLanguage(picture.language);
    TFormInfoOSter window(nullptr, &connected_);
    window.LangTranslator.SetLanguageFileName(picture.language);
    ScaleForScreen(&window, ppi);
    screens = [&] { window.Process(); };
    ReadImage();
    window.SetVirtualVexo(Shared());
    model_->InitializeParams();
    connected_.Fire(nullptr);
    window.Process();
    window.show();
    SavePicture(&window, "ui_controller_information" + picture.suffix, ppi);
    window.Close();
    // The lambda set above refers to the local window, so screens goes back to window_ before that
    // local is destroyed at the end of the pass.
    screens = [this] { window_->Process(); };
  }
}

}  // namespace
}  // namespace controller_test
