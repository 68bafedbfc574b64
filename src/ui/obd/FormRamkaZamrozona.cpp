/*
 * Builds a window that has the generation-4 controller logic read freeze frames and lists their
 * records in a grid. SetVirtualVexo has to come first: it supplies the model, the texts, the
 * column widths and the path of the magnifier. Showing the window then starts ReadFrame, which
 * subscribes ShowFrame to the logic's event, greys the grid and starts the animation timer before
 * it asks for the read. When the event fires, ShowFrame stops the animation and either fills the
 * grid or leaves it grey under a question mark. The grid's enabled state links the two halves,
 * because the cell painter shows no text while it is off.
 */
#include "ui/obd/FormRamkaZamrozona.h"

#include <cstdio>

#include "core/foundation/TimerScheduler.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/obd/OBD_PID.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "ui/foundation/EngineText.h"
#include "ui/obd/ObdGridDrawing.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/Canvas.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/Label.h"

namespace {

constexpr int kFrozenColumns = 6;
constexpr int kFrozenRowHeight = 27;
constexpr int kFrozenGridLeft = 3;
constexpr int kFrozenGridTop = 30;
constexpr int kFrozenGridWidth = 775;
constexpr int kFrozenButtonWidth = 100;
constexpr int kFrozenButtonHeight = 30;
constexpr int kFrozenLupkaWidth = 30;
constexpr int kFrozenLupkaHeight = 45;
constexpr int kFrozenQuestionWidth = 47;
constexpr int kFrozenQuestionHeight = 87;
constexpr int kFrozenLupkaLeft = 390;
constexpr int kFrozenLupkaTop = 200;
constexpr int kFrozenQuestionLeft = 390;
constexpr int kFrozenQuestionTop = 170;
constexpr int kFrozenPathPoints = 5;
// Steps of the magnifier's small loop, added in pixels to its already scaled position. From left
// 390 and top 200 it visits (390,200), (393,203), (396,206), (393,209) and (387,206).
constexpr int kFrozenPathOffsetLeft[kFrozenPathPoints] = {0, 3, 6, 3, -3};
constexpr int kFrozenPathOffsetTop[kFrozenPathPoints] = {0, 3, 6, 9, 6};
// The shares of the grid's width that columns 0 to 4 take; the last column
// takes what is left less room for the scroll bar.
constexpr double kColumnShare[kFrozenColumns - 1] = {0.075, 0.075, 0.075, 0.4, 0.23};
constexpr int kScrollBarRoom = 30;
constexpr vcl::TColor kFrozenEvenRowColour = 0xF2F2F2;  // red, green and blue 242
const char* const kFrozenPolishFile = "Polish.lng";
// The value of a PID whose answer did not hold its data (another length
// than the PID's): not read, rather than the value of zero bytes.
constexpr const char* kValueNotRead = "?";

// Formats the low eight bits as two hex digits and an "h": 5 gives "05h" and 0x1A5 gives "A5h".
// The mask keeps the text at three characters, well inside the buffer.
QString HexByte(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", value & 0xFFu);
  return QString::fromLatin1(text);
}

}  // namespace

