/*
 * Builds the map chart's frame: the chart with its series, view buttons and mode badges, and a
 * bottom row with the erase buttons, the 2-D/3-D switch and the pointer readout. The constructor
 * creates the widgets, makes the one shared TGuiWykresMap controller and hands it raw pointers to
 * them, so the controller must not outlive the frame. From then on the frame passes the model and
 * each Process call to its data source and to the controller. Its own remaining work is layout:
 * the bottom row is measured again from the translated texts on a resize or a change of language.
 * Sizes are written in design units and go through S before they reach a widget.
 */
#include "ui/maps/FrameWykresMap.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/lang/QZVexoLangTranslator.h"
#include "core/link/AVirtualVexo.h"
#include "ui/charts/Chart3D.h"
#include "ui/components/BoundControl.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/maps/KeyCatchEdit.h"
#include "ui/vcl/Bevel.h"
#include "ui/vcl/Image.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/SpeedButton.h"

namespace {

// Height of one bottom row in design units: 4 above the controls, 26 for a control and 4 below.
// The panel takes twice this when the row wraps.
constexpr int kBottomHeight = 34;
// The chart draws its axis titles in its bold label font of this size.
constexpr int kAxisTitlePixels = 11;
// The titles of the 2-D view's vertical axes: the multiplier, the manifold
// pressure and the deviation.
constexpr const char* kVerticalTitleKeys[] = {"411", "413", "443"};
// The bottom row: controls 26 high, 4 from the row's top; a text keeps 2
// pixels of room at each end of a label and 8 at each end of a button.
constexpr int kRowTop = 4;
constexpr int kRowControlHeight = 26;
constexpr int kLabelPadding = 2;
constexpr int kButtonPadding = 8;
constexpr int kRowGap = 6;
// The readout's five labels end at 106 + 40 = 146, so they fit in this width; widening one of them
// means checking this value too.
constexpr int kReadoutWidth = 150;
constexpr int kViewButtonWidth = 28;
constexpr int kViewButtonHeight = 22;
constexpr int kIndicatorSize = 36;
constexpr vcl::TColor kDeviationRed = vcl::clRed;

// An edit-mode picture: a round badge with a symbol.
QPixmap IndicatorPicture(int size, QColor color, const QString& symbol) {
  QPixmap picture(size, size);
  // A new QPixmap has undefined contents, so it is cleared before the badge is drawn; the corners
  // outside the circle stay transparent over the chart.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(color);
  painter.setPen(QPen(Qt::black, 1));
  // One pixel is left free on each side so that the outline and its smoothed edge are not cut off:
  // a size of 36 gives a circle 34 wide, with a symbol font of 18 pixels.
  painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
  QFont font = painter.font();
  font.setPixelSize(size / 2);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, symbol);
  return picture;
}

}  // namespace

// Holds the controller that is shared through this function. It returns the pointer by reference
// because the frame's constructor fills it and the destructor empties it; before the first frame
// and after that reset it is null, so a caller that can run then must test it.
boost::shared_ptr<TGuiWykresMap>& GuiWykresMap() {
  static boost::shared_ptr<TGuiWykresMap> gui;
  return gui;
}

