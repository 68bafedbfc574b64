/*
 * Builds and runs the recorder tab: the status group with its search buttons, the event grid, and
 * an oscilloscope panel below a splitter. The constructor makes the controls first, then the timer
 * and the two counters whose handlers the destructor removes again. The grid paints nothing by
 * itself; StringGridDrawCell draws each cell from grid_rows_, where grid row 1 is the first event.
 * Texts come from translation keys in ApplyCaptions, which runs again when the model or the
 * language changes. Design sizes pass through S before use, while the stored panel height is in
 * real pixels.
 */
#include "ui/recorder/FrameRejestrator.h"

#include <QEvent>
#include <QFileDialog>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <algorithm>

#include "app/IniFile.h"
#include "app/system/StorageVolumeList.h"
#include "core/foundation/TimerScheduler.h"
#include "core/foundation/TranslateKey.h"
#include "core/recorder/RekordRejestratora.h"
#include "ui/foundation/EngineText.h"
#include "ui/recorder/OscyloskopRejestratora.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/Canvas.h"
#include "ui/vcl/Color.h"
#include "ui/vcl/Font.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/SpeedButton.h"
#include "ui/vcl/Splitter.h"

namespace {

constexpr int kStatusGroupHeight = 60;
// The three status lines, each as high as its text, one under the other
// (each line's top is a whole number of scaled line heights below the first,
// so no rounding lets two lines overlap).
constexpr int kStatusFirstLineTop = 16;
constexpr int kStatusLineHeight = 14;
// The search buttons, centred in the height the status group leaves below
// its caption.
constexpr int kSearchButtonTop = 8;
constexpr int kSearchButtonSize = 28;
constexpr int kButtonPanelHeight = 30;
constexpr int kSplitterHeight = 6;
// Widths of the first three columns; the fourth gets what is left in FrameResize.
constexpr int kColumnWidths[3] = {140, 120, 80};
constexpr int kRowHeight = 16;
constexpr int kGridFontPixels = 11;  // 8 points at 96 pixels per inch
// The arrow of a marked event: 35 x 15 pixels.
constexpr int kArrowWidth = 35;
constexpr int kArrowHeight = 15;
constexpr vcl::TColor kSelectedColor = vcl::RGBToColor(225, 225, 225);
constexpr vcl::TColor kOpenedColor = vcl::RGBToColor(128, 255, 128);
// The status line's texts.
constexpr const char* kKeyRecorderConnected = "551_V2";
constexpr const char* kKeyRecorderNotConnected = "551_V1";

// The drive and folder glyphs of the two search buttons.
QPixmap DriveGlyph(int size) {
  QPixmap glyph(size, size);
  glyph.fill(Qt::transparent);
  QPainter painter(&glyph);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(QColor(192, 192, 192));
  // All parts are fractions of the size in whole-number division: at 22 the body starts at (2, 7)
  // and measures 16 by 7, and the green light sits at (13, 10), 2 by 2.
  painter.drawRect(size / 8, size / 3, size * 3 / 4, size / 3);
  painter.setBrush(QColor(0, 160, 0));
  painter.drawRect(size * 5 / 8, size / 2 - 1, size / 8, 2);
  return glyph;
}

QPixmap FolderGlyph(int size) {
  QPixmap glyph(size, size);
  glyph.fill(Qt::transparent);
  QPainter painter(&glyph);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(QColor(240, 200, 80));
  // The tab is drawn before the body so that the body's outline covers its lower edge: at 22 the
  // tab spans y 5 to 7, and the body starts at y 7.
  painter.drawRect(size / 8, size / 4, size / 3, size / 8);
  painter.drawRect(size / 8, size / 3, size * 3 / 4, size / 2);
  return glyph;
}

}  // namespace