TFormRamkaZamrozona::TFormRamkaZamrozona(QWidget* owner, vexo::params::DesignScale scale)
    : vcl::Form(owner), scale_(scale) {
  setObjectName("FormRamkaZamrozona");
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  SetPosition(vcl::FormPosition::ScreenCenter);
  SetClientWidth(scale_(kClientWidth));
  SetClientHeight(scale_(kClientHeight));
  // Has to follow the two client size calls, since it freezes whatever size the window has at this
  // point.
  setFixedSize(size());
  vcl::Font font;
  font.SetHeight(scale_(11));
  SetFont(font);
  SetOnShow(vcl::NotifyEvent(this, &TFormRamkaZamrozona::FormShow));
  SetOnClose(vcl::CloseEvent(this, &TFormRamkaZamrozona::FormClose));

  Label1 = new vcl::Label(this);
  Label1->setObjectName("Label1");
  Label1->SetAutoSize(false);
  Label1->SetAlignment(vcl::TextAlign::Center);
  Label1->SetBounds(kFrozenGridLeft, scale_(6), scale_(kFrozenGridWidth), scale_(20));
  Label1->SetFont(vcl::BoldFont(scale_(13), vcl::RGBToColor(100, 100, 255)));

  StringGridParametry = new vcl::StringGrid(this);
  StringGridParametry->setObjectName("StringGridParametry");
  StringGridParametry->SetColCount(kFrozenColumns);
  StringGridParametry->SetRowCount(2);
  StringGridParametry->SetFixedCols(0);
  StringGridParametry->SetFixedRows(1);
  StringGridParametry->SetDefaultColWidth(scale_(100));
  StringGridParametry->SetDefaultRowHeight(scale_(kFrozenRowHeight));
  StringGridParametry->SetScrollBars(vcl::ScrollBars::Vertical);
  // The height is what remains under the title once the button row and its margins are taken off:
  // 516 - 30 - 30 - 14 = 442 design units.
  StringGridParametry->SetBounds(scale_(kFrozenGridLeft), scale_(kFrozenGridTop), scale_(kFrozenGridWidth),
                                 scale_(kClientHeight - kFrozenGridTop - kFrozenButtonHeight - 14));
  StringGridParametry->SetAnchors({.left = true, .top = true, .right = false, .bottom = true});
  StringGridParametry->SetOnDrawCell(vcl::DrawCellEvent(this, &TFormRamkaZamrozona::StringGridParametryDrawCell));

  // Both pictures are children of the grid's viewport, so their coordinates count from the
  // viewport's corner, not the window's, and they lie over the cells.
  ImageLupka = new vcl::Image(StringGridParametry->viewport());
  ImageLupka->setObjectName("ImageLupka");
  ImageLupka->SetBounds(scale_(kFrozenLupkaLeft), scale_(kFrozenLupkaTop), scale_(kFrozenLupkaWidth),
                        scale_(kFrozenLupkaHeight));
  ImageLupka->SetStretch(true);
  ImageLupka->SetTransparent(true);
  ImageLupka->SetPicture(vexo::obd::MagnifierPicture(scale_(kFrozenLupkaWidth), scale_(kFrozenLupkaHeight)));
  ImageLupka->SetVisible(false);

  ZnakZapytania = new vcl::Image(StringGridParametry->viewport());
  ZnakZapytania->setObjectName("ZnakZapytania");
  ZnakZapytania->SetBounds(scale_(kFrozenQuestionLeft), scale_(kFrozenQuestionTop), scale_(kFrozenQuestionWidth),
                           scale_(kFrozenQuestionHeight));
  ZnakZapytania->SetStretch(true);
  ZnakZapytania->SetTransparent(true);
  ZnakZapytania->SetPicture(
      vexo::obd::QuestionMarkPicture(scale_(kFrozenQuestionWidth), scale_(kFrozenQuestionHeight)));
  ZnakZapytania->SetVisible(false);

  ButtonExit = new vcl::Button(this);
  ButtonExit->setObjectName("ButtonExit");
  ButtonExit->SetBounds(scale_(kClientWidth - kFrozenButtonWidth - 6), scale_(kClientHeight - kFrozenButtonHeight - 6),
                        scale_(kFrozenButtonWidth), scale_(kFrozenButtonHeight));
  ButtonExit->SetAnchors({.left = false, .top = false, .right = true, .bottom = true});
  ButtonExit->SetOnClick(vcl::NotifyEvent(this, &TFormRamkaZamrozona::ButtonExitClick));

  TimerAnimate = vexo::CreateTimer(TNotifyEvent(this, &TFormRamkaZamrozona::TimerAnimateTimer));
  TimerAnimate->SetInterval(kAnimateIntervalMs);
  // The timer stays off until BeginReading; before SetVirtualVexo has run there is no path to
  // follow.
  TimerAnimate->SetEnabled(false);
}

TFormRamkaZamrozona::~TFormRamkaZamrozona() {
  // Works here because members are destroyed after this body: model_ still keeps the logic's owner
  // alive while the closure is removed.
  Unsubscribe();
}

// Null while there is no model or the model is not a TVexo_v4, so callers test the result before
// using it.
TKontrolerVexo_v4* TFormRamkaZamrozona::Logic() const {
  return model4_ ? model4_->GetKontroler4() : nullptr;
}

void TFormRamkaZamrozona::Unsubscribe() {
  if (TKontrolerVexo_v4* logic = Logic()) logic->EventFreezeFrame.RemoveEvent(this, &TFormRamkaZamrozona::ShowFrame);
}

