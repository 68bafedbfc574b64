/*
 * Builds the indicator column in code and keeps it bound to either the live model or the one the
 * oscilloscope plays back. The constructor creates the controls from top to bottom, binds them to
 * one shared source, then creates two global controllers and hands them the controls.
 * SetVirtualVexo binds a model to the source and both controllers, and Process refreshes them.
 * Playback events only raise flags; the next Process makes the switch. SetOscyloskop should come
 * before SetVirtualVexo, because it is the latter that subscribes to the playback events.
 */
#include "ui/indicators/FrameWskazniki.h"

#include <QPainter>
#include <QPixmap>

#include "core/link/AVirtualVexo.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoImageSwitch.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/indicators/GuiPrzelacznikiWtryskiwaczy.h"
#include "ui/indicators/GuiWskazniki.h"
#include "ui/indicators/IndicatorFont.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/vcl/Gauge.h"
#include "ui/vcl/Panel.h"

// The first frame built while this is null takes it, and only that frame's destructor clears it,
// so a second frame leaves it alone.
TFrameWskazniki* FrameWskazniki = nullptr;

namespace {

// The rows' texts fill their 16-pixel rows.
constexpr int kRowFont = 13;

constexpr int kParCylindry = 102;        // "Par_Silnik_IloscCylindrow"
constexpr int kParAktywnoscWtr1 = 1061;  // "Par_Wtrysk_AktywnoscWtrGazowego1", then 2..8

constexpr int kPanelMainWidth = 164;
constexpr int kRowWidth = 160;
constexpr int kRowHeight = 16;
// These sizes are design units; the constructor passes them through S to get pixels.
constexpr int kGroupCaption = 14;  // where the first row of a group starts
constexpr int kGroupFoot = 3;
constexpr int kCheckBoxLeft = 95;
constexpr int kValueLeft = 110;
// The temperature values start five units further right than the others and are narrower by as
// much: 160 - 115 = 45 against 160 - 110 = 50.
constexpr int kTemperatureValueLeft = 115;
// The hint of every check box that shows or hides an indicator's curve on
// the oscilloscope.
constexpr const char* kKeyCurveHint = "612_H2";
constexpr int kCaptionWidth = 92;
// Panel n starts at 7 + 18 * n and is 17 wide, so the eighth covers 133 to 150 and stays within
// the group's 164.
constexpr int kInjectorPanelLeft = 7;
constexpr int kInjectorPanelStep = 18;
constexpr int kInjectorSpacer = 5;
// The picture's 24 plus the digit's 14. The constructor sizes the panels from those two parts, so
// this sum has to change with them for the group to stay high enough.
constexpr int kInjectorPanelHeight = 38;
constexpr int kDigitHeight = 14;
constexpr int kPanelCzasWtrHeight = 162;

// An injector seen from the side: a body with a nozzle, in the colour of
// its state.
QPixmap InjectorPicture(QColor body, int width, int height) {
  // Every measure is a fraction of the given size, so the picture keeps its shape at any scale:
  // the body ends at 0.66 of the height, the nozzle at 0.90 and the jet line at 0.98. The
  // transparent fill comes first because a new QPixmap has undefined contents.
  QPixmap picture(width, height);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 1));
  painter.setBrush(body);
  const double w = width;
  const double h = height;
  painter.drawRoundedRect(QRectF(w * 0.18, h * 0.04, w * 0.64, h * 0.62), w * 0.12, w * 0.12);
  painter.setBrush(QColor(90, 90, 90));
  painter.drawRect(QRectF(w * 0.38, h * 0.66, w * 0.24, h * 0.24));
  painter.drawLine(QPointF(w * 0.5, h * 0.9), QPointF(w * 0.5, h * 0.98));
  return picture;
}

}  // namespace

