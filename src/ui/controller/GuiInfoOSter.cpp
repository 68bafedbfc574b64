/*
 * Fills the controller information window from the model. SetVirtualVexo writes what is shown once
 * per model: serial number, PC code, grid measures and grid headings, so the labels and grid must
 * be handed over before it. Process keeps the service time current and, after a connection,
 * refills the working times and the record grid. OnConnected only raises the flag that Process
 * consumes. The record filling leaves texts in the grid and row kinds in row_kinds_, and
 * DrawGridCell combines the two when it paints.
 */
#include "ui/controller/GuiInfoOSter.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "core/foundation/NotifyEventList.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Canvas.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Screen.h"

namespace {

constexpr int kParSerialNumber = 13;      // "Par_Sterownik_NumerSeryjny"
constexpr int kParServiceTime = 604;      // "Par_Sterownik_CzasPrzegladu - format HHMMSS"
constexpr int kParInfoAreaDamaged = 631;  // "Par_Sterownik_BylBladObszaruInfo"
constexpr int kSerialNumberBytes = 16;
constexpr double kSerialNumberEnd = 255;

// Values of the time parameters and of the records.
constexpr unsigned kSeconds = 1;
// The time parameter is read from the back: value 3 is hours, 2 minutes and 1 seconds.
constexpr unsigned kMinutes = 2;
constexpr unsigned kHours = 3;
// Four values from here on hold the PC code, lowest byte first.
constexpr unsigned kRecordPcFirst = 6;

// The record grid's columns' shares of its width.
constexpr double kColumnShares[TGuiInfoOSter::kGridCols] = {0.46, 0.2, 0.16, 0.19};
constexpr const char* kHeaderKeys[TGuiInfoOSter::kGridCols] = {"1120", "1121", "1122", "1123"};
// These texts label rows 1 to 9 by position, so their order has to match that of kRecordRows.
constexpr const char* kRowKeys[TGuiInfoOSter::kGridRows - 1] = {"1151", "1152", "1150", "1154", "1155",
                                                                "1156", "1157", "1158", "1153"};

// The records in the order of the rows, with the kind each row takes.
struct RecordRow {
  int number;
  TGuiInfoOSter::RowKind kind;
  bool unknown_when_damaged;  // "???" while the information area had an error
};
constexpr RecordRow kRecordRows[] = {
    {612, TGuiInfoOSter::kFirstConnection, true},      {614, TGuiInfoOSter::kFirstModification, true},
    {613, TGuiInfoOSter::kLastConnection, false},      {620, TGuiInfoOSter::kModification, false},
    {621, TGuiInfoOSter::kModification, false},        {622, TGuiInfoOSter::kModification, false},
    {623, TGuiInfoOSter::kModification, false},        {624, TGuiInfoOSter::kModification, false},
    {615, TGuiInfoOSter::kUnknownModification, false},
};

// Drops any fraction and pads to two digits: 7 gives "07", while 123 stays "123".
QString TwoDigits(double value) {
  return QString::number(static_cast<long long>(value)).rightJustified(2, '0');
}

// Keeps the low byte only: 10 gives "0A", and 300 (0x12C) gives "2C".
QString Hex2(double value) {
  return QString::number(static_cast<unsigned>(value) & 0xFFu, 16).toUpper().rightJustified(2, '0');
}

// Null for an empty model as well as for one of another type, since dynamic_cast passes null
// through.
TKontrolerVexo_v2* LogicOf(const boost::shared_ptr<TAVirtualVexo>& model) {
  auto* vexo2 = dynamic_cast<TVexo_v2*>(model.get());
  return vexo2 ? vexo2->GetKontroler() : nullptr;
}

}  // namespace

TGuiInfoOSter::TGuiInfoOSter(TNotifyEventList* connected) : connected_(connected) {
  if (connected_) connected_->AddNotifyEvent(TNotifyEvent(this, &TGuiInfoOSter::OnConnected));
}

TGuiInfoOSter::~TGuiInfoOSter() {
  // The list holds a handler bound to this object, so it must be removed here; the list itself has
  // to outlive the object.
  if (connected_) connected_->RemoveNotifyEvent(TNotifyEvent(this, &TGuiInfoOSter::OnConnected));
}

void TGuiInfoOSter::SetPetrolTimeLabels(vcl::Label* hours, vcl::Label* minutes, vcl::Label* seconds) {
  petrol_ = {hours, minutes, seconds};
}

void TGuiInfoOSter::SetGasTimeLabels(vcl::Label* hours, vcl::Label* minutes, vcl::Label* seconds) {
  gas_ = {hours, minutes, seconds};
}

void TGuiInfoOSter::SetServiceTimeLabels(vcl::Label* hours, vcl::Label* minutes, vcl::Label* seconds) {
  service_ = {hours, minutes, seconds};
}