TFrameRejestrator::TFrameRejestrator(QWidget* owner, vexo::params::DesignScale scale,
                                     const platform::IVolumeList* volumes, vexo::recorder::IMailboxIo& io)
    : vcl::Frame(owner), S(scale), volumes_(volumes), mailbox_(io) {
  // Static, so the fallback list outlives every frame that points to it; it is used when the
  // caller passes null.
  static const vexo::StorageVolumeList system_volumes;
  if (!volumes_) volumes_ = &system_volumes;
  setObjectName("FrameRejestrator");
  SetBounds(0, 0, S(kDesignWidth), S(kDesignHeight));
  vcl::Font font;
  font.SetName("Microsoft Sans Serif");
  font.SetHeight(S(11));
  SetFont(font);
  // Must come before the lines below, which already use PanelOscyloskop and ButtonZamknij.
  BuildControls();
  SetAlign(vcl::Align::Client);

  TimerRefresStatus = vexo::CreateTimer(TNotifyEvent(this, &TFrameRejestrator::TimerRefresStatusTimer));
  // Left disabled: building the frame alone starts no status refresh.
  TimerRefresStatus->SetEnabled(false);
  TimerRefresStatus->SetInterval(kRefreshIntervalMs);
  PanelOscyloskop->SetVisible(false);
  ButtonZamknij->SetEnabled(false);
  folder_picker_ = [] {
    // A cancelled dialog yields a null string, so the picker then returns an empty path.
    return QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Pick a Directory")).toStdString();
  };

  drive_list_counter_.SetInterval(kDriveListSettleSeconds);
  // Each handler is attached before its counter starts, so no timeout can pass unheard.
  drive_list_counter_.OnTimeOut.AddEvent(this, &TFrameRejestrator::OnDriveListSettled);
  drive_list_counter_.Start();
  blink_counter_.SetInterval(kBlinkSeconds);
  blink_counter_.OnTimeOut.AddEvent(this, &TFrameRejestrator::OnBlinkTimeout);
  blink_counter_.Start();
}

TFrameRejestrator::~TFrameRejestrator() {
  // The handlers point to this object, so they are removed before its members go.
  drive_list_counter_.OnTimeOut.RemoveEvent(this, &TFrameRejestrator::OnDriveListSettled);
  blink_counter_.OnTimeOut.RemoveEvent(this, &TFrameRejestrator::OnBlinkTimeout);
  grid_rows_.clear();
}