// The order of construction matters here: the source comes before the controls bound to it, the
// injector pictures before the switches that show them, and the controllers last, when every
// pointer they receive is set.
TFrameWskazniki::TFrameWskazniki(QWidget* owner, vexo::params::DesignScale S) : vcl::Frame(owner) {
  setObjectName("FrameWskazniki");
  SetBounds(0, 0, S(kDesignWidth), S(kDesignHeight));
  SetAlign(vcl::Align::Client);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  SetFont(vexo::indicators::IndicatorFont(this, S(11), false));

  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  PanelMain = new vcl::Panel(this);
  PanelMain->setObjectName("PanelMain");
  PanelMain->SetBounds(0, 0, S(kPanelMainWidth), S(kDesignHeight));
  PanelMain->SetBevelOuter(vcl::BevelCut::None);
  PanelMain->SetAlign(vcl::Align::Left);

  // Running top of the next block, in scaled pixels. It grows by the height each block really has,
  // so rounding in S opens no gap between blocks.
  int group_top = 0;
  // Makes a captioned group high enough for `rows` rows and moves group_top past it. Two rows give
  // 14 + 2 * 16 + 3 = 49 design units.
  const auto group = [&](const char* name, const char* caption_key, int rows) {
    auto* box = new TQZVexoGroupBox(PanelMain);
    box->setObjectName(name);
    box->SetBounds(0, group_top, S(kPanelMainWidth), S(kGroupCaption + rows * kRowHeight + kGroupFoot));
    box->SetAlign(vcl::Align::Top);
    box->SetFont(vexo::indicators::IndicatorFont(box, S(11), true));
    box->SetVirtualVexoSource(QZVirtualVexoSource1);
    box->SetLang(&LangTranslator);
    box->SetCaptionTranslate(caption_key);
    group_top += box->GetHeight();
    return box;
  };
  // The three controls of a row that the frame keeps. The panel that holds them is reached only
  // through its object name or its parent.
  struct Row {
    TQZVexoLabel* caption;
    TQZVexoLabelValue* value;
    TQZVexoCheckBox* check;
  };
  // Builds one row on its own panel: caption on the left, check box at 95, value on the right. The
  // index sets the height within the group, so row 1 starts at 14 + 16 = 30. The value takes the
  // width left after value_left, which keeps its right edge at 160 for either column start. The
  // object names are made from `name`, giving LabelRPM, CheckBoxRPM and LabelValueRPM for "RPM".
  const auto row = [&](TQZVexoGroupBox* box, int index, const char* name, const char* caption_key, const char* hint_key,
                       vcl::TColor colour, int parameter, const char* format, const char* check_hint_key,
                       int value_left) {
    auto* panel = new vcl::Panel(box);
    panel->setObjectName(QStringLiteral("PanelRow%1").arg(name));
    panel->SetBounds(S(2), S(kGroupCaption + index * kRowHeight), S(kRowWidth), S(kRowHeight));
    panel->SetBevelOuter(vcl::BevelCut::None);
    Row r{};
    r.caption = new TQZVexoLabel(panel);
    r.caption->setObjectName(QStringLiteral("Label%1").arg(name));
    r.caption->SetAutoSize(false);
    r.caption->SetBounds(S(2), 0, S(kCaptionWidth), S(kRowHeight));
    r.caption->SetLayout(vcl::TextLayout::Center);
    r.caption->SetFont(vexo::indicators::IndicatorFont(r.caption, S(kRowFont), true));
    r.caption->SetFontColor(colour);
    r.caption->SetCursor(vcl::Cursor::HandPoint);
    r.caption->SetShowHint(true);
    r.caption->SetVirtualVexoSource(QZVirtualVexoSource1);
    r.caption->SetLang(&LangTranslator);
    // A null key leaves the caption unset; the hint key has no such case and must be given.
    if (caption_key) r.caption->SetCaptionTranslate(caption_key);
    r.caption->SetHintTranslate(hint_key);
    r.check = new TQZVexoCheckBox(panel);
    r.check->setObjectName(QStringLiteral("CheckBox%1").arg(name));
    r.check->SetBounds(S(kCheckBoxLeft), S(2), S(13), S(13));
    r.check->SetTabStop(false);
    r.check->SetShowHint(true);
    r.check->SetLang(&LangTranslator);
    r.check->SetHintTranslate(check_hint_key);
    r.check->SetChecked(true);
    r.value = new TQZVexoLabelValue(panel);
    r.value->setObjectName(QStringLiteral("LabelValue%1").arg(name));
    r.value->SetAutoSize(false);
    r.value->SetBounds(S(value_left), 0, S(kRowWidth - value_left), S(kRowHeight));
    r.value->SetAlignment(vcl::TextAlign::Right);
    r.value->SetLayout(vcl::TextLayout::Center);
    r.value->SetFont(vexo::indicators::IndicatorFont(r.value, S(kRowFont), true));
    r.value->SetFontColor(vcl::clNavy);
    r.value->SetVirtualVexoSource(QZVirtualVexoSource1);
    r.value->SetLang(&LangTranslator);
    r.value->SetFloatFormat(format);
    // The parameter number decides which of the model's values the label shows; the source was set
    // before it.
    r.value->SetParameterNumber(parameter);
    return r;
  };
  // Pressures and voltages are shown with two decimals, temperatures and engine speed as whole
  // numbers.
  constexpr const char* kTwoDecimals = "0.00;-0.00;0.00";
  constexpr const char* kWhole = "0;-0;0";

  QZVexoGroupBox1 = group("QZVexoGroupBox1", "601", 2);
  // One Row variable serves all the rows, so its pointers are copied to the members before the
  // next call overwrites them.
  Row r =
      row(QZVexoGroupBox1, 0, "CisnienieGazu", "602", "602_H", vcl::clGreen, 1050, kTwoDecimals, "602_H2", kValueLeft);
  LabelCisnienieGazu = r.caption, LabelValueCisnienieGazu = r.value, CheckBoxCisnienieGazu = r.check;
  r = row(QZVexoGroupBox1, 1, "CisnienieMAP", "603", "603_H", vcl::clOlive, 1051, kTwoDecimals, "603_H2", kValueLeft);
  LabelCisnienieMAP = r.caption, LabelValueCisnienieMAP = r.value, CheckBoxCisnienieMAP = r.check;

  // Takes its place between the pressures and the temperatures but stays empty here; it is the
  // room for the injection times. Its height goes into group_top like a group's, or the next group
  // would be placed over it.
  PanelCzasWtr = new vcl::Panel(PanelMain);
  PanelCzasWtr->setObjectName("PanelCzasWtr");
  PanelCzasWtr->SetBounds(0, group_top, S(162), S(kPanelCzasWtrHeight));
  PanelCzasWtr->SetBevelOuter(vcl::BevelCut::None);
  PanelCzasWtr->SetAlign(vcl::Align::Top);
  group_top += PanelCzasWtr->GetHeight();

  QZVexoGroupBox2 = group("QZVexoGroupBox2", "625", 2);
  r = row(QZVexoGroupBox2, 0, "TemperaturaGaz", "626", "626_H", vcl::clMaroon, 1111, kWhole, kKeyCurveHint,
          kTemperatureValueLeft);
  LabelTemperaturaGaz = r.caption, LabelValueTemperaturaGaz = r.value, CheckBoxTemperaturaGaz = r.check;
  r = row(QZVexoGroupBox2, 1, "TemperaturaReduktora", "627", "627_H", vcl::RGBToColor(255, 128, 64), 1110, kWhole,
          kKeyCurveHint, kTemperatureValueLeft);
  LabelTemperaturaReduktora = r.caption, LabelValueTemperaturaReduktora = r.value,
  CheckBoxTemperaturaReduktora = r.check;

  QZVexoGroupBox3 = group("QZVexoGroupBox3", "630", 3);
  r = row(QZVexoGroupBox3, 0, "NapiecieLambda1", "631", "631_H", vcl::clFuchsia, 1040, kTwoDecimals, kKeyCurveHint,
          kValueLeft);
  LabelNapiecieLambda1 = r.caption, LabelValueNapiecieLambda1 = r.value, CheckBoxNapiecieLambda1 = r.check;
  // The second lambda's caption is set per model by the controller.
  r = row(QZVexoGroupBox3, 1, "NapiecieLambda2", nullptr, "632_H", vcl::clPurple, 1041, kTwoDecimals, kKeyCurveHint,
          kValueLeft);
  LabelNapiecieLambda2 = r.caption, LabelValueNapiecieLambda2 = r.value, CheckBoxNapiecieLambda2 = r.check;
  r = row(QZVexoGroupBox3, 2, "NapiecieZasilanie", "633", "633_H", vcl::clOlive, 1080, kTwoDecimals, kKeyCurveHint,
          kValueLeft);
  LabelNapiecieZasilanie = r.caption, LabelValueNapiecieZasilanie = r.value, CheckBoxNapiecieZasilanie = r.check;

  QZVexoGroupBox4 = group("QZVexoGroupBox4", "640", 1);
  r = row(QZVexoGroupBox4, 0, "RPM", "641", "641_H", vcl::clRed, 1030, kWhole, kKeyCurveHint, kValueLeft);
  LabelRPM = r.caption, LabelValueRPM = r.value, CheckBoxRPM = r.check;

  // Uses the height of a one-row group but fills it by hand, since a gauge stands where caption
  // and value would be. The gauge's back panel covers 2 to 143 and the check box 146 to 159.
  GaugeOwner = group("GaugeOwner", "660", 1);
  GaugeBackPanel = new vcl::Panel(GaugeOwner);
  GaugeBackPanel->setObjectName("GaugeBackPanel");
  GaugeBackPanel->SetBounds(S(2), S(kGroupCaption + 1), S(141), S(14));
  GaugeBackPanel->SetBevelOuter(vcl::BevelCut::Lowered);
  GaugeObciazenia = new vcl::Gauge(GaugeBackPanel);
  GaugeObciazenia->setObjectName("GaugeObciazenia");
  GaugeObciazenia->SetAlign(vcl::Align::Client);
  GaugeObciazenia->SetForeColor(vcl::clTeal);
  GaugeObciazenia->SetBackColor(vcl::clBtnFace);
  GaugeObciazenia->SetBorderStyle(vcl::BorderStyle::None);
  GaugeObciazenia->SetProgress(20);
  GaugeObciazenia->SetFont(vexo::indicators::IndicatorFont(GaugeObciazenia, S(11), false));
  // Hidden at first; the controller gets both the gauge and its group through SetGauge below.
  GaugeObciazenia->SetVisible(false);
  CheckBoxObciazenie = new TQZVexoCheckBox(GaugeOwner);
  CheckBoxObciazenie->setObjectName("CheckBoxObciazenie");
  CheckBoxObciazenie->SetBounds(S(144) + S(2), S(kGroupCaption + 1), S(13), S(13));
  CheckBoxObciazenie->SetTabStop(false);
  CheckBoxObciazenie->SetShowHint(true);
  CheckBoxObciazenie->SetLang(&LangTranslator);
  CheckBoxObciazenie->SetHintTranslate(kKeyCurveHint);
  CheckBoxObciazenie->SetChecked(true);

  // Made without the group helper because its height is no whole number of rows: 14 + 5 + 38 + 3 =
  // 60. It is the last block, so group_top is not moved on. Unlike the other groups it is bound to
  // a parameter, the cylinder count.
  GroupBoxAktyWtr = new TQZVexoGroupBox(PanelMain);
  GroupBoxAktyWtr->setObjectName("GroupBoxAktyWtr");
  GroupBoxAktyWtr->SetBounds(0, group_top, S(kPanelMainWidth),
                             S(kGroupCaption + kInjectorSpacer + kInjectorPanelHeight + kGroupFoot));
  GroupBoxAktyWtr->SetAlign(vcl::Align::Top);
  GroupBoxAktyWtr->SetFont(vexo::indicators::IndicatorFont(GroupBoxAktyWtr, S(11), true));
  GroupBoxAktyWtr->SetVirtualVexoSource(QZVirtualVexoSource1);
  GroupBoxAktyWtr->SetLang(&LangTranslator);
  GroupBoxAktyWtr->SetCaptionTranslate("650");
  GroupBoxAktyWtr->SetParameterNumber(kParCylindry);

  // Scaled once and used for the pictures, the switches and the digits' top, so that all of them
  // agree to the pixel.
  const int picture_width = S(17);
  const int picture_height = S(24);
  // The four pictures are drawn once. The eight switches share the first two; the other two go to
  // the hidden pattern switches below.
  const QPixmap active = InjectorPicture(QColor(0, 190, 0), picture_width, picture_height);
  const QPixmap inactive = InjectorPicture(QColor(200, 200, 200), picture_width, picture_height);
  const QPixmap heating = InjectorPicture(QColor(230, 30, 30), picture_width, picture_height);
  const QPixmap emptying = InjectorPicture(QColor(40, 90, 230), picture_width, picture_height);
  for (int n = 0; n < 8; ++n) {
    auto* panel = new vcl::Panel(GroupBoxAktyWtr);
    panel->setObjectName(QStringLiteral("QZVexoPanelWtr%1").arg(n + 1));
    panel->SetBounds(S(kInjectorPanelLeft + kInjectorPanelStep * n), S(kGroupCaption + kInjectorSpacer), S(17),
                     picture_height + S(kDigitHeight));
    panel->SetBevelOuter(vcl::BevelCut::None);
    auto* image = new TQZVexoImageSwitch(panel);
    image->setObjectName(QStringLiteral("QZVexoImageSwitchWtr%1").arg(n + 1));
    image->SetBounds(0, 0, picture_width, picture_height);
    image->SetStretch(true);
    image->SetTransparent(true);
    image->SetCursor(vcl::Cursor::HandPoint);
    image->SetShowHint(true);
    image->SetVirtualVexoSource(QZVirtualVexoSource1);
    image->SetLang(&LangTranslator);
    image->SetHintTranslate("650_H");
    // A parameter value of 1 shows the active picture and 0 the inactive one.
    image->SetValue1(1);
    image->SetValue2(0);
    image->SetValue1Picture(active);
    image->SetValue2Picture(inactive);
    // Loop index 0 is injector 1, so the numbers run from 1061 to 1068, while names and digits use
    // n + 1.
    image->SetParameterNumber(kParAktywnoscWtr1 + n);
    auto* digit = new vcl::Label(panel);
    digit->setObjectName(QStringLiteral("LabelWtr%1").arg(n + 1));
    digit->SetAutoSize(false);
    digit->SetBounds(0, picture_height, S(17), S(kDigitHeight));
    digit->SetAlignment(vcl::TextAlign::Center);
    digit->SetFont(vexo::indicators::IndicatorFont(digit, S(11), true));
    digit->SetCaption(QString::number(n + 1));
    QZVexoPanelWtr[n] = panel;
    QZVexoImageSwitchWtr[n] = image;
    // Until a model gives the cylinder count only the last three show.
    panel->SetVisible(n >= 5);
  }

  // These two switches are never shown and have no parameter; they only carry pictures for the
  // injector controller. The first holds the pair active and heating, the second just the picture
  // for emptying, as its second value.
  SwitchWtrPodgrzewanyWzor = new TQZVexoImageSwitch(this);
  SwitchWtrPodgrzewanyWzor->setObjectName("SwitchWtrPodgrzewanyWzor");
  SwitchWtrPodgrzewanyWzor->SetValue1Picture(active);
  SwitchWtrPodgrzewanyWzor->SetValue2Picture(heating);
  SwitchWtrPodgrzewanyWzor->SetVisible(false);
  SwitchWtrOproznianieWzor = new TQZVexoImageSwitch(this);
  SwitchWtrOproznianieWzor->setObjectName("SwitchWtrOproznianieWzor");
  SwitchWtrOproznianieWzor->SetValue2Picture(emptying);
  SwitchWtrOproznianieWzor->SetVisible(false);

  // Both controllers are made anew here, replacing any that existed. TFrameWskaznikiCzasuWtr
  // throws if the first is absent, so this frame has to be built before that one.
  GuiWskazniki().reset(new TGuiWskazniki());
  GuiPrzelacznikiWtryskiwaczy().reset(new TGuiPrzelacznikiWtryskiwaczy());
  TGuiWskazniki& gui = *GuiWskazniki();
  // From here on the controllers hold plain pointers to this frame's controls and do not own them.
  // A control added to the frame that a controller should handle must be handed over here too.
  gui.LabelCisnienieGazu = LabelCisnienieGazu;
  gui.LabelCisnienieMAP = LabelCisnienieMAP;
  gui.LabelTemperaturaGaz = LabelTemperaturaGaz;
  gui.LabelTemperaturaReduktora = LabelTemperaturaReduktora;
  gui.LabelNapiecieLambda1 = LabelNapiecieLambda1;
  gui.LabelNapiecieLambda2 = LabelNapiecieLambda2;
  gui.LabelValueNapiecieLambda2 = LabelValueNapiecieLambda2;
  gui.LabelNapiecieZasilanie = LabelNapiecieZasilanie;
  gui.LabelRPM = LabelRPM;
  gui.CheckBoxCisnienieGazu = CheckBoxCisnienieGazu;
  gui.CheckBoxCisnienieMAP = CheckBoxCisnienieMAP;
  gui.CheckBoxTemperaturaGaz = CheckBoxTemperaturaGaz;
  gui.CheckBoxTemperaturaReduktora = CheckBoxTemperaturaReduktora;
  gui.CheckBoxNapiecieLambda1 = CheckBoxNapiecieLambda1;
  gui.CheckBoxNapiecieLambda2 = CheckBoxNapiecieLambda2;
  gui.CheckBoxNapiecieZasilanie = CheckBoxNapiecieZasilanie;
  gui.CheckBoxRPM = CheckBoxRPM;
  gui.CheckBoxObciazenie = CheckBoxObciazenie;
  gui.GroupBoxObroty = QZVexoGroupBox4;
  // The gauge goes in together with its group through one call, not as two fields.
  gui.SetGauge(GaugeObciazenia, GaugeOwner);

  TGuiPrzelacznikiWtryskiwaczy& injectors = *GuiPrzelacznikiWtryskiwaczy();
  injectors.GroupBoxAktyWtr = GroupBoxAktyWtr;
  injectors.Panele = QZVexoPanelWtr;
  injectors.Przelaczniki = QZVexoImageSwitchWtr;
  injectors.SwitchWtrPodgrzewanyWzor = SwitchWtrPodgrzewanyWzor;
  injectors.SwitchWtrOproznianieWzor = SwitchWtrOproznianieWzor;

  // Done last, so that the global never points at a frame whose constructor is still creating
  // controls.
  if (!FrameWskazniki) FrameWskazniki = this;
}