void TGuiInfoOSter::SetGrid(vcl::StringGrid* grid) {
  grid_ = grid;
  if (!grid_) return;
  // SetVirtualVexo scales from these stored measures and not from the current ones, so repeated
  // calls do not compound the row height. Handing the grid over again makes its present size the
  // new design size.
  design_width_ = grid_->GetWidth();
  design_row_height_ = grid_->GetDefaultRowHeight();
  grid_->SetOnDrawCell(vcl::DrawCellEvent(this, &TGuiInfoOSter::DrawGridCell));
}

void TGuiInfoOSter::SetIdentityLabels(vcl::Label* serialNumber, vcl::Label* pcCode) {
  serial_label_ = serialNumber;
  pc_code_label_ = pcCode;
}

std::string TGuiInfoOSter::PcCodeText(std::uint32_t pcId) {
  // Padding to eight digits comes first, so the hyphen always falls in the middle: 0x2B3C gives
  // "0000-2B3C".
  QString digits = QString::number(pcId, 16).toUpper().rightJustified(8, '0');
  digits.insert(4, '-');
  return digits.toStdString();
}

void TGuiInfoOSter::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  model_ = std::move(model);
  service_time_ = serial_number_ = nullptr;
  if (model_) {
    model_->GetScalarParam(kParServiceTime, service_time_);
    model_->GetScalarParam(kParSerialNumber, serial_number_);
  }

  if (serial_label_) {
    QString serial;
    const int count =
        serial_number_ ? std::min<int>(kSerialNumberBytes, static_cast<int>(serial_number_->GetValueCount())) : 0;
    for (int i = 0; i < count; ++i) {
      const double value = serial_number_->GetValue(static_cast<unsigned>(i));
      // The end mark cuts the number short: values 26, 43, 255 show "1A2B". Without the parameter
      // the label is emptied.
      if (value == kSerialNumberEnd) break;
      serial += Hex2(value);
    }
    serial_label_->SetCaption(serial);
  }

  if (grid_ && design_width_ > 0) {
    const double scale = static_cast<double>(grid_->GetWidth()) / design_width_;
    // Grows with both the grid's width and the screen density: a design height of 20 in a grid
    // twice its design width at 144 pixels per inch gives 20 * 2 * 1.5 = 60.
    grid_->SetDefaultRowHeight(static_cast<int>(design_row_height_ * scale * (vcl::Screen::PixelsPerInch() / 96.0)));
    for (int col = 0; col < kGridCols; ++col) {
      grid_->SetColWidth(col, static_cast<int>(scale * kColumnShares[col] * design_width_ - 2));
    }
    // The last column replaces its share with whatever the others leave, less 7 pixels. At a width
    // of 400 the first three take 182, 78 and 62, so this one gets 71.
    grid_->SetColWidth(3,
                       grid_->GetWidth() - grid_->GetColWidth(2) - grid_->GetColWidth(1) - grid_->GetColWidth(0) - 7);
    for (int col = 0; col < kGridCols; ++col) grid_->SetCell(col, 0, vexo::ToQString(TranslateKey(kHeaderKeys[col])));
    for (int row = 1; row < kGridRows; ++row) grid_->SetCell(0, row, vexo::ToQString(TranslateKey(kRowKeys[row - 1])));
  }

  TKontrolerVexo_v2* logic = LogicOf(model_);
  // Reached for a null model too. By now the model is stored and the serial number and grid
  // headings are written, so a caller that catches this finds the window partly updated.
  if (!logic) throw std::string("error! TFormInfoOSter");
  if (pc_code_label_) pc_code_label_->SetCaption(vexo::ToQString(PcCodeText(logic->GetPcId())));
}

void TGuiInfoOSter::TimeLabels::Show(std::int64_t h, std::int64_t m, std::int64_t s) const {
  // A single zero is still shown: 0 h 5 min 0 s reads "0", "5", "0", and only an all-zero time is
  // blank.
  const bool none = h == 0 && m == 0 && s == 0;
  if (hours) hours->SetCaption(none ? QString() : QString::number(h));
  if (minutes) minutes->SetCaption(none ? QString() : QString::number(m));
  if (seconds) seconds->SetCaption(none ? QString() : QString::number(s));
}

void TGuiInfoOSter::Process() {
  if (service_time_ && service_time_->IsChanged()) {
    service_.Show(static_cast<std::int64_t>(service_time_->GetValue(kHours)),
                  static_cast<std::int64_t>(service_time_->GetValue(kMinutes)),
                  static_cast<std::int64_t>(service_time_->GetValue(kSeconds)));
  }
  if (refresh_after_connection_) {
    // Cleared before the refill, so each connection is handled once, and several before the next
    // Process lead to one refill.
    refresh_after_connection_ = 0;
    if (TKontrolerVexo_v2* logic = LogicOf(model_)) {
      std::int32_t h = 0, m = 0, s = 0;
      logic->GetWorkTimePetrol(h, m, s);
      petrol_.Show(h, m, s);
      logic->GetWorkTimeGas(h, m, s);
      gas_.Show(h, m, s);
    }
    FillRecordGrid();
  }
}