// The order of creation matters here: the row's controls come before its resize handler, the
// keyboard edits before the chart, and everything handed to the controller before SetControls. The
// texts are measured last, by LayOutBottomRow.
TFrameWykresMap::TFrameWykresMap(QWidget* owner, vexo::params::DesignScale scale) : vcl::Frame(owner), S(scale) {
  setObjectName("FrameWykresMap");
  SetAlign(vcl::Align::Client);
  SetBounds(0, 0, S(kDesignWidth), S(kDesignHeight));
  vcl::Font font = vcl::BoldFont(S(13));
  font.SetName("Microsoft Sans Serif");
  SetFont(font);
  SetShowHint(true);
  LangTranslator = new TQZVexoLangTranslator();
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  // Generic because it serves both labels and buttons. The keys given here for the bottom row are
  // repeated in LayOutBottomRow, which measures the texts by them; change a key in both places, or
  // a control gets the width of another text.
  const auto bind = [this](auto* control, const char* key) {
    control->SetVirtualVexoSource(QZVirtualVexoSource1);
    control->SetLang(LangTranslator);
    control->SetCaptionTranslate(key);
  };

  PanelDolny = new vcl::Panel(this);
  PanelDolny->setObjectName("PanelDolny");
  PanelDolny->SetBevelOuter(vcl::BevelCut::None);
  PanelDolny->SetHeight(S(kBottomHeight));
  // The bottom panel keeps its own height and the chart, aligned to Client, gets the rest, so a
  // second row takes its space from the chart.
  PanelDolny->SetAlign(vcl::Align::Bottom);

  PanelObslugiWykresu2D = new vcl::Panel(PanelDolny);
  PanelObslugiWykresu2D->setObjectName("PanelObslugiWykresu2D");
  PanelObslugiWykresu2D->SetBevelOuter(vcl::BevelCut::None);
  // The bounds of this panel and of the controls in it are starting values: LayOutBottomRow
  // replaces them at the end of the constructor.
  PanelObslugiWykresu2D->SetBounds(0, 0, S(520), S(kBottomHeight));
  QZVexoLabelBenz = new TQZVexoLabel(PanelObslugiWykresu2D);
  QZVexoLabelBenz->setObjectName("QZVexoLabelBenz");
  QZVexoLabelBenz->SetFont(vcl::BoldFont(S(13), vcl::clBlue));
  QZVexoLabelBenz->SetAutoSize(false);
  QZVexoLabelBenz->SetLayout(vcl::TextLayout::Center);
  QZVexoLabelBenz->SetBounds(S(6), S(4), S(90), S(26));
  bind(QZVexoLabelBenz, "415");
  ButtonKasujMapeBenz = new TQZVexoBitBtn(PanelObslugiWykresu2D);
  ButtonKasujMapeBenz->setObjectName("ButtonKasujMapeBenz");
  ButtonKasujMapeBenz->SetFont(vcl::BoldFont(S(12), vcl::clBlack));
  ButtonKasujMapeBenz->SetBounds(S(98), S(4), S(150), S(26));
  ButtonKasujMapeBenz->SetSendCommandOnClick(false);
  ButtonKasujMapeBenz->SetTabStop(false);
  bind(ButtonKasujMapeBenz, "416");
  QZVexoLabelGaz = new TQZVexoLabel(PanelObslugiWykresu2D);
  QZVexoLabelGaz->setObjectName("QZVexoLabelGaz");
  QZVexoLabelGaz->SetFont(vcl::BoldFont(S(13), vcl::clGreen));
  QZVexoLabelGaz->SetAutoSize(false);
  QZVexoLabelGaz->SetLayout(vcl::TextLayout::Center);
  QZVexoLabelGaz->SetBounds(S(262), S(4), S(80), S(26));
  bind(QZVexoLabelGaz, "420");
  ButtonKasujMapeGaz = new TQZVexoBitBtn(PanelObslugiWykresu2D);
  ButtonKasujMapeGaz->setObjectName("ButtonKasujMapeGaz");
  ButtonKasujMapeGaz->SetFont(vcl::BoldFont(S(12), vcl::clBlack));
  ButtonKasujMapeGaz->SetBounds(S(344), S(4), S(110), S(26));
  ButtonKasujMapeGaz->SetSendCommandOnClick(false);
  ButtonKasujMapeGaz->SetTabStop(false);
  bind(ButtonKasujMapeGaz, "421");
  Bevel5 = new vcl::Bevel(PanelObslugiWykresu2D);
  Bevel5->setObjectName("Bevel5");
  Bevel5->SetBounds(S(256), S(2), S(2), S(30));

  AktualneWskazanie = new vcl::Panel(PanelDolny);
  AktualneWskazanie->setObjectName("AktualneWskazanie");
  AktualneWskazanie->SetBevelOuter(vcl::BevelCut::None);
  AktualneWskazanie->SetBounds(S(kDesignWidth - kReadoutWidth), 0, S(kReadoutWidth), S(kBottomHeight));
  // Each readout label has a fixed place and no auto-size, so a longer or shorter value does not
  // push its neighbours about.
  const auto label = [this](const char* name, const QString& caption, int left, int width) {
    auto* made = new vcl::Label(AktualneWskazanie);
    made->setObjectName(name);
    made->SetFont(vcl::BoldFont(S(12), vcl::clBlack));
    made->SetAutoSize(false);
    made->SetLayout(vcl::TextLayout::Center);
    made->SetCaption(caption);
    made->SetBounds(S(left), S(6), S(width), S(22));
    return made;
  };
  LabelX = label("LabelX", QStringLiteral("X:"), 2, 16);
  LebelPozycjaWskX = label("LebelPozycjaWskX", QStringLiteral("0.0"), 18, 36);
  LabelMs = label("LabelMs", QStringLiteral("[ms]"), 54, 32);
  LabelY = label("LabelY", QStringLiteral("Y:"), 90, 16);
  LebelPozycjaWskY = label("LebelPozycjaWskY", QStringLiteral("0.00"), 106, 40);

  Button3DView = new TQZVexoBitBtn(PanelDolny);
  Button3DView->setObjectName("Button3DView");
  Button3DView->SetFont(vcl::BoldFont(S(12), vcl::clBlack));
  Button3DView->SetBounds(S(528), S(4), S(100), S(26));
  Button3DView->SetSendCommandOnClick(false);
  Button3DView->SetTabStop(false);
  bind(Button3DView, "425_V1");
  // Connected once everything in the row exists: the handler runs LayOutBottomRow, which uses the
  // labels, the buttons, Bevel5, the readout and Button3DView without testing them for null.
  PanelDolny->SetOnResize(vcl::NotifyEvent(this, &TFrameWykresMap::PanelDolnyResize));

  // The keyboard edits lie under the chart: they only take the focus.
  const auto edit = [this](const char* name) {
    auto* made = new maps::KeyCatchEdit(this);
    made->setObjectName(name);
    // One pixel in size rather than hidden, because Qt gives no keyboard focus to a hidden widget.
    made->SetBounds(0, 0, 1, 1);
    return made;
  };
  KlawiaturaWykresuMapa = edit("KlawiaturaWykresuMapa");
  KlawiaturaWykresuMapa3D = edit("KlawiaturaWykresuMapa3D");
  KlawiaturaWykresuMapa3DObrot = edit("KlawiaturaWykresuMapa3DObrot");
  KlawiaturaWykresuMapa3D_2 = edit("KlawiaturaWykresuMapa3D_2");

  // Made after the keyboard edits: Qt stacks a later sibling above the earlier ones, which is what
  // keeps the edits covered by the chart.
  ChartMap = new charts::Chart3D(this, S.PixelsPerInch());
  ChartMap->setObjectName("ChartMap");
  ChartMap->SetAlign(vcl::Align::Client);
  ChartMap->SetCursor(vcl::Cursor::HandPoint);
  ChartMap->SetFont(vcl::BoldFont(S(11), vcl::clBlack));
  BuildChart();

  // Buttons with the same group number release each other when one is pressed; with AllowAllUp the
  // pressed one can also be released, leaving none down. They start hidden.
  const auto view_button = [this](const char* name, vcl::TColor color, int group) {
    auto* made = new vcl::SpeedButton(ChartMap);
    made->setObjectName(name);
    made->SetFont(vcl::BoldFont(S(12), color));
    made->SetGroupIndex(group);
    made->SetAllowAllUp(true);
    made->SetVisible(false);
    return made;
  };
  ButtonShowMapa = view_button("ButtonShowMapa", vcl::clBlack, 1);
  ButtonShowBenz = view_button("ButtonShowBenz", vcl::clBlue, 1);
  ButtonShowGaz = view_button("ButtonShowGaz", vcl::clGreen, 1);
  ButtonShowOdchylka = view_button("ButtonShowOdchylka", kDeviationRed, 1);
  ButtonShowStan = view_button("ButtonShowStan", vcl::clBlue, 1);
  ButtonKasujMapeOdObrotow = view_button("ButtonKasujMapeOdObrotow", vcl::clBlack, 2);
  int left = S(4);
  for (vcl::SpeedButton* button : {ButtonShowMapa, ButtonShowBenz, ButtonShowGaz, ButtonShowOdchylka}) {
    button->SetBounds(left, S(4), S(kViewButtonWidth), S(kViewButtonHeight));
    // Adds up the scaled width instead of scaling the sum, so the buttons touch exactly even when
    // S rounds.
    left += S(kViewButtonWidth);
  }
  // This button and ButtonKasujMapeOdObrotow start at the same left edge, just after the four
  // narrow buttons: 4 + 4 * 28 = 116 in design units. Their different groups keep them from
  // releasing each other.
  ButtonShowStan->SetBounds(left, S(4), S(120), S(kViewButtonHeight));
  ButtonKasujMapeOdObrotow->SetBounds(left, S(4), S(60), S(kViewButtonHeight));

  const auto indicator = [this](const char* name, QColor color, const QString& symbol) {
    auto* made = new vcl::Image(ChartMap);
    made->setObjectName(name);
    made->SetStretch(true);
    made->SetPicture(IndicatorPicture(S(kIndicatorSize), color, symbol));
    // The four badges share this one place, with the right edge 15 units inside the design width,
    // and start hidden.
    made->SetBounds(S(kDesignWidth - kIndicatorSize - 15), S(30), S(kIndicatorSize), S(kIndicatorSize));
    made->SetVisible(false);
    return made;
  };
  ImageRotateIndicator = indicator("ImageRotateIndicator", QColor(0, 120, 215), QStringLiteral("\u21BB"));
  ImageLineEditionIndicator = indicator("ImageLineEditionIndicator", QColor(200, 0, 0), QStringLiteral("/"));
  ImageSurfaceEditionIndicator = indicator("ImageSurfaceEditionIndicator", QColor(0, 150, 0), QStringLiteral("\u25A1"));
  ImageSurfaceEditionIndicator_2 =
      indicator("ImageSurfaceEditionIndicator_2", QColor(0, 150, 0), QStringLiteral("\u25A6"));

  // The new controller is built before the old one, if there is one, is released. A second frame
  // therefore takes the shared controller over from the first, which is why the destructor checks
  // whose controls it holds.
  GuiWykresMap().reset(new TGuiWykresMap(true));
  WykresMapControls controls;
  controls.ChartMap = ChartMap;
  // Ramka also marks which frame the controller belongs to; the destructor compares it with this.
  controls.Ramka = this;
  controls.ButtonShowBenz = ButtonShowBenz;
  controls.ButtonShowStan = ButtonShowStan;
  controls.ButtonShowGaz = ButtonShowGaz;
  controls.ButtonShowOdchylka = ButtonShowOdchylka;
  controls.ButtonShowMapa = ButtonShowMapa;
  controls.ButtonKasujMapeBenz = ButtonKasujMapeBenz;
  controls.ButtonKasujMapeGaz = ButtonKasujMapeGaz;
  controls.QZVexoLabelBenz = QZVexoLabelBenz;
  controls.QZVexoLabelGaz = QZVexoLabelGaz;
  controls.Button3DView = Button3DView;
  controls.ButtonKasujMapeOdObrotow = ButtonKasujMapeOdObrotow;
  controls.LebelPozycjaWskX = LebelPozycjaWskX;
  controls.LebelPozycjaWskY = LebelPozycjaWskY;
  controls.KlawiaturaWykresuMapa = KlawiaturaWykresuMapa;
  controls.KlawiaturaWykresuMapa3D = KlawiaturaWykresuMapa3D;
  controls.KlawiaturaWykresuMapa3DObrot = KlawiaturaWykresuMapa3DObrot;
  controls.KlawiaturaWykresuMapa3D_2 = KlawiaturaWykresuMapa3D_2;
  controls.ImageRotateIndicator = ImageRotateIndicator;
  controls.ImageLineEditionIndicator = ImageLineEditionIndicator;
  controls.ImageSurfaceEditionIndicator = ImageSurfaceEditionIndicator;
  controls.ImageSurfaceEditionIndicator_2 = ImageSurfaceEditionIndicator_2;
  GuiWykresMap()->SetControls(controls);
  GuiWykresMap()->AddKontrolkaWidoku2D(Bevel5);
  GuiWykresMap()->AddKontrolkaWidoku2D(QZVexoLabelBenz);
  GuiWykresMap()->AddKontrolkaWidoku2D(QZVexoLabelGaz);
  // Replaces the starting bounds with measured ones. With no language text yet, TextWidth falls
  // back to the captions.
  LayOutBottomRow();
}