TFrameWskazniki::~TFrameWskazniki() {
  // A frame that never took the global must not clear it for the one that did.
  if (FrameWskazniki == this) FrameWskazniki = nullptr;
  // The oscilloscope's events hold handlers bound to this object, so they have to go before the
  // object does.
  Unsubscribe();
  // The controllers refer to this frame's controls; they go with it.
  if (GuiPrzelacznikiWtryskiwaczy()) GuiPrzelacznikiWtryskiwaczy()->SetOscyloskop(nullptr);
  GuiPrzelacznikiWtryskiwaczy().reset();
  GuiWskazniki().reset();
  // The model is released after the controllers that were given it.
  model_.reset();
}

// Takes back all three handlers, including Process, which is registered only during a playback. It
// can therefore run at any moment, also when nothing was subscribed yet, and a frame without an
// oscilloscope has nothing to do.
void TFrameWskazniki::Unsubscribe() {
  if (!oscyloskop_) return;
  oscyloskop_->EventsStartOdtwarzania.RemoveSimpleEvent(TSimpleEvent(this, &TFrameWskazniki::OnPlaybackStarted));
  oscyloskop_->EventsStopOdtwarzania.RemoveSimpleEvent(TSimpleEvent(this, &TFrameWskazniki::OnPlaybackEnded));
  oscyloskop_->EventsZmianaPozycji.RemoveSimpleEvent(TSimpleEvent(this, &TFrameWskazniki::Process));
}