void TFormRamkaZamrozona::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The closed window's subscription must not outlive the model it was made
  // on, nor call into a window that is gone.
  if (model.get() != model_.get()) {
    // Must run before model_ and model4_ are replaced, because Logic() finds the old logic through
    // them. Setting the same model again skips this block and keeps a running read subscribed.
    Unsubscribe();
    TimerAnimate->SetEnabled(false);
    ImageLupka->SetVisible(false);
  }
  model_ = std::move(model);
  // A raw view into the object model_ owns, so the two are always set together. The cast gives
  // null for a null model or one of another generation, and reads then do nothing.
  model4_ = dynamic_cast<TVexo_v4*>(model_.get());

  SetCaption(vexo::ToQString(TranslateKey("1900")));
  Label1->SetCaption(vexo::ToQString(TranslateKey("1970")));
  ButtonExit->SetCaption(vexo::ToQString(TranslateKey("1960")));

  StringGridParametry->SetColCount(kFrozenColumns);
  static const char* const kTitles[kFrozenColumns] = {"1971", "1972", "1973", "1974", "1975", "1976"};
  for (int col = 0; col < kFrozenColumns; ++col) {
    StringGridParametry->SetCell(col, 0, vexo::ToQString(TranslateKey(kTitles[col])));
  }
  StringGridParametry->SetDefaultRowHeight(scale_(kFrozenRowHeight));
  const int width = StringGridParametry->GetWidth();
  int used = 0;
  for (int col = 0; col < kFrozenColumns - 1; ++col) {
    // With a grid 775 wide the first five columns get 56, 56, 56, 308 and 176, together 652, and
    // the last one gets 775 - 652 - 30 = 93. Fractions are cut off, and the last column absorbs
    // the difference.
    const int column = static_cast<int>(width * kColumnShare[col] - 2);
    StringGridParametry->SetColWidth(col, column);
    used += column;
  }
  StringGridParametry->SetColWidth(kFrozenColumns - 1, width - used - kScrollBarRoom);

  // The timer moves the magnifier, so it goes back to its starting place before the path is
  // computed from it below. Without this, each new call would shift the whole path.
  ImageLupka->SetTop(scale_(kFrozenLupkaTop));
  ImageLupka->SetLeft(scale_(kFrozenLupkaLeft));
  ZnakZapytania->SetTop(scale_(kFrozenQuestionTop));
  ZnakZapytania->SetLeft(scale_(kFrozenQuestionLeft));

  animation_step_ = 0;
  path_left_.clear();
  path_top_.clear();
  const int left = ImageLupka->GetLeft();
  const int top = ImageLupka->GetTop();
  for (int i = 0; i < kFrozenPathPoints; ++i) {
    path_left_.push_back(left + kFrozenPathOffsetLeft[i]);
    path_top_.push_back(top + kFrozenPathOffsetTop[i]);
  }
}

void TFormRamkaZamrozona::SetLanguageFileName(const std::string& file_name) {
  // Accepts both kinds of slash, so "lang\Polish.lng" and "lang/Polish.lng" both leave
  // "Polish.lng". A name without a slash is kept whole. Rows already in the grid keep their
  // language until the next ShowFrame.
  const std::size_t slash = file_name.find_last_of("/\\");
  language_file_ = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
}

void TFormRamkaZamrozona::ReadFrame() {
  TKontrolerVexo_v4* logic = Logic();
  if (!logic) return;
  // Comes before the request so that ShowFrame is already subscribed when the logic reports the
  // end of the read.
  BeginReading();
  logic->ReadFreezeFrame();
}

void TFormRamkaZamrozona::BeginReading() {
  TKontrolerVexo_v4* logic = Logic();
  if (!logic) return;
  // The event holds a closure once however many reads start.
  logic->EventFreezeFrame.AddEvent(this, &TFormRamkaZamrozona::ShowFrame);
  // Shrinks the grid to the title row and one blank row, so the results of the previous read are
  // gone before the new one starts.
  StringGridParametry->SetRowCount(2);
  StringGridParametry->SetFixedRows(1);
  for (int row = 1; row < StringGridParametry->GetRowCount(); ++row) {
    for (int col = 0; col < kFrozenColumns; ++col) StringGridParametry->SetCell(col, row, QString());
  }
  ZnakZapytania->SetVisible(false);
  // From here the cell painter fills the cells with the plain button face, which leaves the
  // magnifier alone on an empty area.
  SetGridEnabled(false);
  StringGridParametry->Repaint();
  ImageLupka->SetVisible(true);
  TimerAnimate->SetEnabled(true);
}