// Creates the series in a fixed order, since the chart finds some of them by index, and sets the
// axes. It needs ChartMap to exist and is meant to run once, as each call adds the series again.
void TFrameWykresMap::BuildChart() {
  charts::Chart3D& chart = *ChartMap;
  const auto points = [&chart](const char* name, vcl::TColor color, int size, bool right) {
    charts::Point3DSeries* series = chart.AddPointSeries(QString::fromLatin1(name));
    series->SetColor(color);
    series->SetLineColor(color);
    series->SetPointerSize(size);
    series->SetVerticalAxis(right ? charts::VerticalAxis::kRight : charts::VerticalAxis::kLeft);
    return series;
  };
  // A line is a point series with its pointers hidden and its line shown, so both kinds share the
  // same colour and axis setup; the pointer size of 2 has no visible effect.
  const auto line = [&points](const char* name, vcl::TColor color, int width, bool right) {
    charts::Point3DSeries* series = points(name, color, 2, right);
    series->SetPointerVisible(false);
    series->SetLineVisible(true);
    series->SetLineWidth(width);
    return series;
  };
  const auto surface = [&chart](const char* name) { return chart.AddSurfaceSeries(QString::fromLatin1(name)); };
  // The depth labels stay at index 0 or 2: the chart swaps them with the
  // correction map's surface as the view turns.
  surface("Wykres3DMapaKorekcji");
  // Takes index 1, between the surface at 0 and the labels at 2. A series added in front of or
  // among these three would break the swap between 0 and 2.
  line("Wykres3DOsZLinia", vcl::clBlack, 1, false);
  charts::Point3DSeries* labels = points("Wykres3DOsZLabel", vcl::clBlack, 1, false);
  // Neither pointers nor a line are shown here: the series exists for the texts of its marks,
  // drawn on no background colour.
  labels->SetPointerVisible(false);
  labels->SetMarksVisible(true);
  labels->SetMarksColor(charts::clNone);
  surface("WykresMapaBenz_3Dsurface");
  surface("WykresMapaGaz_3Dsurface");
  surface("WykresMapaOdchylka_3Dsurface");
  surface("WykresMapaWarunkowZebraniaBottom_3Dsurface");
  surface("WykresMapaWarunkowZebraniaTop_3Dsurface");
  points("WykresMapaBenz_3Dpoint", vcl::clBlue, 2, false);
  points("WykresMapaGaz_3Dpoint", vcl::clGreen, 2, false);
  line("WykresMapa_3DwskaznikX", vcl::clYellow, 1, false);
  line("WykresMapa_3DwskaznikY", vcl::clYellow, 1, false);
  line("WykresMapa_3DwskaznikZ", vcl::clYellow, 1, false);
  points("WykresMapaBenz_3Dwskaznik", vcl::clYellow, 5, false)->SetPointerStyle(charts::Pointer3DStyle::kCircle);
  points("WykresMapaGaz_3Dwskaznik", vcl::clYellow, 5, false)->SetPointerStyle(charts::Pointer3DStyle::kCircle);
  points("WykresMapaBenz", vcl::clBlue, 2, true)->SetPointerStyle(charts::Pointer3DStyle::kCircle);
  line("WykresMapaBenzAproksymacja", vcl::clBlue, 2, true);
  points("WykresMapaGaz", vcl::clGreen, 2, true)->SetPointerStyle(charts::Pointer3DStyle::kCircle);
  line("WykresMapaGazAproksymacja", vcl::clGreen, 2, true);
  line("WykresOsOdchylki", vcl::clBlack, 1, true);
  line("WykresOdchylka", vcl::clRed, 2, true);
  // This curve and the two point series after it use the left axis, while the other 2-D curves
  // around them use the right one, so the two groups keep separate scales.
  line("WykresMnoznik", vcl::clRed, 2, false);
  points("WykresPunktyMnoznika", vcl::clRed, 4, false);
  points("WykresPunktMnoznikaAktywny", vcl::clFuchsia, 6, false);
  line("WykresWskaznikX", vcl::clGray, 1, true);
  line("WykresWskaznikY", vcl::clGray, 1, true);
  points("WykresWskaznik", vcl::clBlue, 5, true)->SetPointerStyle(charts::Pointer3DStyle::kCircle);
  charts::Point3DSeries* marker = points("Wykres3DWskaznik", vcl::clYellow, 5, false);
  marker->SetPointerStyle(charts::Pointer3DStyle::kDiamond);
  charts::Point3DSeries* selection = line("Wykres3DZaznaczenie", vcl::clBlack, 2, false);
  selection->SetMarksVisible(true);
  chart.DepthAxis().minimum = 0.0;
  chart.DepthAxis().maximum = 6000.0;
  chart.DepthAxis().visible = true;
  chart.RightAxis().visible = true;
  chart.RightAxis().maximum = 100.0;
}

