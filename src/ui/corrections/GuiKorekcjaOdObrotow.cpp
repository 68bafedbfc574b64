#include "ui/corrections/GuiKorekcjaOdObrotow.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/IniFile.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/EditableMap_v2.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/Par3DMap.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/corrections/FocusLossWatch.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Canvas.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/Edit.h"
#include "ui/vcl/FormatSettings.h"
#include "ui/vcl/Frame.h"
#include "ui/vcl/Memo.h"

namespace {

// Asks whether to clear the whole engine-speed correction map.
constexpr const char* kKeyClearMapQuestion = "486";

constexpr int kPar1010 = 1010;  // petrol injection time, ms
constexpr int kPar1030 = 1030;  // engine speed, RPM
constexpr int kPar1310 = 1310;  // gas valve open
constexpr int kPar807 = 807;    // deviation of the operating point, %
constexpr int kPar808 = 808;    // the deviation is valid
constexpr int kPar705 = 705;    // injection-time axis of the map
constexpr int kPar706 = 706;    // engine-speed axis of the map
constexpr int kPar1230 = 1230;  // auto-adaptation locks, 1 = off
constexpr int kPar1220 = 1220;  // petrol 3-D map
constexpr int kPar1221 = 1221;  // gas 3-D map

constexpr int kRpmStep = 500;
constexpr double kLiveMargin = 0.05;
constexpr double kDeviationLimit = 99.0;
constexpr double kDeviationScale = 50.0;
constexpr double kTimeGap = 0.1;
constexpr int kRpmGap = 100;
constexpr int kFirstFontPoints = 20;
// Below the design's 8 points: the fonts at hand are wider than the
// design's, and the numbers must still fit their cells.
constexpr int kLastFontPoints = 6;
constexpr int kNarrowHeaderPoints = 7;
constexpr int kSmallestHeaderPoints = 5;
constexpr int kEditorPoints = 8;
constexpr int kMinHeaderWidth = 60;
constexpr int kMinHeaderHeight = 15;
constexpr int kKeyA = 'A';
constexpr int kKeyC = 'C';
constexpr int kKeyV = 'V';
constexpr int kStepShift = 10;
constexpr int kYes = 6;

const char* const kGridFont = "Microsoft Sans Serif";
const char* const kWidestValue = "-99";
const char* const kWidestTime = "25,5";

template <class T>
T* Find(TAVirtualVexo* model, int number) {
  TAVirtualVexoScalarParam* param = nullptr;
  if (!model || !model->GetScalarParam(number, param)) return nullptr;
  return param;
}

bool Changed(const TAVirtualVexoParamHandler* param) {
  return param && param->IsChanged();
}

// A number as the program writes them: an optional sign, digits and the
// decimal separator; nothing else.
bool ParseNumber(const QString& text, double* value) {
  const QString separator = QRegularExpression::escape(QString(vcl::DecimalSeparator()));
  static thread_local QString pattern_for;
  static thread_local QRegularExpression pattern;
  if (pattern_for != separator) {
    pattern = QRegularExpression(QStringLiteral("^\\s*[+-]?(\\d+(%1\\d*)?|%1\\d+)\\s*$").arg(separator));
    pattern_for = separator;
  }
  if (!pattern.match(text).hasMatch()) return false;
  QString plain = text.trimmed();
  plain.replace(vcl::DecimalSeparator(), QLatin1Char('.'));
  bool ok = false;
  *value = plain.toDouble(&ok);
  return ok;
}

void ShowConversionError(const QString& text) {
  if (!DialogBox) return;
  std::string message = "'";
  message += text.toStdString();
  message += "' is not a valid floating point value";
  DialogBox->ShowMessageBox(message, "Error", vexo::message_box::kOk | vexo::message_box::kIconError);
}

// The fields of one pasted line: separated by runs of tabs and blanks, a
// field in double quotes may hold them.
QStringList PastedFields(const QString& line) {
  QStringList fields;
  int i = 0;
  const int n = static_cast<int>(line.size());
  while (i < n) {
    while (i < n && (line[i] == QLatin1Char('\t') || line[i] == QLatin1Char(' '))) ++i;
    if (i >= n) break;
    QString field;
    if (line[i] == QLatin1Char('"')) {
      ++i;
      while (i < n) {
        if (line[i] == QLatin1Char('"')) {
          if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
            field += QLatin1Char('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
    } else {
      while (i < n && line[i] != QLatin1Char('\t') && line[i] != QLatin1Char(' ')) field += line[i++];
    }
    fields.push_back(field);
  }
  return fields;
}

}  // namespace

TGuiKorekcjaOdObrotow::TGuiKorekcjaOdObrotow() = default;

TGuiKorekcjaOdObrotow::~TGuiKorekcjaOdObrotow() {
  Detach();
}

void TGuiKorekcjaOdObrotow::Detach() {
  delete axis_watch_;
  axis_watch_ = nullptr;
  if (map_) map_->OnResultsChanged.RemoveNotifyEvent(TNotifyEvent(this, &TGuiKorekcjaOdObrotow::OnMapChanged));
  map_ = nullptr;
  map_source_ = nullptr;
  SetEventsConnected(nullptr);
  grid_ = nullptr;
  frame_ = nullptr;
  model_.reset();
}

void TGuiKorekcjaOdObrotow::SetControls(vcl::Frame* frame, vcl::StringGrid* grid, vcl::CheckBox* change_neighbours,
                                        vcl::CheckBox* show_values, TQZVexoBitBtn* erase, int pixels_per_inch) {
  frame_ = frame;
  grid_ = grid;
  change_neighbours_ = change_neighbours;
  show_values_ = show_values;
  erase_ = erase;
  ppi_ = pixels_per_inch;
}

void TGuiKorekcjaOdObrotow::SetEventsConnected(TNotifyEventList* events) {
  const TNotifyEvent handler(this, &TGuiKorekcjaOdObrotow::OnConnected);
  if (events_connected_) events_connected_->RemoveNotifyEvent(handler);
  events_connected_ = events;
  if (events_connected_) events_connected_->AddNotifyEvent(handler);
}

vcl::TColor TGuiKorekcjaOdObrotow::PaletteColour(int index) {
  // Deep green through near white to deep red, as the map chart colours
  // the correction map.
  index = std::clamp(index, 0, kPaletteSize - 1);
  constexpr int kGreens[] = {180, 210, 230, 250};
  if (index < 4) return vcl::RGBToColor(0, kGreens[index], 0);
  if (index < 13) {
    const int n = 25 * (index - 3);
    return vcl::RGBToColor(n, 250, n);
  }
  if (index == 13) return vcl::RGBToColor(250, 250, 250);
  if (index < 23) {
    const int n = 225 - 25 * (index - 14);
    return vcl::RGBToColor(250, n, n);
  }
  constexpr int kReds[] = {250, 230, 210, 180};
  return vcl::RGBToColor(kReds[index - 23], 0, 0);
}

int TGuiKorekcjaOdObrotow::GetIndeksKoloru(int palette_size, double value, double top, double bottom) {
  const int e = palette_size / 2;
  const double scale = 2.0 * e / (top - bottom);
  const double v = value > 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
  int h = static_cast<int>(std::trunc(scale * v));
  if (v > 0.9) ++h;
  if (v < -0.9) --h;
  return e + std::clamp(h, -e, e);
}

vcl::TColor TGuiKorekcjaOdObrotow::GetValueColour(int col, int row) const {
  return value_colours_.empty() ? vcl::clBlack : value_colours_.at(static_cast<std::size_t>(col + kCols * row));
}

int TGuiKorekcjaOdObrotow::FontPixels(int points) const {
  return (points * ppi_ + 36) / 72;
}

vcl::Font TGuiKorekcjaOdObrotow::NarrowHeaderFont(int points) const {
  vcl::Font font;
  font.SetName("Arial");
  font.SetBold(true);
  font.SetHeight(FontPixels(points));
  return font;
}

void TGuiKorekcjaOdObrotow::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  if (!grid_) return;
  if (!bound_once_) {
    bound_once_ = true;
    frame_->SetOnResize(vcl::NotifyEvent(this, &TGuiKorekcjaOdObrotow::OnFrameResize));
    grid_->SetOnMouseDown(vcl::MouseEvent(this, &TGuiKorekcjaOdObrotow::OnGridMouseDown));
    grid_->SetOnKeyDown(vcl::KeyEvent(this, &TGuiKorekcjaOdObrotow::OnGridKeyDown));
    grid_->SetOnDrawCell(vcl::DrawCellEvent(this, &TGuiKorekcjaOdObrotow::OnGridDrawCell));
    show_values_->SetOnClick(vcl::NotifyEvent(this, &TGuiKorekcjaOdObrotow::OnShowValuesClick));
    erase_->SetOnClick(vcl::NotifyEvent(this, &TGuiKorekcjaOdObrotow::OnEraseClick));

    frame_->SetAlign(vcl::Align::Client);
    grid_->SetScrollBars(vcl::ScrollBars::None);
    vcl::GridOptions options = grid_->GetOptions();
    options.range_select = true;
    options.draw_focus_selected = true;
    grid_->SetOptions(options);

    value_colours_.assign(static_cast<std::size_t>(kCols * kRows), vcl::clBlack);
    draw_states_.assign(static_cast<std::size_t>(kCols * kRows), vcl::GridDrawState{});
    live_col_ = 1;
    live_row_ = 1;

    // The axis editor sits over the header cell it edits.
    axis_editor_ = new vcl::Edit(grid_->parentWidget());
    axis_editor_->setObjectName("AxisEditor");
    axis_editor_->SetBorder(false);
    axis_editor_->SetColor(vcl::clBtnFace);
    axis_editor_->SetFontColor(vcl::clBlack);
    axis_editor_->SetVisible(false);
    axis_editor_->SetOnKeyPress(vcl::KeyPressEvent(this, &TGuiKorekcjaOdObrotow::OnEditorKeyPress));
    axis_editor_->SetOnKeyDown(vcl::KeyEvent(this, &TGuiKorekcjaOdObrotow::OnEditorKeyDown));
    axis_watch_ = new corrections::FocusLossWatch(axis_editor_, [this] { CommitAxisEditor(axis_editor_); });

    menu_ = new QMenu(frame_);
    menu_->setObjectName("PopupMenu");
    turn_on_ = menu_->addAction(QString());
    turn_on_->setObjectName("TurnOnAutoAdaptacje");
    turn_off_ = menu_->addAction(QString());
    turn_off_->setObjectName("TurnOffAutoAdaptacje");
    QObject::connect(turn_on_, &QAction::triggered, [this] { TurnOnAutoAdaptacjeClick(); });
    QObject::connect(turn_off_, &QAction::triggered, [this] { TurnOffAutoAdaptacjeClick(); });
  }

  turn_on_->setText(vexo::ToQString(TranslateKey("480_1")));
  turn_off_->setText(vexo::ToQString(TranslateKey("480_2")));

  palette_.clear();
  for (int i = 0; i < kPaletteSize; ++i) palette_.push_back(PaletteColour(i));

  TEditableMap_v2* map = map_source_ ? map_source_() : nullptr;
  const TNotifyEvent on_map_changed(this, &TGuiKorekcjaOdObrotow::OnMapChanged);
  if (map_ && map_ != map) map_->OnResultsChanged.RemoveNotifyEvent(on_map_changed);
  map_ = map;
  if (map_) map_->OnResultsChanged.AddNotifyEvent(on_map_changed);

  change_neighbours_->SetCaption(vexo::ToQString(TranslateKey("481")));
  show_values_->SetCaption(vexo::ToQString(TranslateKey("482")));
  erase_->SetCaption(vexo::ToQString(TranslateKey("421")));
  erase_->SetHint(vexo::ToQString(TranslateKey("485_H")));
  erase_->SetShowHint(true);

  // Axes read from another model are another connection's: a header edit
  // on them would send them to this controller. They count again once this
  // model's own have been loaded; a model bound again keeps them.
  if (model.get() != model_.get()) {
    time_axis_known_ = false;
    rpm_axis_known_ = false;
  }
  model_ = std::move(model);
  TAVirtualVexo* raw = model_.get();
  par1010_ = Find<TAVirtualVexoScalarParam>(raw, kPar1010);
  par1030_ = Find<TAVirtualVexoScalarParam>(raw, kPar1030);
  par705_ = Find<TAVirtualVexoScalarParam>(raw, kPar705);
  par706_ = Find<TAVirtualVexoScalarParam>(raw, kPar706);
  par1230_ = Find<TAVirtualVexoScalarParam>(raw, kPar1230);
  par807_ = Find<TAVirtualVexoScalarParam>(raw, kPar807);
  par808_ = Find<TAVirtualVexoScalarParam>(raw, kPar808);
  par1310_ = Find<TAVirtualVexoScalarParam>(raw, kPar1310);
  par1220_ = Find3DMap(raw, kPar1220);
  par1221_ = Find3DMap(raw, kPar1221);
  vexo2_ = dynamic_cast<TVexo_v2*>(raw);
  vexo7_ = dynamic_cast<TVexo_v7*>(raw);

  vcl::SetDecimalSeparator(QLatin1Char(','));
  grid_->SetCell(0, 0, QStringLiteral("RPM\\[ms]"));

  locks_.resize(kCols);
  for (auto& column : locks_) column.resize(kRows, 0);

  SetHeaders();
}

void TGuiKorekcjaOdObrotow::SetHeaders() {
  for (int r = 1; r < kRows; ++r) grid_->SetCell(0, r, QString::number((kRows - r) * kRpmStep - kRpmStep));
  if (par705_) return;
  time_axis_.clear();
  for (int c = 1; c < kCols; ++c) {
    grid_->SetCell(c, 0, QString::number(c - 1));
    time_axis_.push_back(c - 1);
  }
  rpm_axis_.clear();
  for (int k = 0; k < kMapRows; ++k) rpm_axis_.push_back(k * kRpmStep);
  time_axis_known_ = true;
  rpm_axis_known_ = true;
}

void TGuiKorekcjaOdObrotow::LoadInjectionTimeAxis() {
  auto* logic = dynamic_cast<TKontrolerVexo_v4*>(vexo2_ ? vexo2_->GetKontroler() : nullptr);
  if (!logic) return;
  time_axis_ = logic->GetInjectionTimeAxis();
  time_axis_known_ = true;
  for (std::size_t i = 0; i < time_axis_.size() && i + 1 < kCols; ++i)
    grid_->SetCell(static_cast<int>(i) + 1, 0, vcl::FormatWithSeparator(time_axis_[i], "0.0"));
}

void TGuiKorekcjaOdObrotow::LoadRpmAxis() {
  auto* logic = dynamic_cast<TKontrolerVexo_v4*>(vexo2_ ? vexo2_->GetKontroler() : nullptr);
  if (!logic) return;
  rpm_axis_ = logic->GetRpmAxis();
  rpm_axis_known_ = true;
  for (std::size_t k = 0; k < rpm_axis_.size() && k < kMapRows; ++k)
    grid_->SetCell(0, kMapRows - static_cast<int>(k), vcl::FormatWithSeparator(rpm_axis_[k], "0"));
}

void TGuiKorekcjaOdObrotow::StoreInjectionTimeAxis() {
  if (!par705_) return;
  if (auto* logic = dynamic_cast<TKontrolerVexo_v4*>(vexo2_ ? vexo2_->GetKontroler() : nullptr))
    logic->SetInjectionTimeAxis(time_axis_);
}

void TGuiKorekcjaOdObrotow::StoreRpmAxis() {
  if (!par706_) return;
  if (auto* logic = dynamic_cast<TKontrolerVexo_v4*>(vexo2_ ? vexo2_->GetKontroler() : nullptr))
    logic->SetRpmAxis(rpm_axis_);
}

void TGuiKorekcjaOdObrotow::Process() {
  if (!grid_ || !bound_once_) return;
  const bool maps_3d = par1220_ && par1221_;
  if (Changed(par1010_) || Changed(par1030_) || (maps_3d && (Changed(par1220_) || Changed(par1221_)))) UpdateLiveCell();
  if (Changed(par705_)) LoadInjectionTimeAxis();
  if (Changed(par706_)) LoadRpmAxis();
  if (Changed(par1230_)) {
    for (int k = 0; k < kMapRows; ++k) {
      for (int i = 0; i < kMapColumns; ++i) {
        const unsigned index = static_cast<unsigned>(k * kMapColumns + i);
        if (index < par1230_->GetValueCount())
          locks_[i][k] = static_cast<std::uint8_t>(static_cast<int>(par1230_->GetValue(index)) != 0);
      }
    }
    grid_->Invalidate();
  }
  if (maps_3d) {
    if (home_down_ != home_shown_) grid_->Invalidate();
    home_shown_ = home_down_;
  } else {
    home_shown_ = false;
  }
}

void TGuiKorekcjaOdObrotow::InvalidateCell(int col, int row) {
  const QRect rect = grid_->CellRect(col, row);
  if (!rect.isEmpty()) grid_->viewport()->update(rect);
}

void TGuiKorekcjaOdObrotow::UpdateLiveCell() {
  const int old_col = live_col_;
  const int old_row = live_row_;
  const double t = par1010_ ? par1010_->GetFirstValue() : 0.0;
  const double n = par1030_ ? par1030_->GetFirstValue() : 0.0;
  if (t <= 0 || n <= 0) {
    live_col_ = 0;
    live_row_ = 0;
  } else {
    int column = 1;
    while (column < static_cast<int>(time_axis_.size()) && time_axis_[column] <= t + kLiveMargin) ++column;
    int row = kRows;
    while (kRows - row < static_cast<int>(rpm_axis_.size()) && rpm_axis_[kRows - row] <= n + kLiveMargin) --row;
    live_col_ = std::clamp(column, 0, kCols - 1);
    live_row_ = std::clamp(row, 0, kRows - 1);
  }
  if (old_col > 0 && old_row > 0) InvalidateCell(old_col, old_row);
  if (live_col_ > 0 && live_row_ > 0) InvalidateCell(live_col_, live_row_);

  deviation_ = 0.0;
  if (!vexo7_ || !par1220_ || !par1221_ || !par1310_ || par1310_->GetFirstValue() != 1.0) return;
  if (par808_ && par808_->GetFirstValue() == 1.0) {
    deviation_seen_ = true;
    deviation_ = std::clamp(par807_ ? par807_->GetFirstValue() : 0.0, -kDeviationLimit, kDeviationLimit);
  }
}

std::size_t TGuiKorekcjaOdObrotow::MapIndex(int col, int row) {
  return static_cast<std::size_t>((kMapRows - row) * kMapColumns + col - 1);
}

void TGuiKorekcjaOdObrotow::OnMapChanged(void*) {
  if (!grid_ || !map_ || value_colours_.empty()) return;
  const std::vector<TEditableMapPoint*> points = map_->GetPoints();
  for (int r = kRows - 1; r >= 1; --r) {
    for (int c = 1; c < kCols; ++c) {
      const TEditableMapPoint* point = points.at(MapIndex(c, r));
      // The number is the one the controller holds, also beyond the editing
      // range; the colour stays at the edge of its scale then.
      grid_->SetCell(c, r, vcl::FormatWithSeparator(point->GetRealValue(), "0"));
      value_colours_[static_cast<std::size_t>(c + kCols * r)] = palette_.at(
          static_cast<std::size_t>(GetIndeksKoloru(kPaletteSize, point->GetValue(), map_->GetMaxY(), map_->GetMinY())));
    }
  }
}

void TGuiKorekcjaOdObrotow::OnGridDrawCell(QObject*, vcl::Canvas& canvas, int c, int r, const QRect& rect,
                                           vcl::GridDrawState state) {
  const std::size_t at = static_cast<std::size_t>(c + kCols * r);
  if (at >= draw_states_.size()) return;
  draw_states_[at] = state;
  QString text = grid_->GetCell(c, r);
  const bool live = c == live_col_ && r == live_row_ && c > 0 && r > 0;
  const bool home = live && home_shown_;
  const bool header = c == 0 || r == 0;

  vcl::TColor background = state.fixed ? grid_->GetFixedColor() : value_colours_[at];
  if (live) {
    background = home ? palette_.at(static_cast<std::size_t>(
                            GetIndeksKoloru(kPaletteSize, deviation_, kDeviationScale, -kDeviationScale)))
                      : vcl::clBlue;
  }
  if (!live && (state.selected || state.focused)) {
    canvas.FillCrossHatch(rect, background, vcl::clBlack);
  } else {
    canvas.SetBrushColor(background);
    canvas.FillRect(rect);
  }

  const bool locked = !header && locks_.size() == kCols && locks_[c - 1][kMapRows - r] == 1;
  vcl::TColor text_colour = vcl::clBlack;
  if (home) {
    text = vcl::FormatWithSeparator(deviation_, "0");
  } else if (live) {
    text_colour = locked ? vcl::clSilver : vcl::clWhite;
  } else if (par1230_ && !header) {
    text_colour = locked ? vcl::clSilver : vcl::clBlack;
  }

  bool draw = header;
  if (!header) draw = home ? deviation_seen_ : show_values_->GetChecked();
  if (!draw) return;
  vcl::Font font = grid_->GetFont();
  if (header && narrow_) font = NarrowHeaderFont(header_points_);
  font.SetColor(text_colour);
  canvas.SetFont(font);
  const int x = rect.left() + rect.width() / 2 - canvas.TextWidth(text) / 2;
  const int y = rect.top() + rect.height() / 2 - canvas.TextHeight(text) / 2;
  canvas.TextOut(x, y, text);
}

void TGuiKorekcjaOdObrotow::OnFrameResize(QObject*) {
  if (!grid_) return;
  grid_->viewport()->update();
  const int line = grid_->GetGridLineWidth();
  const int width = grid_->viewport()->width();
  const int height = grid_->viewport()->height();
  const int col0 = std::max((width / kCols) * 3, FontPixels(kMinHeaderWidth * 72 / 96));
  grid_->SetColWidth(0, col0);
  int w = width - col0 - line;
  for (int c = 1; c < kCols; ++c) {
    const int share = w / (kCols - c);
    grid_->SetColWidth(c, share - line);
    w -= share;
  }
  const int row0 = std::max(height / kRows, FontPixels(kMinHeaderHeight * 72 / 96));
  grid_->SetRowHeight(0, row0);
  int h = height - row0 - line;
  for (int r = 1; r < kRows; ++r) {
    const int share = h / (kRows - r);
    grid_->SetRowHeight(r, share - line);
    h -= share;
  }

  vcl::PainterCanvas canvas(nullptr, grid_->font());
  const int room_x = grid_->GetColWidth(1) - 2 * line - 2;
  const int room_y = grid_->GetRowHeight(1) - 2 * line - 2;
  vcl::Font font;
  font.SetName(kGridFont);
  font.SetBold(true);
  int s = kFirstFontPoints;
  do {
    --s;
    font.SetHeight(FontPixels(s));
    canvas.SetFont(font);
  } while ((canvas.TextWidth(kWidestValue) > room_x || canvas.TextWidth(kWidestTime) > room_x ||
            canvas.TextHeight(kWidestValue) > room_y) &&
           s > kLastFontPoints);
  grid_->SetFont(font);
  narrow_ = canvas.TextWidth(kWidestTime) > room_x;
  // The narrow headers' size: the design's 7 points, smaller while the
  // widest time does not fit its column.
  header_points_ = kNarrowHeaderPoints;
  vcl::Font header = NarrowHeaderFont(header_points_);
  canvas.SetFont(header);
  while (canvas.TextWidth(kWidestTime) > grid_->GetColWidth(1) - 2 && header_points_ > kSmallestHeaderPoints) {
    header = NarrowHeaderFont(--header_points_);
    canvas.SetFont(header);
  }
  CommitAxisEditor(nullptr);
}

void TGuiKorekcjaOdObrotow::SelectMapRegion() {
  const vcl::GridRect s = grid_->GetSelection();
  map_->DeselectAll();
  map_->SelectRange(s.left - 1, kMapRows - s.bottom, s.right - 1, kMapRows - s.top);
}

void TGuiKorekcjaOdObrotow::Copy() const {
  const vcl::GridRect s = grid_->GetSelection();
  QString text;
  for (int r = s.top; r <= s.bottom; ++r) {
    for (int c = s.left; c <= s.right; ++c) {
      text += grid_->GetCell(c, r);
      if (c != kCols - 1) text += QLatin1Char('\t');
    }
    text += QStringLiteral("\r\n");
  }
  QGuiApplication::clipboard()->setText(text);
}

void TGuiKorekcjaOdObrotow::Paste() {
  const vcl::GridRect s = grid_->GetSelection();
  QString text = QGuiApplication::clipboard()->text();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  std::vector<bool> pasted(static_cast<std::size_t>(kMapColumns * kMapRows), false);
  for (int m = 0; m < static_cast<int>(lines.size()); ++m) {
    const QStringList fields = PastedFields(lines[m]);
    for (int j = 0; j < static_cast<int>(fields.size()); ++j) {
      const int c = s.left + j;
      const int r = s.top + m;
      if (c < kCols && r < kRows) {
        grid_->SetCell(c, r, fields[j]);
        if (c >= 1 && r >= 1) pasted[MapIndex(c, r)] = true;
      }
    }
  }
  if (!GridToMap(pasted)) OnMapChanged(nullptr);
}

bool TGuiKorekcjaOdObrotow::GridToMap(const std::vector<bool>& pasted) {
  if (!map_) return false;
  // Every pasted text is read before any point changes: a text that is not
  // a number leaves the whole map as it was.
  std::vector<std::pair<std::size_t, double>> values;
  for (int r = kRows - 1; r >= 1; --r) {
    for (int c = 1; c < kCols; ++c) {
      const std::size_t n = MapIndex(c, r);
      if (n >= pasted.size() || !pasted[n]) continue;
      double value = 0.0;
      const QString text = grid_->GetCell(c, r);
      if (!ParseNumber(text, &value)) {
        ShowConversionError(text);
        return false;
      }
      values.emplace_back(n, value);
    }
  }
  // A pasted number is an edit of its cell, held inside the editing range.
  // Every other cell keeps its value: its text is that value rounded for
  // showing, and taking the text back would write a value nobody chose.
  const std::vector<TEditableMapPoint*> points = map_->GetPoints();
  for (const auto& [index, value] : values) {
    if (index < points.size()) points[index]->SetValue(value);
  }
  map_->NotifyAll();
  return true;
}

void TGuiKorekcjaOdObrotow::OnGridKeyDown(QObject*, int& key, vcl::ShiftState shift) {
  if (shift.ctrl && key == kKeyC) {
    Copy();
    return;
  }
  if (shift.ctrl && key == kKeyV) {
    if (map_) Paste();
    return;
  }
  if (shift.ctrl && key == kKeyA) {
    grid_->SetSelection(vcl::GridRect{1, 1, kCols - 1, kRows - 1});
    return;
  }
  if (key == vcl::key::kDelete && map_) {
    const std::vector<TEditableMapPoint*> kept = map_->GetSelectedPoints();
    SelectMapRegion();
    map_->SetValueOfSelected(0.0);
    map_->DeselectAll();
    for (TEditableMapPoint* point : kept) point->Select();
    map_->OnSelectionChanged.Notify(nullptr);
    return;
  }
  if (shift.ctrl && (key == vcl::key::kUp || key == vcl::key::kDown) && map_) {
    const double step = shift.shift ? kStepShift : 1;
    const std::vector<TEditableMapPoint*> kept = map_->GetSelectedPoints();
    SelectMapRegion();
    const bool neighbours = change_neighbours_->GetChecked();
    if (key == vcl::key::kUp) {
      neighbours ? map_->RaiseSelected(step) : map_->AddToSelected(step);
    } else {
      neighbours ? map_->LowerSelected(step) : map_->SubtractFromSelected(step);
    }
    map_->DeselectAll();
    for (TEditableMapPoint* point : kept) point->Select();
    map_->OnSelectionChanged.Notify(nullptr);
    // The grid keeps its selection: the arrow is not a move.
    key = 0;
    return;
  }
  if (key == vcl::key::kSpace) {
    if (live_col_ > 0 && live_row_ > 0) grid_->SetSelection(vcl::GridRect{live_col_, live_row_, live_col_, live_row_});
    return;
  }
  if (key == vcl::key::kHome || key == vcl::key::kEnd) key = 0;
}

void TGuiKorekcjaOdObrotow::OnShowValuesClick(QObject*) {
  grid_->Invalidate();
}

void TGuiKorekcjaOdObrotow::OnConnected(void*) {
  if (grid_) grid_->Invalidate();
}

void TGuiKorekcjaOdObrotow::OnEraseClick(QObject*) {
  if (!DialogBox) return;
  const int answer = DialogBox->Show(TDialogBox::kQuestion, TranslateKey(kKeyClearMapQuestion),
                                     vexo::message_box::kYesNo | vexo::message_box::kDefaultButton2);
  if (answer != kYes || !vexo2_ || !vexo2_->GetKontroler()) return;
  vexo2_->GetKontroler()->ClearKorekcjaOdObrotow();
}

void TGuiKorekcjaOdObrotow::LoadSettings(vexo::IniFile& ini) {
  if (!grid_) return;
  change_neighbours_->SetChecked(ini.ReadBool(kSection, "ChangeNeighbour", true));
  show_values_->SetChecked(ini.ReadBool(kSection, "ShowValues", true));
  grid_->Invalidate();
}

void TGuiKorekcjaOdObrotow::SaveSettings(vexo::IniFile& ini) {
  if (!grid_) return;
  ini.WriteBool(kSection, "ChangeNeighbour", change_neighbours_->GetChecked());
  ini.WriteBool(kSection, "ShowValues", show_values_->GetChecked());
}

// Axis editor and adaptation locks.

void TGuiKorekcjaOdObrotow::OnGridMouseDown(QObject*, vcl::MouseButton button, vcl::ShiftState, int x, int y) {
  int c = -1;
  int r = -1;
  grid_->MouseToCell(QPoint(x, y), &c, &r);
  if (par705_) {
    // A header opens the editor once its axis has come from the model.
    const bool row_header = c == 0 && r >= 2 && r <= kRows - 2 && IsAxisKnown(false);
    const bool column_header = r == 0 && c >= 2 && c <= kCols - 2 && IsAxisKnown(true);
    if (row_header || column_header) {
      ShowAxisEditor(c, r);
    } else {
      HideAxisEditor();
    }
  }
  if (par1230_ && button == vcl::MouseButton::Right) menu_->popup(QCursor::pos());
}

void TGuiKorekcjaOdObrotow::HideAxisEditor() {
  axis_editor_->SetVisible(false);
}

bool TGuiKorekcjaOdObrotow::IsAxisKnown(bool columns) const {
  return columns ? time_axis_known_ && time_axis_.size() >= static_cast<std::size_t>(kMapColumns)
                 : rpm_axis_known_ && rpm_axis_.size() >= static_cast<std::size_t>(kMapRows);
}

void TGuiKorekcjaOdObrotow::ShowAxisEditor(int c, int r) {
  const QRect cell = grid_->CellRect(c, r);
  HideAxisEditor();
  edited_col_ = c;
  edited_row_ = r;
  const QPoint origin = grid_->viewport()->mapTo(grid_->parentWidget(), cell.topLeft());
  const int line = grid_->GetGridLineWidth();
  if (narrow_) {
    vcl::Font font;
    font.SetName("Arial");
    font.SetBold(true);
    font.SetHeight(FontPixels(kEditorPoints));
    axis_editor_->SetFont(font);
    if (c == 0) {
      axis_editor_->SetBounds(origin.x() + line, origin.y() - 1, cell.width() - 4, cell.height());
    } else {
      axis_editor_->SetBounds(origin.x() - 2, origin.y() - 1, cell.width() + 4, cell.height());
    }
  } else {
    axis_editor_->SetFont(grid_->GetFont());
    axis_editor_->SetBounds(origin.x() + line, origin.y() + line, cell.width() - 4, cell.height() - 4);
  }
  axis_editor_->SetFontColor(vcl::clBlack);
  const QString text = grid_->GetCell(c, r);
  axis_editor_->SetText(text);
  axis_editor_->SetSelStart(0);
  axis_editor_->SetSelLength(static_cast<int>(text.size()));
  axis_editor_->SetVisible(true);
  axis_editor_->raise();
  axis_editor_->SetFocus();
}

void TGuiKorekcjaOdObrotow::OnEditorKeyPress(QObject*, char& key) {
  const char separator = vcl::DecimalSeparator().toLatin1();
  const bool digit = key >= '0' && key <= '9';
  if (!digit && key != separator && key != vcl::key::kBack) {
    key = 0;
    return;
  }
  if (key == separator && axis_editor_->GetText().contains(QLatin1Char(separator))) key = 0;
}

void TGuiKorekcjaOdObrotow::OnEditorKeyDown(QObject*, int& key, vcl::ShiftState) {
  if (key == vcl::key::kReturn) CommitAxisEditor(nullptr);
}

void TGuiKorekcjaOdObrotow::CommitAxisEditor(QObject* sender) {
  if (!axis_editor_ || !axis_editor_->GetVisible()) return;
  const bool forced = sender == nullptr;
  axis_editor_->SetVisible(false);
  const int c = edited_col_;
  const int r = edited_row_;
  // Nothing to change in an axis not known (yet): the header keeps its text.
  if (!IsAxisKnown(r == 0)) return;
  if (axis_editor_->GetText().isEmpty()) axis_editor_->SetText(grid_->GetCell(c, r));
  double v = 0.0;
  if (!ParseNumber(axis_editor_->GetText(), &v)) {
    ShowConversionError(axis_editor_->GetText());
    if (!ParseNumber(grid_->GetCell(c, r), &v)) return;
  }
  const auto header = [this](int col, int row) {
    double value = 0.0;
    ParseNumber(grid_->GetCell(col, row), &value);
    return value;
  };
  const bool column = r == 0;
  const double lower = column ? header(c - 1, 0) + kTimeGap : header(0, r + 1) + kRpmGap;
  const double upper = column ? header(c + 1, 0) - kTimeGap : header(0, r - 1) - kRpmGap;
  const double previous = header(c, r);
  grid_->SetCell(c, r, vcl::FormatWithSeparator(v, column ? "0.0" : "0"));
  if (v < lower) v = lower;
  if (v > upper) v = upper;
  if (!forced && v == previous) return;
  if (column) {
    if (static_cast<std::size_t>(c - 1) < time_axis_.size()) time_axis_[static_cast<std::size_t>(c - 1)] = v;
    StoreInjectionTimeAxis();
  } else {
    if (static_cast<std::size_t>(kMapRows - r) < rpm_axis_.size())
      rpm_axis_[static_cast<std::size_t>(kMapRows - r)] = v;
    StoreRpmAxis();
  }
  UpdateLiveCell();
}

void TGuiKorekcjaOdObrotow::SetAutoAdaptacja(std::uint8_t value) {
  if (!par1230_ || !map_) return;
  SelectMapRegion();
  for (TEditableMapPoint* point : map_->GetSelectedPoints()) {
    locks_.at(static_cast<std::size_t>(point->GetColumn())).at(static_cast<std::size_t>(point->GetRow())) = value;
  }
  for (int k = 0; k < kMapRows; ++k) {
    for (int i = 0; i < kMapColumns; ++i) {
      const unsigned index = static_cast<unsigned>(k * kMapColumns + i);
      if (index < par1230_->GetValueCount()) par1230_->SetValue(index, locks_[i][k]);
    }
  }
  grid_->Invalidate();
}

void TGuiKorekcjaOdObrotow::TurnOnAutoAdaptacjeClick() {
  SetAutoAdaptacja(0);
}

void TGuiKorekcjaOdObrotow::TurnOffAutoAdaptacjeClick() {
  SetAutoAdaptacja(1);
}