// Runs when the logic signals the end of a read, whether it succeeded or not. The animation is
// therefore stopped first, ahead of the branch on the outcome.
void TFormRamkaZamrozona::ShowFrame() {
  ZnakZapytania->SetVisible(false);
  ImageLupka->SetVisible(false);
  TimerAnimate->SetEnabled(false);
  TKontrolerVexo_v4* logic = Logic();
  if (!logic || !logic->IsFreezeFrameOk()) {
    SetGridEnabled(false);
    ZnakZapytania->SetVisible(true);
    return;
  }
  SetGridEnabled(true);
  const auto& frames = logic->GetFreezeFramePids();
  std::size_t records = 0;
  for (const auto& frame : frames) records += frame.size();
  // One title row, one row for each record and a blank row at the end. Two frames of 3 and 4
  // records make 7 records and 9 rows: rows 1 to 7 are filled and row 8 stays blank. With no
  // records the grid has the title and the blank row.
  StringGridParametry->SetRowCount(static_cast<int>(records) + 2);
  StringGridParametry->SetFixedRows(1);
  // The comparison is exact and case-sensitive; any other file name gives the English names.
  const bool polish = language_file_ == kFrozenPolishFile;
  int row = 1;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    for (const auto& pid : frames[f]) {
      // Frames are numbered from 0. The row counter runs on across frames, so their records follow
      // one another without a gap.
      StringGridParametry->SetCell(0, row, QString::number(f));
      StringGridParametry->SetCell(1, row, HexByte(pid->GetStatus()));
      StringGridParametry->SetCell(2, row, HexByte(pid->GetNumber()));
      StringGridParametry->SetCell(3, row, vexo::ToQString(polish ? pid->GetNamePL() : pid->GetNameEN()));
      StringGridParametry->SetCell(4, row, vexo::ToQString(pid->HasData() ? pid->GetValueText() : kValueNotRead));
      StringGridParametry->SetCell(5, row, vexo::ToQString(pid->GetUnits()));
      ++row;
    }
  }
  // After the loops row points at the blank last row, which is cleared in case it held text
  // before.
  for (int col = 0; col < kFrozenColumns; ++col) StringGridParametry->SetCell(col, row, QString());
  StringGridParametry->Repaint();
}

void TFormRamkaZamrozona::SetGridEnabled(bool enabled) {
  // A disabled grid shows the button face and nothing else.
  StringGridParametry->SetEnabled(enabled);
  StringGridParametry->SetColor(enabled ? vcl::clWindow : vcl::clBtnFace);
}

void TFormRamkaZamrozona::FormShow(QObject*) {
  // Each showing starts a new read, so the grid does not keep the frames of an earlier visit.
  ReadFrame();
}

void TFormRamkaZamrozona::FormClose(QObject*, vcl::CloseAction&) {
  // Stops the animation and nothing more. The subscription lasts until the model changes or the
  // window is destroyed, so a read that ends after closing still reaches ShowFrame.
  TimerAnimate->SetEnabled(false);
}

void TFormRamkaZamrozona::ButtonExitClick(QObject*) {
  // A read still running is aborted before the window closes; with no logic, or no read under way,
  // the button just closes it.
  if (TKontrolerVexo_v4* logic = Logic(); logic && logic->IsFreezeFrameReading()) logic->AbortFreezeFrame();
  Close();
}

void TFormRamkaZamrozona::StringGridParametryDrawCell(QObject*, vcl::Canvas& canvas, int col, int row,
                                                      const QRect& rect, vcl::GridDrawState) {
  // Covers both the time of a read and a failed read; the cell texts may exist but are not drawn.
  if (!StringGridParametry->GetEnabled()) {
    canvas.SetBrushColor(vcl::clBtnFace);
    canvas.FillRect(rect);
    return;
  }
  // The title row has the button face, odd rows are white and even rows light grey, so the first
  // record in row 1 is white.
  canvas.SetBrushColor(row == 0 ? vcl::clBtnFace : (row % 2 == 1 ? vcl::clWhite : kFrozenEvenRowColour));
  canvas.FillRect(rect);
  vcl::Font font = StringGridParametry->GetFont();
  font.SetColor(vcl::clBlack);
  font.SetBold(row == 0);
  canvas.SetFont(font);
  vexo::obd::DrawCentredWrapped(canvas, rect, StringGridParametry->GetCell(col, row), 1);
}

void TFormRamkaZamrozona::TimerAnimateTimer(void*) {
  // The path is empty until SetVirtualVexo has built it, and indexing it would then read past the
  // end.
  if (path_left_.empty() || path_top_.empty()) return;
  if (animation_step_ >= path_left_.size() || animation_step_ >= path_top_.size()) animation_step_ = 0;
  ImageLupka->SetLeft(path_left_[animation_step_]);
  ImageLupka->SetTop(path_top_[animation_step_]);
  ++animation_step_;
  // Wraps after the fifth point, so at 200 ms a step one loop takes about a second. The step is
  // not reset between reads, so the next animation goes on from where the last one stopped.
  if (animation_step_ >= path_left_.size()) animation_step_ = 0;
}