// The controller goes first, while the widgets it points to still exist; Qt deletes the child
// widgets after this body has run. If a newer frame has taken the controller over, Ramka differs
// and the controller is left alone.
TFrameWykresMap::~TFrameWykresMap() {
  // The controller drives this frame's controls: it goes with them.
  if (GuiWykresMap() && GuiWykresMap()->Controls().Ramka == this) GuiWykresMap().reset();
  model_.reset();
  delete LangTranslator;
}

// The bottom row's widths come from the translated texts, so a new language file needs a new
// layout as well.
void TFrameWykresMap::SetLanguageFileName(const std::string& file_name) {
  LangTranslator->SetLanguageFileName(file_name);
  LayOutBottomRow();
}

// Smallest height at which the longest vertical axis title still fits along the plot. It reckons
// with two bottom rows, whatever the row has now, so the result holds when the row wraps. For
// example, at a scale of one, a chart 400 high with a plot of 340 has margins of 60; with a
// longest title of 120 the result is 68 + 60 + 120 = 248.
int TFrameWykresMap::MinimumHeight() const {
  // Must be the font the chart draws its titles with, otherwise the measured length does not match
  // the drawn one.
  const QFontMetricsF title(ChartMap->ChartFont(kAxisTitlePixels, true));
  int longest = 0;
  for (const char* key : kVerticalTitleKeys) {
    const std::optional<QString> text = vexo::components::Translated(LangTranslator, key);
    // Rounded up so that no part of a pixel is lost; a key without a translation counts as zero
    // length.
    longest = std::max(longest, static_cast<int>(std::ceil(title.horizontalAdvance(text.value_or(QString())))));
  }
  // A vertical title runs along the plot, which the chart's margins leave.
  const int margins = ChartMap->height() - ChartMap->PlotRect().height();
  return 2 * S(kBottomHeight) + margins + longest;
}