void TFrameWskazniki::SetOscyloskop(TGuiOscyloskop* oscyloskop,
                                    std::function<boost::shared_ptr<TAVirtualVexo>()> current_model) {
  // Must run while oscyloskop_ still points at the old oscilloscope, because that is where the
  // handlers are registered. The new one is not subscribed to here but in the next SetVirtualVexo.
  Unsubscribe();
  oscyloskop_ = oscyloskop;
  current_model_ = std::move(current_model);
  if (GuiWskazniki()) GuiWskazniki()->SetOscyloskop(oscyloskop);
  if (GuiPrzelacznikiWtryskiwaczy()) GuiPrzelacznikiWtryskiwaczy()->SetOscyloskop(oscyloskop);
}

// Start and stop only. The position event is added by Process once a playback is bound, so live
// operation is not driven by it.
void TFrameWskazniki::Subscribe() {
  if (!oscyloskop_) return;
  oscyloskop_->EventsStartOdtwarzania.AddSimpleEvent(TSimpleEvent(this, &TFrameWskazniki::OnPlaybackStarted));
  oscyloskop_->EventsStopOdtwarzania.AddSimpleEvent(TSimpleEvent(this, &TFrameWskazniki::OnPlaybackEnded));
}

void TFrameWskazniki::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  Subscribe();
  // During a playback a new live model is not bound, or it would replace the played values. It
  // isn't lost: when playback ends, Process asks current_model_ for the model of that moment.
  if (following_playback_) return;
  // The frame shares ownership because the source below gets a bare pointer, which is valid only
  // as long as someone holds the model.
  model_ = std::move(model);
  QZVirtualVexoSource1->SetVirtualVexo(model_.get());
  QZVirtualVexoSource1->Initialize();
  if (GuiWskazniki()) GuiWskazniki()->Init(model_);
  if (GuiPrzelacznikiWtryskiwaczy()) GuiPrzelacznikiWtryskiwaczy()->SetVirtualVexo(model_);
}