void TFrameRejestrator::BuildControls() {
  const auto panel = [](QWidget* parent, const char* name, vcl::Align align) {
    auto* made = new vcl::Panel(parent);
    made->setObjectName(name);
    made->SetBevelOuter(vcl::BevelCut::None);
    made->SetAlign(align);
    return made;
  };
  const auto label = [this](QWidget* parent, const char* name, int left, int line, int width, bool bold) {
    auto* made = new vcl::Label(parent);
    made->setObjectName(name);
    made->SetAutoSize(false);
    vcl::Font font;
    font.SetHeight(S(11));
    font.SetBold(bold);
    made->SetFont(font);
    // At scale 1 the three lines start at 16, 30 and 44, and the last ends at 58, just inside the
    // group's height of 60.
    made->SetBounds(S(left), S(kStatusFirstLineTop) + line * S(kStatusLineHeight), S(width), S(kStatusLineHeight));
    return made;
  };
  const auto button = [this](QWidget* parent, const char* name, int left, int width) {
    auto* made = new vcl::Button(parent);
    made->setObjectName(name);
    made->SetBounds(S(left), S(3), S(width), S(24));
    return made;
  };

  PanelRejestrator = panel(this, "PanelRejestrator", vcl::Align::Top);
  PanelRejestrator->SetHeight(S(kPanelDesignHeight));
  // LoadSettings and FrameResize apply the same minimum when they set the height themselves.
  PanelRejestrator->SetConstraints({.min_height = S(kPanelMinHeight)});

  GroupBox1 = new vcl::GroupBox(PanelRejestrator);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->SetHeight(S(kStatusGroupHeight));
  GroupBox1->SetAlign(vcl::Align::Top);
  Label2 = label(GroupBox1, "Label2", 8, 0, 110, false);
  LabelStatus = label(GroupBox1, "LabelStatus", 120, 0, 200, true);
  Label3 = label(GroupBox1, "Label3", 8, 1, 110, false);
  LabelFirmware = label(GroupBox1, "LabelFirmware", 120, 1, 200, false);
  Label6 = label(GroupBox1, "Label6", 8, 2, 110, false);
  LabelData = label(GroupBox1, "LabelData", 120, 2, 200, false);
  LabelFirmware->SetCaption("-");
  LabelData->SetCaption("-");

  // Sits inside the status group at its right edge; the position of ButtonAktualizacja below
  // counts on its width of 72.
  GroupBox2 = new vcl::GroupBox(GroupBox1);
  GroupBox2->setObjectName("GroupBox2");
  GroupBox2->SetWidth(S(72));
  GroupBox2->SetAlign(vcl::Align::Right);
  const int glyph = S(22);
  ButtonAuto = new vcl::SpeedButton(GroupBox2);
  ButtonAuto->setObjectName("ButtonAuto");
  // Sharing group index 1 with ButtonFolder makes the two exclusive: pressing one releases the
  // other.
  ButtonAuto->SetGroupIndex(1);
  ButtonAuto->SetGlyph(DriveGlyph(glyph));
  ButtonAuto->SetBounds(S(6), S(kSearchButtonTop), S(kSearchButtonSize), S(kSearchButtonSize));
  ButtonAuto->SetDown(true);
  ButtonAuto->SetOnClick(vcl::NotifyEvent(this, &TFrameRejestrator::ButtonAutoClick));
  ButtonFolder = new vcl::SpeedButton(GroupBox2);
  ButtonFolder->setObjectName("ButtonFolder");
  ButtonFolder->SetGroupIndex(1);
  ButtonFolder->SetGlyph(FolderGlyph(glyph));
  // The buttons span 6 to 34 and 38 to 66 of the 72 units, which leaves 6 free at each side and 4
  // between them.
  ButtonFolder->SetBounds(S(38), S(kSearchButtonTop), S(kSearchButtonSize), S(kSearchButtonSize));
  ButtonFolder->SetOnClick(vcl::NotifyEvent(this, &TFrameRejestrator::ButtonFolderClick));

  ButtonAktualizacja = new vcl::Button(GroupBox1);
  ButtonAktualizacja->setObjectName("ButtonAktualizacja");
  ButtonAktualizacja->SetAnchors({.left = false, .top = true, .right = true, .bottom = false});
  // Leaves room at the right for the 72 of GroupBox2 and a gap of 8; the right anchor keeps that
  // distance when the group grows wider.
  ButtonAktualizacja->SetBounds(S(kDesignWidth - 72 - 8 - 250), S(20), S(250), S(28));
  ButtonAktualizacja->SetOnClick(vcl::NotifyEvent(this, &TFrameRejestrator::ButtonAktualizacjaClick));

  Panel1 = panel(PanelRejestrator, "Panel1", vcl::Align::Bottom);
  Panel1->SetHeight(S(kButtonPanelHeight));
  ButtonClear = button(Panel1, "ButtonClear", 4, 120);
  ButtonClear->SetOnClick(vcl::NotifyEvent(this, &TFrameRejestrator::ButtonClearClick));
  ButtonOtworz = button(Panel1, "ButtonOtworz", 130, 120);
  ButtonOtworz->SetOnClick(vcl::NotifyEvent(this, &TFrameRejestrator::ButtonOtworzClick));
  ButtonZamknij = button(Panel1, "ButtonZamknij", 256, 120);
  ButtonZamknij->SetOnClick(vcl::NotifyEvent(this, &TFrameRejestrator::ButtonZamknijClick));

  StringGrid = new vcl::StringGrid(PanelRejestrator);
  StringGrid->setObjectName("StringGrid");
  StringGrid->SetAlign(vcl::Align::Client);
  StringGrid->SetColCount(4);
  StringGrid->SetRowCount(1);
  StringGrid->SetFixedCols(0);
  StringGrid->SetFixedRows(1);
  StringGrid->SetDefaultRowHeight(S(kRowHeight));
  StringGrid->SetScrollBars(vcl::ScrollBars::Vertical);
  // With default drawing off, StringGridDrawCell must paint everything, including the background
  // and the selected row.
  StringGrid->SetDefaultDrawing(false);
  // The options are read, changed and written back so that the others keep their values.
  vcl::GridOptions options = StringGrid->GetOptions();
  options.row_select = true;
  StringGrid->SetOptions(options);
  StringGrid->SetOnDrawCell(vcl::DrawCellEvent(this, &TFrameRejestrator::StringGridDrawCell));
  StringGrid->SetOnClick(vcl::NotifyEvent(this, &TFrameRejestrator::StringGridSelectCell));
  StringGrid->SetOnKeyDown(vcl::KeyEvent(this, &TFrameRejestrator::StringGridKeyDown));
  // Qt delivers a scroll area's mouse events to its viewport, so the double-click has to be caught
  // there and not on the grid.
  StringGrid->viewport()->installEventFilter(this);

  SplitterMapyIOsc = new vcl::Splitter(this);
  SplitterMapyIOsc->setObjectName("SplitterMapyIOsc");
  SplitterMapyIOsc->SetHeight(S(kSplitterHeight));
  // Top-aligned like PanelRejestrator, so dragging it changes that panel's height, and
  // PanelOscyloskop takes the rest.
  SplitterMapyIOsc->SetAlign(vcl::Align::Top);
  SplitterMapyIOsc->SetMinSize(S(kSplitterMinSize));
  PanelOscyloskop = panel(this, "PanelOscyloskop", vcl::Align::Client);
  // Attached last, because FrameResize uses StringGrid and PanelRejestrator, which must exist by
  // then.
  SetOnResize(vcl::NotifyEvent(this, &TFrameRejestrator::FrameResize));
}