void TGuiInfoOSter::OnConnected(void*) {
  refresh_after_connection_ = 1;
}

void TGuiInfoOSter::FillRecordGrid() {
  if (!model_ || !grid_) return;
  TAVirtualVexoScalarParam* damaged = nullptr;
  // A model without this parameter counts as undamaged.
  const bool areaDamaged =
      model_->GetScalarParam(kParInfoAreaDamaged, damaged) && damaged && damaged->GetFirstValue() == 1;
  int row = 1;
  for (const RecordRow& entry : kRecordRows) {
    TAVirtualVexoScalarParam* record = nullptr;
    if (!model_->GetScalarParam(entry.number, record) || !record) continue;
    if (row >= kGridRows) break;
    FillRecordRow(entry.unknown_when_damaged && areaDamaged ? nullptr : record, row);
    row_kinds_[static_cast<std::size_t>(row)] = entry.kind;
    ++row;
  }
  // The row kinds are not part of the grid's cells, so a change of colour alone needs this repaint
  // request.
  grid_->Invalidate();
}

void TGuiInfoOSter::FillRecordRow(TAVirtualVexoScalarParam* record, int row) {
  if (!grid_) return;
  if (!record) {
    for (int col = 1; col < kGridCols; ++col) grid_->SetCell(col, row, "???");
    return;
  }
  // Old texts go first, because a record with an all-zero date returns below and must leave its
  // row empty.
  for (int col = 1; col < kGridCols; ++col) grid_->SetCell(col, row, QString());
  auto v = [record](unsigned index) { return record->GetValue(index); };
  if (v(0) == 0 && v(1) == 0 && v(2) == 0) return;
  grid_->SetCell(1, row, TwoDigits(v(0)) + "-" + TwoDigits(v(1)) + "-" + TwoDigits(v(2)));
  grid_->SetCell(2, row, TwoDigits(v(3)) + ":" + TwoDigits(v(4)) + ":" + TwoDigits(v(5)));
  // The bytes are joined from the highest down: values 6 to 9 of 4D, 3C, 2B, 1A give "1A2B-3C4D",
  // the same form as PcCodeText, so the two can be compared by eye.
  grid_->SetCell(3, row,
                 Hex2(v(kRecordPcFirst + 3)) + Hex2(v(kRecordPcFirst + 2)) + "-" + Hex2(v(kRecordPcFirst + 1)) +
                     Hex2(v(kRecordPcFirst)));
}

vcl::TColor TGuiInfoOSter::GetRowColour(RowKind kind) const {
  switch (kind) {
    case kLastConnection:
      return vcl::clGreen;
    case kFirstConnection:
    case kFirstModification:
      return vcl::clNavy;
    case kUnknownModification:
      return vcl::clRed;
    case kModification:
      return vcl::clBlue;
    case kPlain:
      break;
  }
  return vcl::clBlack;
}

void TGuiInfoOSter::DrawGridCell(QObject*, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                                 vcl::GridDrawState) {
  if (!grid_) return;
  QRect cell = rect;
  const QString text = grid_->GetCell(col, row);
  if (row == 0) {
    cell.adjust(1, 1, -1, -1);
    canvas.SetBrushColor(grid_->GetFixedColor());
    vcl::Font font = canvas.GetFont();
    font.SetColor(grid_->GetFontColor());
    font.SetBold(true);
    canvas.SetFont(font);
  } else {
    // The lookup is bounds-checked and throws for a row of kGridRows or more, so the grid must not
    // have more rows than that.
    const RowKind kind = GetRowKind(row);
    bool coloured = false;
    if (kind == kPlain) {
      canvas.SetBrushColor(grid_->GetColor());
      canvas.SetFontColor(grid_->GetFontColor());
    } else if (kind != kUnknownModification || !grid_->GetCell(1, row).isEmpty()) {
      canvas.SetBrushColor(GetRowColour(kind));
      canvas.SetFontColor(GetRowColour(kind));
      coloured = true;
    }
    if (coloured) {
      // The heading column is white text on the row's colour; the data columns swap this to
      // coloured text on white.
      if (col == 0) {
        canvas.SetFontColor(vcl::clWhite);
      } else {
        canvas.SetBrushColor(vcl::clWhite);
        canvas.SetFontColor(GetRowColour(kind));
      }
    }
  }
  canvas.FillRect(cell);
  // Centres the text: 40 pixels of text in a cell 100 wide start 30 from its left edge. Text wider
  // than the cell starts left of it.
  const int x = cell.left() + (cell.width() - canvas.TextWidth(text)) / 2;
  const int y = cell.top() + (cell.height() - canvas.TextHeight(text)) / 2;
  canvas.TextOut(x, y, text);
}
