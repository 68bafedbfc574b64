/*
 * Shows the stored and the pending OBD trouble codes of a vehicle in two grids, and reads or
 * clears them through the controller of a TVexo_v4 model. RefreshCodes and ClearCodes first call
 * BeginReading, which subscribes to the controller's event and puts the window into its busy
 * state, and then send the request. The event runs ShowStoredCodes and ShowPendingCodes, which
 * fill the grids and end the busy state. SetVirtualVexo has to supply the model first; without a
 * fitting one both requests do nothing. The descriptions come from the table that
 * SetLanguageFileName loads.
 */
#include "ui/obd/FormBledyOBD.h"

#include <QFile>

#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TimerScheduler.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/foundation/EngineText.h"
#include "ui/obd/FormRamkaZamrozona.h"
#include "ui/obd/ObdGridDrawing.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/Canvas.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/Label.h"

namespace {

// Asks whether to clear the trouble codes while the engine runs.
constexpr const char* kKeyClearWithEngineRunning = "1952_1";

constexpr int kColumns = 3;
constexpr int kRowHeight = 27;
constexpr int kErrorsGridTop = 30;
constexpr int kStoredLeft = 3;
constexpr int kPendingLeft = 379;
// One title row and kCodeRows code rows, each counted one more than its 27, plus 3: ten code rows
// would give 11 * 28 + 3 = 311.
constexpr int kGridHeight = (TFormBledyOBD::kCodeRows + 1) * (kRowHeight + 1) + 3;
constexpr int kErrorsButtonTop = kErrorsGridTop + kGridHeight + 4;
constexpr int kErrorsButtonHeight = 30;
constexpr int kLupkaWidth = 30;
constexpr int kLupkaHeight = 45;
constexpr int kQuestionWidth = 47;
constexpr int kQuestionHeight = 87;
constexpr int kLupkaLeft = 160;
constexpr int kLupkaTop = 190;
constexpr int kQuestionLeft = 160;
constexpr int kQuestionTop = 160;
constexpr int kPathPoints = 5;
// Steps of the magnifier's small loop, as offsets from its resting place before scaling. Both
// arrays must have kPathPoints entries, as SetVirtualVexo reads them in pairs.
constexpr int kPathOffsetLeft[kPathPoints] = {0, 3, 6, 3, -3};
constexpr int kPathOffsetTop[kPathPoints] = {0, 3, 6, 9, 6};
// Code and header columns take this share of the designed width; the
// description takes the rest less the grid's frame.
constexpr double kNarrowColumnShare = 0.16;
constexpr int kGridFrame = 7;
// The header and the code are written this far below the cell's top.
constexpr int kCodeTextOffset = 7;
constexpr vcl::TColor kEvenRowColour = 0xF2F2F2;  // red, green and blue 242
const char* const kPolishFile = "Polish.lng";

// The raw bytes of one of the program's built-in resources; empty when it
// is missing.
std::string ResourceBytes(const char* name) {
  QFile file(QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) return std::string();
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

// Creates the controls in their idle state, without captions; SetVirtualVexo adds the texts,
// column widths and picture positions. The freeze-frame window may be null, which its users here
// test for.
TFormBledyOBD::TFormBledyOBD(QWidget* owner, TFormRamkaZamrozona* freeze_frame, vexo::params::DesignScale scale)
    : vcl::Form(owner), freeze_frame_(freeze_frame), design_(scale) {
  setObjectName("FormBledyOBD");
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  SetStayOnTop(true);
  SetPosition(vcl::FormPosition::ScreenCenter);
  SetClientWidth(design_(kClientWidth));
  SetClientHeight(design_(kClientHeight));
  // Fixes the size only after the client area has its scaled size, so the user cannot resize the
  // window.
  setFixedSize(size());
  vcl::Font font;
  font.SetHeight(design_(11));
  SetFont(font);
  SetOnShow(vcl::NotifyEvent(this, &TFormBledyOBD::FormShow));
  SetOnClose(vcl::CloseEvent(this, &TFormBledyOBD::FormClose));

  auto title = [this](const char* name, int left, vcl::TColor colour) {
    auto* label = new vcl::Label(this);
    label->setObjectName(name);
    label->SetAutoSize(false);
    label->SetAlignment(vcl::TextAlign::Center);
    label->SetBounds(design_(left), design_(6), design_(kDesignGridWidth), design_(20));
    label->SetFont(vcl::BoldFont(design_(13), colour));
    return label;
  };
  Label1 = title("Label1", kStoredLeft, vcl::clRed);
  Label2 = title("Label2", kPendingLeft, vcl::clGreen);

  auto grid = [this](const char* name, int left) {
    auto* grid = new vcl::StringGrid(this);
    grid->setObjectName(name);
    grid->SetColCount(kColumns);
    grid->SetRowCount(kCodeRows + 1);
    grid->SetFixedCols(0);
    grid->SetFixedRows(1);
    grid->SetDefaultColWidth(design_(100));
    grid->SetDefaultRowHeight(design_(kRowHeight));
    grid->SetScrollBars(vcl::ScrollBars::None);
    grid->SetBounds(design_(left), design_(kErrorsGridTop), design_(kDesignGridWidth), design_(kGridHeight));
    grid->SetAnchors({.left = true, .top = true, .right = false, .bottom = true});
    grid->SetOnDrawCell(vcl::DrawCellEvent(this, &TFormBledyOBD::StringGridBledyDrawCell));
    return grid;
  };
  StringGridBledyZarejestrowane = grid("StringGridBledyZarejestrowane", kStoredLeft);
  StringGridBledyOczekujace = grid("StringGridBledyOczekujace", kPendingLeft);

  auto picture = [](vcl::StringGrid* grid, const char* name, const QPixmap& pixmap) {
    // The pictures are children of the grid's viewport, so they lie over the cells and their
    // positions count from the grid's corner.
    auto* image = new vcl::Image(grid->viewport());
    image->setObjectName(name);
    image->SetBounds(0, 0, pixmap.width(), pixmap.height());
    image->SetStretch(true);
    image->SetTransparent(true);
    image->SetPicture(pixmap);
    return image;
  };
  const QPixmap lupka = vexo::obd::MagnifierPicture(design_(kLupkaWidth), design_(kLupkaHeight));
  const QPixmap question = vexo::obd::QuestionMarkPicture(design_(kQuestionWidth), design_(kQuestionHeight));
  ImageLupkaBledyZarejestrowane = picture(StringGridBledyZarejestrowane, "ImageLupkaBledyZarejestrowane", lupka);
  ImageLupkaBledyOczekujace = picture(StringGridBledyOczekujace, "ImageLupkaBledyOczekujace", lupka);
  ZnakZapytania1 = picture(StringGridBledyZarejestrowane, "ZnakZapytania1", question);
  ZnakZapytania2 = picture(StringGridBledyOczekujace, "ZnakZapytania2", question);
  ImageLupkaBledyZarejestrowane->SetVisible(false);
  ImageLupkaBledyOczekujace->SetVisible(false);
  ZnakZapytania1->SetVisible(false);
  ZnakZapytania2->SetVisible(false);

  ButtonKasujBledy = new TQZVexoBitBtn(this);
  ButtonKasujBledy->setObjectName("ButtonKasujBledy");
  // The button must not send a command by itself: ButtonKasujBledyClick may have to ask first.
  ButtonKasujBledy->SetSendCommandOnClick(false);
  ButtonKasujBledy->SetBounds(design_(kStoredLeft), design_(kErrorsButtonTop), design_(170),
                              design_(kErrorsButtonHeight));
  ButtonKasujBledy->SetOnClick(vcl::NotifyEvent(this, &TFormBledyOBD::ButtonKasujBledyClick));

  ButtonRefresh = new vcl::Button(this);
  ButtonRefresh->setObjectName("ButtonRefresh");
  ButtonRefresh->SetBounds(design_(180), design_(kErrorsButtonTop), design_(120), design_(kErrorsButtonHeight));
  ButtonRefresh->SetOnClick(vcl::NotifyEvent(this, &TFormBledyOBD::ButtonRefreshClick));

  ButtonRamkaZamrozona = new TQZVexoBitBtn(this);
  ButtonRamkaZamrozona->setObjectName("ButtonRamkaZamrozona");
  ButtonRamkaZamrozona->SetSendCommandOnClick(false);
  ButtonRamkaZamrozona->SetBounds(design_(307), design_(kErrorsButtonTop), design_(40), design_(kErrorsButtonHeight));
  ButtonRamkaZamrozona->SetGlyph(vexo::obd::FreezeFrameGlyph(design_(22)));
  ButtonRamkaZamrozona->SetOnClick(vcl::NotifyEvent(this, &TFormBledyOBD::ButtonRamkaZamrozonaClick));

  ButtonExit = new vcl::Button(this);
  ButtonExit->setObjectName("ButtonExit");
  ButtonExit->SetBounds(design_(kClientWidth - 103), design_(kErrorsButtonTop), design_(100),
                        design_(kErrorsButtonHeight));
  ButtonExit->SetOnClick(vcl::NotifyEvent(this, &TFormBledyOBD::ButtonExitClick));

  TimerAnimate = vexo::CreateTimer(TNotifyEvent(this, &TFormBledyOBD::TimerAnimateTimer));
  TimerAnimate->SetInterval(kAnimateIntervalMs);
  // The timer runs only once BeginReading has started it.
  TimerAnimate->SetEnabled(false);

  // The widths as built are kept, because SetVirtualVexo works out the column widths from them
  // each time it is called.
  stored_design_width_ = StringGridBledyZarejestrowane->GetWidth();
  pending_design_width_ = StringGridBledyOczekujace->GetWidth();
}

TFormBledyOBD::~TFormBledyOBD() {
  // The controller's event holds this window as its target and may outlive it.
  Unsubscribe();
}

TKontrolerVexo_v4* TFormBledyOBD::Logic() const {
  // Null without a model or with one that is not a TVexo_v4, so callers have to test the result.
  return model4_ ? model4_->GetKontroler4() : nullptr;
}

void TFormBledyOBD::Unsubscribe() {
  // These must be the same two handlers that BeginReading adds; one missed here would go on being
  // called.
  if (TKontrolerVexo_v4* logic = Logic()) {
    logic->EventTroubleCodes.RemoveEvent(this, &TFormBledyOBD::ShowStoredCodes);
    logic->EventTroubleCodes.RemoveEvent(this, &TFormBledyOBD::ShowPendingCodes);
  }
}

void TFormBledyOBD::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The lists' subscriptions must not outlive the model they were made on,
  // nor call into a window that is gone.
  if (model.get() != model_.get()) {
    // This has to come before model_ and model4_ change, since Logic() would otherwise return the
    // new controller and leave the handlers on the old one.
    Unsubscribe();
    // A read of the previous model never reports its end here: the window
    // goes back to idle so that it can read again.
    TimerAnimate->SetEnabled(false);
    ImageLupkaBledyZarejestrowane->SetVisible(false);
    ImageLupkaBledyOczekujace->SetVisible(false);
    SetButtonsEnabled(true);
  }
  model_ = std::move(model);
  // A plain pointer into the object that model_ keeps alive, so the two are only ever changed
  // together.
  model4_ = dynamic_cast<TVexo_v4*>(model_.get());

  // The scale is taken from the grid's present width. Results are cut to whole pixels: at a scale
  // of 1.5 a row of 27 becomes 40, not 40.5.
  scale_factor_ = static_cast<double>(StringGridBledyZarejestrowane->GetWidth()) / kDesignGridWidth;
  const double s = scale_factor_;

  SetCaption(vexo::ToQString(TranslateKey("1900")));
  Label1->SetCaption(vexo::ToQString(TranslateKey("1950")));
  Label2->SetCaption(vexo::ToQString(TranslateKey("1951")));
  ButtonKasujBledy->SetCaption(vexo::ToQString(TranslateKey("1952")));
  ButtonRefresh->SetCaption(vexo::ToQString(TranslateKey("1958")));
  ButtonExit->SetCaption(vexo::ToQString(TranslateKey("1960")));

  for (auto [grid, design_width] : {std::pair{StringGridBledyZarejestrowane, stored_design_width_},
                                    std::pair{StringGridBledyOczekujace, pending_design_width_}}) {
    // Each title over the column it names: the code's over the codes, the
    // description's over the descriptions; the answer's header has none.
    grid->SetCell(0, 0, QString());
    grid->SetCell(1, 0, vexo::ToQString(TranslateKey("1953")));
    grid->SetCell(2, 0, vexo::ToQString(TranslateKey("1954")));
    grid->SetDefaultRowHeight(static_cast<int>(kRowHeight * s));
    // For a grid 370 wide at scale 1 this gives 370 * 0.16 - 2 = 57.2, cut to 57. The description
    // column then gets 370 - 7 - 57 - 57 = 249.
    const int narrow = static_cast<int>(design_width * s * kNarrowColumnShare - 2);
    grid->SetColWidth(0, narrow);
    grid->SetColWidth(1, narrow);
    grid->SetColWidth(2, grid->GetWidth() - kGridFrame - narrow - narrow);
  }

  for (vcl::Image* lupka : {ImageLupkaBledyZarejestrowane, ImageLupkaBledyOczekujace}) {
    lupka->SetTop(static_cast<int>(kLupkaTop * s));
    lupka->SetLeft(static_cast<int>(kLupkaLeft * s));
  }
  for (vcl::Image* question : {ZnakZapytania1, ZnakZapytania2}) {
    question->SetTop(static_cast<int>(kQuestionTop * s));
    question->SetLeft(static_cast<int>(kQuestionLeft * s));
  }

  animation_step_ = 0;
  path_left_.clear();
  path_top_.clear();
  // The path is built from one magnifier and serves both, as they were just put at the same place
  // in their grids. At scale 1 the left positions are 160, 163, 166, 163 and 157, the tops 190,
  // 193, 196, 199 and 196.
  const int left = ImageLupkaBledyZarejestrowane->GetLeft();
  const int top = ImageLupkaBledyZarejestrowane->GetTop();
  for (int i = 0; i < kPathPoints; ++i) {
    path_left_.push_back(static_cast<int>(left + kPathOffsetLeft[i] * s));
    path_top_.push_back(static_cast<int>(top + kPathOffsetTop[i] * s));
  }
}

void TFormBledyOBD::SetLanguageFileName(const std::string& file_name) {
  // The freeze-frame window gets the name as passed in, with its folder; only the comparison below
  // uses the bare name.
  if (freeze_frame_) freeze_frame_->SetLanguageFileName(file_name);
  const std::size_t slash = file_name.find_last_of("/\\");
  // Both kinds of slash end the folder part, so "lang/Polish.lng" and "Polish.lng" choose the same
  // table. The comparison is case-sensitive, and every other name gets the English texts.
  const std::string name = slash == std::string::npos ? file_name : file_name.substr(slash + 1);
  // The Polish table is in Windows-1250, the English one plain ASCII.
  if (name == kPolishFile) {
    texts_.Load(ResourceBytes(":/obd/kodyOBD_pl"), "CP1250");
  } else {
    texts_.Load(ResourceBytes(":/obd/kodyOBD_en"), nullptr);
  }
}

void TFormBledyOBD::RefreshCodes() {
  TKontrolerVexo_v4* logic = Logic();
  if (!logic) return;
  // The handlers must be subscribed before the request goes out, or an answer that comes at once
  // would be missed and the window would stay busy.
  BeginReading();
  logic->ReadTroubleCodes();
}

// Clearing uses the same busy state as reading: the grids are emptied at once and filled again
// only when EventTroubleCodes reports.
void TFormBledyOBD::ClearCodes() {
  TKontrolerVexo_v4* logic = Logic();
  if (!logic) return;
  BeginReading();
  logic->ClearTroubleCodes();
}

void TFormBledyOBD::BeginReading() {
  TKontrolerVexo_v4* logic = Logic();
  if (!logic) return;
  // Each closure is held once however many reads start; stored first.
  logic->EventTroubleCodes.AddEvent(this, &TFormBledyOBD::ShowStoredCodes);
  logic->EventTroubleCodes.AddEvent(this, &TFormBledyOBD::ShowPendingCodes);
  for (vcl::StringGrid* grid : {StringGridBledyZarejestrowane, StringGridBledyOczekujace}) {
    // Starts at row 1 because row 0 holds the titles.
    for (int row = 1; row < grid->GetRowCount(); ++row) {
      for (int col = 0; col < kColumns; ++col) grid->SetCell(col, row, QString());
    }
  }
  ZnakZapytania1->SetVisible(false);
  ZnakZapytania2->SetVisible(false);
  // A disabled grid is painted as a plain grey area by StringGridBledyDrawCell, so the magnifier
  // moves over an empty field.
  SetGridEnabled(StringGridBledyZarejestrowane, false);
  SetGridEnabled(StringGridBledyOczekujace, false);
  StringGridBledyZarejestrowane->Repaint();
  StringGridBledyOczekujace->Repaint();
  ImageLupkaBledyZarejestrowane->SetVisible(true);
  ImageLupkaBledyOczekujace->SetVisible(true);
  TimerAnimate->SetEnabled(true);
  // The buttons stay off until ShowPendingCodes, so no second request can be started from them
  // meanwhile.
  SetButtonsEnabled(false);
}

void TFormBledyOBD::ShowStoredCodes() {
  ShowCodes(true);
}

void TFormBledyOBD::ShowPendingCodes() {
  // This handler is subscribed second, so the buttons come back at the end of the answer. They are
  // enabled before the codes are fetched, and thus also after a failed read.
  SetButtonsEnabled(true);
  ShowCodes(false);
}

void TFormBledyOBD::ShowCodes(bool stored) {
  vcl::StringGrid* grid = stored ? StringGridBledyZarejestrowane : StringGridBledyOczekujace;
  (stored ? ImageLupkaBledyZarejestrowane : ImageLupkaBledyOczekujace)->SetVisible(false);
  TKontrolerVexo_v4* logic = Logic();
  std::vector<std::string> codes;
  // A missing controller and a failed read look alike to the user: the question mark appears and
  // the grid stays grey. A read that succeeds with no codes gives an enabled, empty grid.
  const bool read = logic && (stored ? logic->GetStoredTroubleCodes(codes) : logic->GetPendingTroubleCodes(codes));
  if (!read) {
    (stored ? ZnakZapytania1 : ZnakZapytania2)->SetVisible(true);
    return;
  }
  SetGridEnabled(grid, true);
  std::string header;
  logic->GetTroubleCodesHeader(header);
  // The h marks the header as hexadecimal: 7E8 is shown as 7E8h. All rows get the same header.
  const QString header_text = vexo::ToQString(header + "h");
  // The grids have no scroll bars, so codes beyond kCodeRows are not shown.
  const std::size_t shown = std::min<std::size_t>(codes.size(), kCodeRows);
  for (std::size_t k = 0; k < shown; ++k) {
    const int row = static_cast<int>(k) + 1;
    grid->SetCell(0, row, header_text);
    grid->SetCell(1, row, vexo::ToQString(codes[k]));
    grid->SetCell(2, row, vexo::ToQString(texts_.GetText(codes[k])));
  }
  grid->Repaint();
}

void TFormBledyOBD::SetButtonsEnabled(bool enabled) {
  ButtonRefresh->SetEnabled(enabled);
  ButtonKasujBledy->SetEnabled(enabled);
  ButtonRamkaZamrozona->SetEnabled(enabled);
}

// State and background change together, so the area outside the cells matches what
// StringGridBledyDrawCell paints inside them.
void TFormBledyOBD::SetGridEnabled(vcl::StringGrid* grid, bool enabled) {
  grid->SetEnabled(enabled);
  grid->SetColor(enabled ? vcl::clWindow : vcl::clBtnFace);
}

void TFormBledyOBD::FormShow(QObject*) {
  // Each showing of the window starts a new read, so the lists do not come from an earlier one.
  RefreshCodes();
}

void TFormBledyOBD::FormClose(QObject*, vcl::CloseAction&) {
  // Only the animation stops here. The subscriptions last until the model changes or the window is
  // destroyed, so an answer that arrives after closing still fills the grids.
  TimerAnimate->SetEnabled(false);
}

void TFormBledyOBD::ButtonRefreshClick(QObject*) {
  RefreshCodes();
}

void TFormBledyOBD::ButtonKasujBledyClick(QObject*) {
  // With the engine running the car's computer may refuse or set codes
  // again at once: the installer is asked first.
  TAVirtualVexoScalarParam* speed = nullptr;
  // The question comes only when the speed is known and above 0. Without a model, without the
  // parameter or at speed 0 the request goes on without asking.
  if (model_ && model_->GetScalarParam(kParEngineSpeed, speed) && speed && speed->GetFirstValue() > 0) {
    // With the engine running and no dialog to ask with, nothing is cleared.
    if (!DialogBox) return;
    if (DialogBox->Show(TDialogBox::kInformation, TranslateKey(kKeyClearWithEngineRunning),
                        vexo::message_box::kYesNo) != vexo::message_box::kIdYes) {
      return;
    }
  }
  ClearCodes();
}

void TFormBledyOBD::ButtonRamkaZamrozonaClick(QObject*) {
  if (freeze_frame_) freeze_frame_->ShowModal();
}

void TFormBledyOBD::ButtonExitClick(QObject*) {
  Close();
}

void TFormBledyOBD::StringGridBledyDrawCell(QObject* sender, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                                            vcl::GridDrawState) {
  auto* grid = dynamic_cast<vcl::StringGrid*>(sender);
  if (!grid) return;
  // While a read is under way the cells are painted over without text or title.
  if (!grid->GetEnabled()) {
    canvas.SetBrushColor(vcl::clBtnFace);
    canvas.FillRect(rect);
    return;
  }
  // Row 0 is the title row; below it odd rows are white and even rows light grey.
  canvas.SetBrushColor(row == 0 ? vcl::clBtnFace : (row % 2 == 1 ? vcl::clWhite : kEvenRowColour));
  canvas.FillRect(rect);
  vcl::Font font = grid->GetFont();
  font.SetColor(vcl::clBlack);
  // The header and the code stand out; so do the titles, all at one height.
  const bool bold = col <= 1 || row == 0;
  if (bold) font.SetBold(true);
  canvas.SetFont(font);
  // Descriptions start 1 below the cell's top and not 7, which leaves more height for wrapped
  // lines.
  vexo::obd::DrawCentredWrapped(canvas, rect, grid->GetCell(col, row), bold ? kCodeTextOffset : 1);
}

void TFormBledyOBD::TimerAnimateTimer(void*) {
  // The path is empty until SetVirtualVexo has been called.
  if (path_left_.empty() || path_top_.empty()) return;
  if (animation_step_ >= path_left_.size() || animation_step_ >= path_top_.size()) animation_step_ = 0;
  // Both magnifiers take the same step, so they move in time with each other.
  for (vcl::Image* lupka : {ImageLupkaBledyZarejestrowane, ImageLupkaBledyOczekujace}) {
    lupka->SetLeft(path_left_[animation_step_]);
    lupka->SetTop(path_top_[animation_step_]);
  }
  ++animation_step_;
  // After the fifth position the step returns to 0 and the loop starts again.
  if (animation_step_ >= path_left_.size()) animation_step_ = 0;
}