bool TFrameRejestrator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StringGrid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    StringGridDblClick();
    // Returning true consumes the double-click, so the viewport does not handle it as well.
    return true;
  }
  return vcl::Frame::eventFilter(watched, event);
}

void TFrameRejestrator::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo>) {
  // The model is not used: the recorder is no part of the controller link.
  ApplyCaptions();
  changed_ = true;
}

void TFrameRejestrator::SetLanguageFileName(const std::string&) {
  // The file name is not needed: TranslateKey is simply asked again for each text.
  ApplyCaptions();
}

void TFrameRejestrator::ApplyCaptions() {
  GroupBox1->SetCaption(vexo::ToQString(TranslateKey("550")));
  Label2->SetCaption(vexo::ToQString(TranslateKey("551") + ":"));
  Label3->SetCaption(vexo::ToQString(TranslateKey("552") + ":"));
  Label6->SetCaption(vexo::ToQString(TranslateKey("553") + ":"));
  ButtonAktualizacja->SetCaption(vexo::ToQString(TranslateKey("555")));
  StringGrid->SetColCount(4);
  StringGrid->SetDefaultRowHeight(S(kRowHeight));
  const char* headers[4] = {"560", "561", "562", "563"};
  // Row 0 is the header row; the cells below it are drawn from the events and not from grid texts.
  for (int col = 0; col < 4; ++col) StringGrid->SetCell(col, 0, vexo::ToQString(TranslateKey(headers[col])));
  ButtonOtworz->SetCaption(vexo::ToQString(TranslateKey("565")));
  ButtonZamknij->SetCaption(vexo::ToQString(TranslateKey("566")));
  ButtonClear->SetCaption(vexo::ToQString(TranslateKey("568")));
  // The status text is translated too, so it is rebuilt from the last known state.
  SetStatusText(present_);
  FrameResize(this);
}

void TFrameRejestrator::SetStatusText(bool present) {
  // Only shows the given state; present_ is not changed here.
  LabelStatus->SetCaption(vexo::ToQString(TranslateKey(present ? kKeyRecorderConnected : kKeyRecorderNotConnected)));
  // Starts from the label's own font so that its size and bold style survive the colour change.
  vcl::Font font = LabelStatus->GetFont();
  font.SetColor(present ? vcl::clGreen : vcl::clNavy);
  LabelStatus->SetFont(font);
}

void TFrameRejestrator::FrameResize(QObject*) {
  // One pixel per column and two more are set aside. At scale 1 a client width of 600 gives 600 -
  // 4 - 2 = 594, and 594 - 340 leaves 254 for the last column.
  int rest = StringGrid->GetClientWidth() - StringGrid->GetColCount() - 2;
  for (int col = 0; col < 3; ++col) {
    StringGrid->SetColWidth(col, S(kColumnWidths[col]));
    rest -= S(kColumnWidths[col]);
  }
  // In a narrow grid the rest may be tiny or negative, so the last column keeps at least 40 units.
  StringGrid->SetColWidth(3, std::max(rest, S(40)));
  // Keeps kSplitterMinSize free below the panel when the frame shrinks. The panel is only ever
  // made lower here, and not below its own minimum.
  const int room = GetHeight() - S(kSplitterMinSize);
  if (room < PanelRejestrator->GetHeight()) PanelRejestrator->SetHeight(std::max(room, S(kPanelMinHeight)));
}

void TFrameRejestrator::LoadSettings(vexo::IniFile& ini) {
  // Without a stored value the panel gets half the frame's height. A value too large for the frame
  // is not cut here but in FrameResize.
  const int height = ini.ReadInteger("DataRecorder", "Splitter1Position", GetHeight() / 2);
  PanelRejestrator->SetHeight(std::max(height, S(kPanelMinHeight)));
}

void TFrameRejestrator::SaveSettings(vexo::IniFile& ini) {
  // Despite the key's name this is the panel's height, in real pixels and not in design units.
  ini.WriteInteger("DataRecorder", "Splitter1Position", PanelRejestrator->GetHeight());
}

TZdarzenieRekordu* TFrameRejestrator::RowEvent(int row) const {
  // Row 0 is the header, so grid row r maps to index r - 1: with three events rows 1 to 3 are
  // valid, and row 4 gives null.
  if (row < 1 || row > static_cast<int>(grid_rows_.size())) return nullptr;
  return grid_rows_[static_cast<std::size_t>(row - 1)];
}