// Carries out a pending switch, then refreshes the source and both controllers. A call that
// arrives while another is running returns at once, so neither the switch nor the refresh is
// entered twice.
void TFrameWskazniki::Process() {
  if (busy_) return;
  busy_ = true;
  // Handled before a pending playback. If one file stops and another starts between two calls,
  // both flags are set: the live model is bound first, then the new playback, and the frame ends
  // up following the playback.
  if (pending_live_) {
    pending_live_ = false;
    // Has to be cleared before SetVirtualVexo, which otherwise returns early and leaves the played
    // model bound.
    following_playback_ = false;
    SetVirtualVexo(current_model_ ? current_model_() : model_);
    if (oscyloskop_) oscyloskop_->EventsZmianaPozycji.RemoveSimpleEvent(TSimpleEvent(this, &TFrameWskazniki::Process));
  }
  if (pending_playback_) {
    pending_playback_ = false;
    // Cleared for the same reason: when one playback follows another, the flag may still be set
    // from the first.
    following_playback_ = false;
    if (oscyloskop_) {
      SetVirtualVexo(oscyloskop_->GetVirtualVexoOdtwarzania());
      // From now on each change of the playback position refreshes the frame.
      oscyloskop_->EventsZmianaPozycji.AddSimpleEvent(TSimpleEvent(this, &TFrameWskazniki::Process));
    }
    // Set only after the played model is bound; from here SetVirtualVexo turns other models away.
    following_playback_ = true;
  }
  QZVirtualVexoSource1->Process();
  if (GuiWskazniki()) GuiWskazniki()->Process();
  if (GuiPrzelacznikiWtryskiwaczy()) GuiPrzelacznikiWtryskiwaczy()->Process();
  busy_ = false;
}

// Only notes the event. Rebinding waits for the next Process, so it does not happen inside the
// oscilloscope's own notification, and FollowsPlayback stays unchanged until then.
void TFrameWskazniki::OnPlaybackStarted() {
  pending_playback_ = true;
}

// Noted in the same way; the played model stays bound until the next Process.
void TFrameWskazniki::OnPlaybackEnded() {
  pending_live_ = true;
}