void TFrameWykresMap::PanelDolnyResize(QObject*) {
  LayOutBottomRow();
}

// Width of a control's text in pixels, without padding. The text is looked up by key rather than
// read from the control, so a caption that is not on show at the moment can be measured too.
int TFrameWykresMap::TextWidth(const QWidget* control, const std::string& key) const {
  // The language's text, or the caption the control has without one.
  const std::optional<QString> translated = vexo::components::Translated(LangTranslator, key);
  QString text = translated.value_or(QString());
  // An empty translation is treated like a missing one. A control that is neither a QLabel nor a
  // QAbstractButton keeps the empty text and measures zero.
  if (text.isEmpty()) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) text = label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) text = button->text();
  }
  // Measured in the control's own font, since the labels and the buttons use different sizes.
  return QFontMetrics(control->font()).horizontalAdvance(text);
}

// Places the map controls from left to right, then decides from the total width whether the switch
// and the readout fit beside them or go below. It may be called at any time after the row's
// controls exist.
void TFrameWykresMap::LayOutBottomRow() {
  // Setting the panel's height below can fire its resize handler, which calls this method again;
  // the flag makes that inner call return at once.
  if (laying_out_) return;
  laying_out_ = true;
  // Each map's label and erase button as long as their texts, the 2-D/3-D
  // switch as long as the longer of its two captions, the readout at the
  // right; when the row is too narrow for all of them the switch and the
  // readout take a second row.
  const int top = S(kRowTop);
  const int height = S(kRowControlHeight);
  const int gap = S(kRowGap);
  const auto label_width = [this](const QWidget* label, const char* key) {
    return TextWidth(label, key) + 2 * S(kLabelPadding);
  };
  const auto button_width = [this](const QWidget* button, const char* key) {
    return TextWidth(button, key) + 2 * S(kButtonPadding);
  };
  // Left edge of the next control. With widths of 90, 150, 80 and 110 at a scale of one, the
  // controls start at 6, 98, 262 and 344, the bevel stands at 254, and maps_width comes to 454 + 6
  // = 460.
  int x = gap;
  const auto place = [&x, top, height](vcl::Control* control, int width, int gap_after) {
    control->SetBounds(x, top, width, height);
    x += width + gap_after;
  };
  place(QZVexoLabelBenz, label_width(QZVexoLabelBenz, "415"), S(2));
  place(ButtonKasujMapeBenz, button_width(ButtonKasujMapeBenz, "416"), gap);
  Bevel5->SetBounds(x, S(2), S(2), S(30));
  x += S(2) + gap;
  place(QZVexoLabelGaz, label_width(QZVexoLabelGaz, "420"), S(2));
  place(ButtonKasujMapeGaz, button_width(ButtonKasujMapeGaz, "421"), 0);
  const int maps_width = x + gap;
  // Wide enough for either caption, so the switch keeps its width and place when its text changes
  // with the view.
  const int switch_width = std::max(button_width(Button3DView, "425_V1"), button_width(Button3DView, "425_V2"));
  const int readout_width = S(kReadoutWidth);

  const int row_width = PanelDolny->GetWidth();
  // With maps_width 460 and a switch of 100, one row needs 460 + 100 + 6 + 150 = 716 pixels; an
  // exact fit still counts as one row.
  const bool one_row = maps_width + switch_width + gap + readout_width <= row_width;
  PanelDolny->SetHeight(S(kBottomHeight) * (one_row ? 1 : 2));
  // On a second row the readout is at the right, the switch before it.
  const int row_top = one_row ? 0 : S(kBottomHeight);
  // The readout keeps to the right edge in both layouts; a panel narrower than the readout puts it
  // at 0 instead of a negative position.
  AktualneWskazanie->SetBounds(std::max(0, row_width - readout_width), row_top, readout_width, S(kBottomHeight));
  PanelObslugiWykresu2D->SetBounds(0, 0, maps_width, S(kBottomHeight));
  // On one row the switch follows the map controls. On two, in a panel 700 wide with a switch of
  // 100, the readout starts at 550 and the switch at 700 - 150 - 6 - 100 = 444, with its top at 34
  // + 4 = 38.
  const int switch_left = one_row ? maps_width : std::max(0, row_width - readout_width - gap - switch_width);
  Button3DView->SetBounds(switch_left, row_top + top, switch_width, height);
  laying_out_ = false;
}

// The frame keeps a shared reference in model_, because the data source is given just the raw
// pointer. The source is set and initialized before the controller receives the model.
void TFrameWykresMap::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  model_ = model;
  QZVirtualVexoSource1->SetVirtualVexo(model_.get());
  QZVirtualVexoSource1->Initialize();
  GuiWykresMap()->SetVirtualVexo(model_);
}

// One processing step: the data source first, then the controller. The shared controller must
// exist, as it is used here without a null test.
void TFrameWykresMap::Process() {
  QZVirtualVexoSource1->Process();
  GuiWykresMap()->Process();
}