void TFrameRejestrator::StringGridDrawCell(QObject*, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                                           vcl::GridDrawState) {
  vcl::Font font;
  font.SetHeight(S(kGridFontPixels));
  font.SetColor(vcl::clBlack);
  // The header returns early, as it has no event and takes its text from the grid cell.
  if (row == 0) {
    canvas.SetBrushColor(StringGrid->GetFixedColor());
    font.SetBold(true);
    canvas.SetFont(font);
    canvas.FillRect(rect);
    DrawWrapped(canvas, rect.adjusted(1, 1, -1, -1), StringGrid->GetCell(col, 0));
    return;
  }
  vcl::TColor background = vcl::clWhite;
  if (row == selected_row_) background = kSelectedColor;
  // Tested after the selection so that the opened row keeps its own colour even while it is
  // selected.
  if (row == opened_row_) background = kOpenedColor;
  canvas.SetBrushColor(background);
  font.SetBold(col <= 2);
  canvas.SetFont(font);
  // Filled before the event is looked up, so a row without one still gets a clean background.
  canvas.FillRect(rect);
  const QRect inner = rect.adjusted(1, 1, -1, -1);
  const TZdarzenieRekordu* event = RowEvent(row);
  if (!event) return;
  switch (col) {
    case 0:
      DrawWrapped(canvas, inner, vexo::ToQString(event->time_text));
      break;
    case 1:
      DrawWrapped(canvas, inner, vexo::ToQString(event->owner->name));
      break;
    case 2:
      // Rows of a marked event after its first show an arrow in place of the parameter text, which
      // is not repeated.
      if (event->type == TZdarzenieRekordu::kMarkedEvent && !event->first_row) {
        // The arrow starts at the middle of the cell. At scale 1 the column is 80 wide, so it
        // starts 40 pixels in and ends at 74, inside the cell.
        DrawArrow(canvas, inner.left() + inner.width() / 2, inner.top());
      } else {
        DrawWrapped(canvas, inner, vexo::ToQString(event->owner->last_parameter_text));
      }
      break;
    default:
      DrawWrapped(canvas, inner, vexo::ToQString(event->description));
      break;
  }
}

void TFrameRejestrator::DrawArrow(vcl::Canvas& canvas, int left, int top) const {
  // A line through (0,0), (0,7), (25,7) and a filled triangle (20,2),
  // (20,12), (35,7), in black on the cell; drawn as one-pixel strips so
  // that every canvas can draw it.
  const vcl::TColor saved = canvas.GetBrushColor();
  canvas.SetBrushColor(vcl::clBlack);
  canvas.FillRect(QRect(left, top, 1, 8));
  canvas.FillRect(QRect(left, top + 7, 26, 1));
  for (int x = 20; x < kArrowWidth; ++x) {
    // Half the strip's height shrinks towards the tip: at x 20 it is 5, covering y 2 to 12; at x
    // 25 it is 5 * 10 / 15 = 3; at x 34 it is 0, a single pixel at y 7.
    const int half = 5 * (kArrowWidth - x) / (kArrowWidth - 20);
    canvas.FillRect(QRect(left + x, top + 7 - half, 1, 2 * half + 1));
  }
  canvas.SetBrushColor(saved);
  static_cast<void>(kArrowHeight);
}

void TFrameRejestrator::DrawWrapped(vcl::Canvas& canvas, const QRect& rect, const QString& text) const {
  // Word-wrapped, each line centred in the cell, from its top.
  if (text.isEmpty()) return;
  std::vector<QString> lines;
  QString line;
  // Empty parts are skipped, so several spaces in a row count as one.
  for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
    const QString tried = line.isEmpty() ? word : line + ' ' + word;
    // A line is closed only when it already holds a word, so a single word wider than the cell
    // gets a line of its own and is not split.
    if (!line.isEmpty() && canvas.TextWidth(tried) > rect.width()) {
      lines.push_back(line);
      line = word;
    } else {
      line = tried;
    }
  }
  // The loop stores a line only when the next word overflows it, so the last one is added here.
  if (!line.isEmpty()) lines.push_back(line);
  const vcl::TColor saved = canvas.GetBrushColor();
  int y = rect.top();
  for (const QString& part : lines) {
    const int height = canvas.TextHeight(part);
    // bottom() is the last pixel row inside the rectangle; lines that would start on it or below
    // are left out.
    if (y >= rect.bottom()) break;
    // A text 40 wide in a cell of 78 starts 19 pixels in; one wider than the cell starts at its
    // left edge.
    const int x = rect.left() + std::max(0, (rect.width() - canvas.TextWidth(part)) / 2);
    canvas.TextRect(QRect(rect.left(), y, rect.width(), std::min(height, rect.bottom() - y + 1)), x, y, part);
    y += height;
  }
  canvas.SetBrushColor(saved);
}
