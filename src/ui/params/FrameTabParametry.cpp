#include "ui/params/FrameTabParametry.h"

#include <QRect>
#include <map>
#include <string_view>

#include "app/KontrolerAplikacji.h"
#include "core/foundation/TranslateKey.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/link/AVirtualVexo.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoComboBox_2wer.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/components/QZVexoRXSpinEdit.h"
#include "ui/components/QZVexoRadioButton.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/params/GuiFrameParametry.h"
#include "ui/vcl/Canvas.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/Panel.h"

namespace {

constexpr int kRowHeight = 22;
constexpr int kTabHeight = 28;
constexpr int kButtonPanelHeight = 48;
constexpr int kSpinWidth = 70;
constexpr int kCheckWidth = 20;
constexpr int kUnitWidth = 40;
// The label width of the optional settings' groups, and of their rows
// without a check box, whose edits line up with those after a check box.
constexpr int kOptionalLabel = 232;
constexpr int kCheckedLabel = kOptionalLabel + kCheckWidth + 2;
// Where the stack rows are moved to put them under the rows above them.
constexpr int kStackBottom = 500;
constexpr int kSensorsHeight = 86;
constexpr int kSensorsHeightWithoutPressure = 64;

enum class Kind { Combo, Spin, Check, Value, Button };
enum class Extra { None, PlainCheck, BoundCheck, Button };

struct SpinLook {
  int decimals = 0;
  double increment = 1;
  double max = 0;
  bool floating = false;
  bool by_vexo = false;
  bool typing = false;
  bool right = false;
};

// One row of a tab: a bound panel with its label, editing control and unit.
struct Row {
  const char* container;
  const char* panel;
  const char* caption = "";
  const char* hint = "";
  bool hint_on_label = false;
  // Hidden in the design; the panel shows itself while the model has the
  // row's parameter.
  bool hidden = false;
  Kind kind = Kind::Spin;
  const char* control = "";
  int parameter = 0;
  const char* unit = "";
  // Bound through the frame's source; the GUI controller binds the others.
  bool frame_source = true;
  SpinLook spin = {};
  int drop_down = 8;
  const char* format = "";
  Extra extra = Extra::None;
  const char* extra_name = "";
  const char* extra_key = "";
  // The row's own label and control widths (0: those of its container).
  int label_width = 0;
  int width = 0;
};

// clang-format off
constexpr Row kRows[] = {
  // Car parameters, left column.
  {.container = "ColumnSamochod1", .panel = "PanelLiczbaCylindrow", .caption = "12", .hint = "12_H", .kind = Kind::Combo, .control = "ComboBoxLiczbaCylindrow", .parameter = 102},
  {.container = "ColumnSamochod1", .panel = "PanelLiczbaCylNaCewke", .caption = "13", .hint = "13_H", .kind = Kind::Combo, .control = "ComboBoxLiczbaCylNaCewke", .parameter = 101},
  {.container = "ColumnSamochod1", .panel = "QZVexoPanel19", .caption = "22", .hint = "22_H", .hint_on_label = true, .hidden = true, .kind = Kind::Check, .control = "QZVexoCheckBox6", .parameter = 1333},
  {.container = "ColumnSamochod1", .panel = "PanelLiczbaImpulsowNaObrot", .caption = "23", .hint = "23_H", .hint_on_label = true, .hidden = true, .kind = Kind::Spin, .control = "RXSpinEditLiczbaImpulsowNaObrot", .parameter = 1334, .spin = {.decimals = 1, .max = 50}},
  {.container = "ColumnSamochod1", .panel = "QZVexoPanel44", .caption = "14", .hint = "14_H", .kind = Kind::Combo, .control = "ComboBoxSygnalObrotow", .parameter = 171, .unit = "[V]", .width = kSpinWidth},
  {.container = "ColumnSamochod1", .panel = "QZVexoPanel44", .kind = Kind::Spin, .control = "RXSpinEditSygnalObrotow", .parameter = 121, .spin = {.decimals = 1, .increment = 0.1, .max = 50, .floating = true}},
  {.container = "ColumnSamochod1", .panel = "PanelFiltrSilnika", .caption = "20", .hint = "20_H", .hidden = true, .kind = Kind::Check, .control = "QZVexoCheckBox4", .parameter = 715},
  // Car parameters, right column.
  {.container = "ColumnSamochod2", .panel = "QZVexoPanel3", .caption = "15", .hint = "15_H", .kind = Kind::Combo, .control = "QZVexoComboBox_2wer10", .parameter = 173},
  {.container = "ColumnSamochod2", .panel = "QZVexoPanel6", .caption = "24", .hint = "24_H", .hint_on_label = true, .hidden = true, .kind = Kind::Check, .control = "QZVexoCheckBox5", .parameter = 1326},
  {.container = "ColumnSamochod2", .panel = "QZVexoPanel4", .caption = "16", .hint = "16_H", .hidden = true, .kind = Kind::Check, .control = "QZVexoCheckBox1", .parameter = 177},
  {.container = "ColumnSamochod2", .panel = "PanelTypLambdy", .caption = "17", .hint = "17_H", .hidden = true, .kind = Kind::Combo, .control = "ComboBoxLambdaType", .parameter = 120},
  {.container = "ColumnSamochod2", .panel = "PanelTypWtrysku", .caption = "18", .hint = "18_H", .hidden = true, .kind = Kind::Combo, .control = "QZVexoComboBox_2wer5", .parameter = 170},
  {.container = "ColumnSamochod2", .panel = "PanelTypSterWtrysku", .caption = "19", .hint = "19_H", .hidden = true, .kind = Kind::Combo, .control = "QZVexoComboBox_2wer11", .parameter = 223},
  // Gas-controller settings: switching to gas.
  {.container = "QZVexoGroupBox3", .panel = "QZVexoPanel7", .caption = "32", .hint = "32_H", .kind = Kind::Spin, .control = "QZVexoRXSpinEdit1", .parameter = 105, .unit = "[°C]", .spin = {.by_vexo = true}},
  {.container = "QZVexoGroupBox3", .panel = "QZVexoPanel8", .caption = "33", .hint = "33_H", .kind = Kind::Spin, .control = "QZVexoRXSpinEdit2", .parameter = 103, .unit = "[rpm]", .spin = {.increment = 20}},
  {.container = "QZVexoGroupBox3", .panel = "QZVexoPanel9", .caption = "34", .hint = "34_H", .kind = Kind::Spin, .control = "QZVexoRXSpinEdit3", .parameter = 109, .unit = "[s]", .spin = {.decimals = 1, .floating = true, .by_vexo = true}},
  {.container = "QZVexoGroupBox3", .panel = "QZVexoPanel10", .caption = "35", .hint = "35_H", .kind = Kind::Spin, .control = "QZVexoRXSpinEdit4", .parameter = 110, .unit = "[ms]", .spin = {.by_vexo = true}},
  {.container = "QZVexoGroupBox3", .panel = "PanelCieplyStart", .caption = "36", .hint = "36_H", .hidden = true, .kind = Kind::Check, .control = "QZVexoCheckBox8", .parameter = 1400},
  // Switching back to petrol.
  {.container = "GroupBoxPrzelaczenieNaBenzyne", .panel = "QZVexoPanel11", .caption = "41", .hint = "41_H", .kind = Kind::Spin, .control = "QZVexoRXSpinEdit5", .parameter = 118, .unit = "[°C]", .spin = {.increment = 20, .by_vexo = true}},
  {.container = "GroupBoxPrzelaczenieNaBenzyne", .panel = "QZVexoPanel12", .caption = "42", .hint = "42_H", .kind = Kind::Spin, .control = "QZVexoRXSpinEdit6", .parameter = 117, .unit = "[rpm]", .spin = {.increment = 20}},
  {.container = "GroupBoxPrzelaczenieNaBenzyne", .panel = "QZVexoPanel13", .caption = "43", .hint = "43_H", .kind = Kind::Spin, .control = "QZVexoRXSpinEdit7", .parameter = 104, .unit = "[rpm]", .spin = {.increment = 20}},
  {.container = "Panel8", .panel = "QZVexoPanel14", .caption = "44", .hint = "44_H", .kind = Kind::Spin, .control = "QZVexoRXSpinEdit8", .parameter = 108, .unit = "[ms]", .spin = {.by_vexo = true}},
  {.container = "Panel8", .panel = "QZVexoPanel15", .caption = "45", .hint = "45_H", .kind = Kind::Check, .control = "QZVexoCheckBox2", .parameter = 220},
  {.container = "GroupBoxPrzelaczenieNaBenzyne", .panel = "PanelMaxObciazenieNaGazie", .caption = "46", .hint = "46_H", .hidden = true, .kind = Kind::Spin, .control = "QZVexoRXSpinEdit11", .parameter = 710, .unit = "[%]", .spin = {.floating = true, .by_vexo = true, .typing = true}},
  // Calibration parameters.
  {.container = "QZVexoGroupBox5", .panel = "PanelTempGazuKalibracja", .caption = "51", .kind = Kind::Value, .control = "LabelTempGazuKalibracja", .parameter = 182, .unit = "[°C]", .format = "0;-0;0"},
  {.container = "QZVexoGroupBox6", .panel = "QZVexoPanel17", .caption = "53", .hint = "53_H", .kind = Kind::Spin, .control = "EditCisnienieRobocze", .parameter = 106, .unit = "[Bar]", .spin = {.decimals = 2, .floating = true, .by_vexo = true, .right = true}},
  {.container = "QZVexoGroupBox6", .panel = "QZVexoPanel18", .caption = "54", .hint = "54_H", .kind = Kind::Spin, .control = "QZVexoRXSpinEdit10", .parameter = 107, .unit = "[Bar]", .spin = {.decimals = 2, .floating = true, .by_vexo = true, .right = true}},
  {.container = "QZVexoGroupBox5", .panel = "PanelButtonWskaznikPoziomuGazu", .kind = Kind::Button, .control = "ButtonWskaznikPoziomuGazu", .extra_key = "80"},
  // The injector stack.
  {.container = "PanelZOpcjamiWtr", .panel = "PanelTypWtryskiwacza", .caption = "61", .hint = "61_H", .kind = Kind::Combo, .control = "ComboBoxRodzajWtr", .parameter = 112, .drop_down = 16},
  {.container = "PanelZOpcjamiWtr", .panel = "PanelObcinanieDotryskow", .caption = "63", .hint = "63_H", .hidden = true, .kind = Kind::Spin, .control = "QZVexoRXSpinEdit12", .parameter = 700, .unit = "[ms]", .spin = {.decimals = 1, .floating = true, .by_vexo = true, .typing = true}, .label_width = 266},
  {.container = "PanelZOpcjamiWtr", .panel = "PanelPodgrzewanieWtr", .caption = "62", .hint = "62_H", .kind = Kind::Check, .control = "QZVexoCheckBox3", .parameter = 224},
  {.container = "PanelZOpcjamiWtr", .panel = "PanelButtonKorekcjeWtr", .kind = Kind::Button, .control = "ButtonKorekcjeWtr", .extra_key = "70"},
  // Sensors.
  {.container = "GroupBoxSensors", .panel = "QZVexoPanel42", .caption = "513", .hint = "513_H", .kind = Kind::Combo, .control = "QZVexoComboBox_2wer8", .parameter = 161, .drop_down = 20},
  {.container = "GroupBoxSensors", .panel = "QZVexoPanel43", .caption = "514", .hint = "514_H", .kind = Kind::Combo, .control = "QZVexoComboBox_2wer9", .parameter = 162, .drop_down = 20},
  {.container = "GroupBoxSensors", .panel = "PanelPressureSensor", .caption = "511", .hint = "511_H", .hidden = true, .kind = Kind::Combo, .control = "QZVexoComboBox_2wer2", .parameter = 164, .drop_down = 20},
  // Advanced settings: starts in failure mode.
  {.container = "QZVexoGroupBox9", .panel = "QZVexoPanel1", .caption = "47_1", .hint = "47_1_H", .kind = Kind::Spin, .control = "RXSpinEditDopuszczalneUruchomieniaAwaryjne", .parameter = 1355, .frame_source = false, .spin = {.by_vexo = true}, .extra = Extra::PlainCheck, .extra_name = "CheckBoxDopuszczalneUruchomieniaAwaryjne"},
  {.container = "QZVexoGroupBox9", .panel = "QZVexoPanel2", .caption = "47_2", .hint = "47_2_H", .kind = Kind::Value, .control = "QZVexoLabelValue1", .parameter = 1356, .format = "0;-0;0", .extra = Extra::Button, .extra_name = "ButtonKasujWykonaneUruchAwaryjne", .extra_key = "49", .label_width = kCheckedLabel, .width = 40},
  // Reducer pressure emptying.
  {.container = "QZVexoGroupBox8", .panel = "QZVexoPanel5", .caption = "65", .hint = "65_H", .kind = Kind::Spin, .control = "RXSpinEditOproznianieCisnienia_Prog", .parameter = 1320, .unit = "[Bar]", .frame_source = false, .spin = {.decimals = 1, .increment = 0.1, .floating = true}, .extra = Extra::PlainCheck, .extra_name = "CheckBoxOproznianieCisnienia"},
  {.container = "QZVexoGroupBox8", .panel = "QZVexoPanel20", .caption = "66", .hint = "66_H", .kind = Kind::Spin, .control = "RXSpinEditOproznianieCisnienia_Intensywnosc", .parameter = 1330, .unit = "[1/s]", .frame_source = false, .spin = {.floating = true}, .label_width = kCheckedLabel},
  // Leaning on a cold engine.
  {.container = "PanelZubozanie", .panel = "QZVexoPanel16", .caption = "111", .hint = "111_H", .kind = Kind::Spin, .control = "RXSpinEditZubozanie_MaxCzasWtr", .parameter = 2200, .unit = "[ms]", .frame_source = false, .spin = {.decimals = 1, .floating = true}, .extra = Extra::PlainCheck, .extra_name = "CheckBoxZubozanie"},
  {.container = "PanelZubozanie", .panel = "QZVexoPanel21", .caption = "112", .hint = "112_H", .kind = Kind::Spin, .control = "RXSpinEditZubozanie_ProgTempRed", .parameter = 2201, .unit = "[°C]", .frame_source = false, .spin = {}, .extra = Extra::BoundCheck, .extra_name = "CheckBoxZubozanie_ProgTempRed"},
  {.container = "PanelZubozanie", .panel = "PanelZubozanie_MaxObroty", .caption = "113", .hint = "113_H", .hidden = true, .kind = Kind::Spin, .control = "RXSpinEditZubozanie_MaxObroty", .parameter = 2202, .unit = "[rpm]", .frame_source = false, .label_width = kCheckedLabel},
  // The other advanced settings.
  {.container = "ColumnZaawansowane2", .panel = "PanelZubozanieMazda", .caption = "21", .hint = "21_H", .kind = Kind::Spin, .control = "QZVexoRXSpinEdit14", .parameter = 702, .spin = {.floating = true, .typing = true}},
  {.container = "ColumnZaawansowane2", .panel = "PanelWylaczajElektrozawor", .caption = "120", .hint = "120_H", .hidden = true, .kind = Kind::Check, .control = "QZVexoCheckBox9", .parameter = 2205},
  {.container = "PanelEmulacjaSondyLambda", .panel = "PanelEmulacjaWlaczona", .caption = "520", .kind = Kind::Check, .control = "QZVexoCheckBox7", .parameter = 900},
  {.container = "PanelEmulacjaSondyLambda", .panel = "PanelEmulacjaProg", .caption = "521", .kind = Kind::Spin, .control = "QZVexoRXSpinEdit13", .parameter = 901, .unit = "[V]", .spin = {.decimals = 2, .increment = 0.01, .floating = true}},
};

// How the rows of a container share its width: label, then the control.
struct Columns {
  const char* container;
  int label;
  int control;
};
constexpr Columns kColumns[] = {
  {"ColumnSamochod1", 222, 130}, {"ColumnSamochod2", 212, 166},
  {"QZVexoGroupBox3", 258, kSpinWidth}, {"GroupBoxPrzelaczenieNaBenzyne", 258, kSpinWidth}, {"Panel8", 256, kSpinWidth},
  {"QZVexoGroupBox5", 160, kSpinWidth}, {"QZVexoGroupBox6", 180, kSpinWidth},
  {"PanelZOpcjamiWtr", 150, 210}, {"GroupBoxSensors", 200, 160},
  {"QZVexoGroupBox9", kOptionalLabel, kSpinWidth}, {"QZVexoGroupBox8", kOptionalLabel, kSpinWidth},
  {"PanelZubozanie", kOptionalLabel, kSpinWidth},
  {"ColumnZaawansowane2", 300, kSpinWidth}, {"PanelEmulacjaSondyLambda", 200, kSpinWidth},
};
// clang-format on

Columns ColumnsOf(std::string_view container) {
  for (const Columns& columns : kColumns) {
    if (container == columns.container) return columns;
  }
  return {"", 200, kSpinWidth};
}

constexpr vcl::TColor kTabFontColors[] = {vcl::clNavy, vcl::clGreen, vcl::clBlack};

}  // namespace

boost::shared_ptr<TGuiFrameParametry>& GuiFrameParametry() {
  static boost::shared_ptr<TGuiFrameParametry> gui;
  return gui;
}

TFrameTabParametry::TFrameTabParametry(QWidget* owner, vexo::params::DesignScale scale) : vcl::Frame(owner), S(scale) {
  setObjectName("FrameTabParametry");
  SetAlign(vcl::Align::Client);
  setMinimumSize(S(kMinWidth), S(kMinHeight));
  SetBounds(0, 0, S(kDesignWidth), S(kDesignHeight));
  SetFont(vcl::BoldFont(S(11)));
  LangTranslator = new TQZVexoLangTranslator();
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);
  BuildPages();
  BuildRows();
  // The framed pair and the load row follow the three rows above them.
  Find<vcl::Panel>("Panel8")->SetTop(S(kStackBottom));
  Find<vcl::Panel>("PanelMaxObciazenieNaGazie")->SetTop(S(kStackBottom));
  BuildRadios();
  FindControls();
  PageControl1->SetActivePage(TabParametrySamochodu);
  GuiFrameParametry().reset(new TGuiFrameParametry());
}

TFrameTabParametry::~TFrameTabParametry() {
  model_.reset();
  delete LangTranslator;
}

void TFrameTabParametry::BuildPages() {
  PageControl1 = new vcl::PageControl(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->SetAlign(vcl::Align::Client);
  PageControl1->SetTabHeight(S(kTabHeight));
  vcl::Font tab_font = vcl::BoldFont(S(13));
  tab_font.SetName("Microsoft Sans Serif");
  PageControl1->SetFont(tab_font);
  PageControl1->SetOnDrawTab(vcl::DrawTabEvent(this, &TFrameTabParametry::PageControl1DrawTab));

  const auto make_group = [this](QWidget* parent, const char* name, vcl::Align align, int size, const char* caption_key,
                                 vcl::TColor color) {
    auto* group = new TQZVexoGroupBox(parent);
    group->setObjectName(name);
    group->SetVirtualVexoSource(QZVirtualVexoSource1);
    group->SetLang(LangTranslator);
    group->SetFont(vcl::BoldFont(S(11), color));
    if (align == vcl::Align::Left) group->SetWidth(size);
    if (align == vcl::Align::Top) group->SetHeight(size);
    group->SetAlign(align);
    if (*caption_key) group->SetCaptionTranslate(caption_key);
    return group;
  };
  const auto make_column = [this](QWidget* parent, const char* name, vcl::Align align, int width) {
    auto* column = new vcl::Panel(parent);
    column->setObjectName(name);
    column->SetBevelOuter(vcl::BevelCut::None);
    column->SetBorderWidth(S(4));
    column->SetWidth(width);
    column->SetAlign(align);
    return column;
  };

  vcl::TabSheet* pages[3];
  const char* names[3] = {"TabParametrySamochodu", "TabUstSterownikaGazu", "TabZaawansowane"};
  const char* groups[3] = {"QZVexoGroupBox1", "QZVexoGroupBox2", "QZVexoGroupBox4"};
  TQZVexoGroupBox* page_groups[3];
  for (int i = 0; i < 3; ++i) {
    pages[i] = new vcl::TabSheet(PageControl1);
    pages[i]->setObjectName(names[i]);
    auto* buttons = new vcl::Panel(pages[i]);
    buttons->setObjectName(QStringLiteral("PanelPrzyciski_%1").arg(i + 1));
    buttons->SetBevelOuter(vcl::BevelCut::None);
    buttons->SetHeight(S(kButtonPanelHeight));
    buttons->SetAlign(vcl::Align::Bottom);
    const char* button_names[3] = {"ButtonOdczytUstawien_", "ButtonZapisUstawien_", "ButtonUstawieniaFabryczne_"};
    const char* keys[3] = {"90", "91", "92"};
    for (int b = 0; b < 3; ++b) {
      auto* button = new TQZVexoBitBtn(buttons);
      button->setObjectName(QString::fromLatin1(button_names[b]) + QString::number(i + 1));
      button->SetSendCommandOnClick(false);
      button->SetVirtualVexoSource(QZVirtualVexoSource1);
      button->SetLang(LangTranslator);
      button->SetCaptionTranslate(keys[b]);
      button->SetHintTranslate(std::string(keys[b]) + "_H");
      button->SetFont(vcl::BoldFont(S(13), b == 2 ? vcl::clTeal : vcl::clBlack));
      button->SetBounds(S(8 + 200 * b), S(8), S(190), S(32));
    }
    page_groups[i] = make_group(pages[i], groups[i], vcl::Align::Client, 0, "", vcl::clNavy);
  }
  TabParametrySamochodu = pages[0];
  TabUstSterownikaGazu = pages[1];
  TabZaawansowane = pages[2];

  // Car parameters: two columns of rows.
  make_column(page_groups[0], "ColumnSamochod1", vcl::Align::Left, S(384));
  make_column(page_groups[0], "ColumnSamochod2", vcl::Align::Client, 0);

  // Gas-controller settings: switching on the left, the rest on the right.
  auto* left = make_column(page_groups[1], "ColumnGaz1", vcl::Align::Left, S(384));
  auto* right = make_column(page_groups[1], "ColumnGaz2", vcl::Align::Client, 0);
  auto* to_gas = make_group(left, "QZVexoGroupBox3", vcl::Align::Top, 0, "31", vcl::clGreen);
  to_gas->SetHeight(static_cast<int>(1.1 * S(kRowHeight)) + 5 * S(kRowHeight));
  GroupBoxPrzelaczenieNaBenzyne =
      make_group(left, "GroupBoxPrzelaczenieNaBenzyne", vcl::Align::Top, S(141), "40", vcl::clBlue);
  Panel8 = new vcl::Panel(GroupBoxPrzelaczenieNaBenzyne);
  Panel8->setObjectName("Panel8");
  Panel8->SetBevelOuter(vcl::BevelCut::Lowered);
  Panel8->SetBorderWidth(S(2));
  Panel8->SetHeight(S(51));
  Panel8->SetAlign(vcl::Align::Top);

  auto* calibration = make_group(right, "QZVexoGroupBox5", vcl::Align::Top, 0, "50", vcl::clNavy);
  calibration->SetHeight(static_cast<int>(1.1 * S(kRowHeight)) + S(kRowHeight) + S(kRowHeight) * 3 + S(30));
  auto* pressure = make_group(calibration, "QZVexoGroupBox6", vcl::Align::Top, 0, "52", vcl::clNavy);
  pressure->SetHeight(static_cast<int>(1.1 * S(kRowHeight)) + 2 * S(kRowHeight) + S(4));
  auto* fuel = make_group(right, "QZVexoGroupBox12", vcl::Align::Top, S(44), "60", vcl::clNavy);
  (void)fuel;
  PanelZOpcjamiWtr = new vcl::Panel(right);
  PanelZOpcjamiWtr->setObjectName("PanelZOpcjamiWtr");
  PanelZOpcjamiWtr->SetBevelOuter(vcl::BevelCut::None);
  PanelZOpcjamiWtr->SetHeight(S(4 * kRowHeight + 34));
  PanelZOpcjamiWtr->SetAlign(vcl::Align::Top);
  GroupBoxSensors = make_group(right, "GroupBoxSensors", vcl::Align::Top, S(kSensorsHeight), "510", vcl::clNavy);

  // Advanced settings.
  auto* left3 = make_column(page_groups[2], "ColumnZaawansowane1", vcl::Align::Left, S(384));
  auto* right3 = make_column(page_groups[2], "ColumnZaawansowane2", vcl::Align::Client, 0);
  auto* starts = make_group(left3, "QZVexoGroupBox9", vcl::Align::Top, 0, "47", vcl::clNavy);
  starts->SetHeight(static_cast<int>(1.1 * S(kRowHeight)) + 2 * S(kRowHeight) + S(8));
  auto* emptying = make_group(left3, "QZVexoGroupBox8", vcl::Align::Top, 0, "64", vcl::clNavy);
  emptying->SetHeight(static_cast<int>(1.1 * S(kRowHeight)) + 2 * S(kRowHeight) + S(8));
  PanelZubozanie = make_group(left3, "PanelZubozanie", vcl::Align::Top, 0, "110", vcl::clNavy);
  PanelZubozanie->SetHeight(static_cast<int>(1.1 * S(kRowHeight)) + 3 * S(kRowHeight) + S(8));
  PanelZubozanie->SetHintTranslate("110_H");
  const std::pair<TQZVexoGroupBox*, unsigned> optional_groups[] = {
      {starts, 1355}, {emptying, 1320}, {PanelZubozanie, 2200}};
  for (const auto& [group, number] : optional_groups) {
    group->SetParameterNumber(number);
    group->SetHideIfParamNotAvaible(true);
    group->SetVisible(false);
  }
  PanelEmulacjaSondyLambda = new vcl::Panel(right3);
  PanelEmulacjaSondyLambda->setObjectName("PanelEmulacjaSondyLambda");
  PanelEmulacjaSondyLambda->SetBevelOuter(vcl::BevelCut::Lowered);
  PanelEmulacjaSondyLambda->SetBorderWidth(S(2));
  PanelEmulacjaSondyLambda->SetHeight(2 * S(kRowHeight) + S(8));
  PanelEmulacjaSondyLambda->SetAlign(vcl::Align::Top);
  PanelEmulacjaSondyLambda->SetVisible(false);
}

void TFrameTabParametry::BuildRows() {
  std::map<std::string_view, TQZVexoPanel*> panels;
  for (const Row& row : kRows) {
    auto* container = findChild<QWidget*>(QString::fromLatin1(row.container));
    Columns columns = ColumnsOf(row.container);
    if (row.label_width) columns.label = row.label_width;
    if (row.width) columns.control = row.width;
    TQZVexoPanel*& panel = panels[row.panel];
    const bool first_in_row = panel == nullptr;
    if (first_in_row) {
      panel = new TQZVexoPanel(container);
      panel->setObjectName(row.panel);
      panel->SetBevelOuter(vcl::BevelCut::None);
      panel->SetHeight(S(row.kind == Kind::Button ? 30 : kRowHeight));
      panel->SetAlign(vcl::Align::Top);
      panel->SetVirtualVexoSource(QZVirtualVexoSource1);
      panel->SetLang(LangTranslator);
      if (row.hidden) {
        panel->SetParameterNumber(row.parameter);
        panel->SetHideIfParamNotAvaible(true);
        panel->SetVisible(false);
      }
      if (!row.hint_on_label && *row.hint) panel->SetHintTranslate(row.hint);
      if (*row.caption) {
        auto* label = new TQZVexoLabel(panel);
        label->setObjectName(QString::fromLatin1(row.panel) + "_Label");
        label->SetAutoSize(false);
        label->SetLayout(vcl::TextLayout::Center);
        label->SetBounds(S(4), 0, S(columns.label) - S(6), S(kRowHeight));
        label->SetFont(vcl::BoldFont(S(11), vcl::clBlack));
        label->SetVirtualVexoSource(QZVirtualVexoSource1);
        label->SetLang(LangTranslator);
        if (row.hint_on_label) {
          label->SetParentShowHint(false);
          label->SetShowHint(true);
          label->SetHintTranslate(row.hint);
        }
        label->SetCaptionTranslate(row.caption);
      }
    }
    int x = S(columns.label);
    const int control_top = S(1);
    const int control_height = S(kRowHeight) - S(2);
    if (row.extra == Extra::PlainCheck || row.extra == Extra::BoundCheck) {
      vcl::CheckBox* check = row.extra == Extra::PlainCheck ? new vcl::CheckBox(panel)
                                                            : static_cast<vcl::CheckBox*>(new TQZVexoCheckBox(panel));
      check->setObjectName(row.extra_name);
      check->SetBounds(x, control_top, S(kCheckWidth), control_height);
      if (auto* bound = dynamic_cast<TQZVexoCheckBox*>(check)) {
        bound->SetVirtualVexoSource(QZVirtualVexoSource1);
        bound->SetLang(LangTranslator);
      }
      x += S(kCheckWidth + 2);
    }
    QWidget* control = nullptr;
    switch (row.kind) {
      case Kind::Combo: {
        auto* combo = new TQZVexoComboBox_2wer(panel);
        combo->SetStyle(vcl::ComboStyle::DropDownList);
        combo->SetDropDownCount(row.drop_down);
        combo->SetVirtualVexoSource(QZVirtualVexoSource1);
        combo->SetLang(LangTranslator);
        combo->SetParameterNumber(row.parameter);
        combo->SetBounds(x, control_top, S(columns.control), control_height);
        x += S(columns.control);
        control = combo;
        break;
      }
      case Kind::Spin: {
        auto* spin = new TQZVexoRXSpinEdit(panel);
        spin->SetFont(vcl::BoldFont(S(11), vcl::clNavy));
        spin->SetPageUpDownIncrement(10);
        spin->SetValueType(row.spin.floating ? vcl::SpinValueType::Float : vcl::SpinValueType::Integer);
        spin->SetDecimal(row.spin.decimals);
        spin->SetIncrement(row.spin.increment);
        if (row.spin.max != 0) spin->SetMaxValue(row.spin.max);
        spin->SetEditorEnabled(row.spin.typing);
        if (row.spin.right) spin->SetAlignment(vcl::TextAlign::Right);
        spin->SetLang(LangTranslator);
        if (row.frame_source) {
          spin->SetVirtualVexoSource(QZVirtualVexoSource1);
          spin->SetIncrementByVexo(row.spin.by_vexo);
          spin->SetParameterNumber(row.parameter);
        }
        spin->SetBounds(x, control_top, S(kSpinWidth), control_height);
        x += S(kSpinWidth);
        control = spin;
        break;
      }
      case Kind::Check: {
        auto* check = new TQZVexoCheckBox(panel);
        check->SetVirtualVexoSource(QZVirtualVexoSource1);
        check->SetLang(LangTranslator);
        check->SetParameterNumber(row.parameter);
        check->SetBounds(x, control_top, S(kCheckWidth), control_height);
        x += S(kCheckWidth);
        control = check;
        break;
      }
      case Kind::Value: {
        auto* value = new TQZVexoLabelValue(panel);
        value->SetAutoSize(false);
        value->SetLayout(vcl::TextLayout::Center);
        value->SetAlignment(vcl::TextAlign::Right);
        value->SetFont(vcl::BoldFont(S(11), vcl::clNavy));
        value->SetFloatFormat(row.format);
        value->SetVirtualVexoSource(QZVirtualVexoSource1);
        value->SetLang(LangTranslator);
        value->SetParameterNumber(row.parameter);
        const int width = row.width ? row.width : kSpinWidth;
        value->SetBounds(x, 0, S(width) - S(4), S(kRowHeight));
        x += S(width);
        control = value;
        break;
      }
      case Kind::Button: {
        auto* button = new TQZVexoBitBtn(panel);
        button->SetSendCommandOnClick(false);
        button->SetVirtualVexoSource(QZVirtualVexoSource1);
        button->SetLang(LangTranslator);
        button->SetCaptionTranslate(row.extra_key);
        button->SetFont(vcl::BoldFont(S(11), vcl::clBlack));
        button->SetBounds(S(4), S(2), S(columns.label + columns.control) - S(8), S(26));
        control = button;
        break;
      }
    }
    control->setObjectName(row.control);
    if (row.extra == Extra::Button) {
      auto* button = new TQZVexoBitBtn(panel);
      button->setObjectName(row.extra_name);
      button->SetSendCommandOnClick(false);
      button->SetVirtualVexoSource(QZVirtualVexoSource1);
      button->SetLang(LangTranslator);
      button->SetCaptionTranslate(row.extra_key);
      button->SetFont(vcl::BoldFont(S(11), vcl::clBlack));
      button->SetBounds(x + S(4), S(1), S(60), control_height);
    }
    if (*row.unit) {
      auto* unit = new vcl::Label(panel);
      unit->setObjectName(QString::fromLatin1(row.control) + "_Unit");
      unit->SetAutoSize(false);
      unit->SetLayout(vcl::TextLayout::Center);
      unit->SetFont(vcl::BoldFont(S(11), vcl::clBlack));
      unit->SetCaption(QString::fromUtf8(row.unit));
      unit->SetBounds(x + S(4), 0, S(kUnitWidth), S(kRowHeight));
    }
  }
}

void TFrameTabParametry::BuildRadios() {
  auto* fuel = Find<TQZVexoGroupBox>("QZVexoGroupBox12");
  const struct {
    const char* name;
    const char* key;
    double checked;
    double unchecked;
    int left;
  } radios[] = {{"QZVexoRadioButton1", "60_V1", 0, 1, 12}, {"QZVexoRadioButton2", "60_V2", 1, 0, 140}};
  for (const auto& spec : radios) {
    auto* radio = new TQZVexoRadioButton(fuel);
    radio->setObjectName(spec.name);
    radio->SetFont(vcl::BoldFont(S(11), vcl::clBlack));
    radio->SetVirtualVexoSource(QZVirtualVexoSource1);
    radio->SetLang(LangTranslator);
    radio->SetOnValue(spec.checked);
    radio->SetOffValue(spec.unchecked);
    radio->SetCaptionTranslate(spec.key);
    radio->SetParameterNumber(221);
    radio->SetBounds(S(spec.left), S(18), S(120), S(20));
  }
}

void TFrameTabParametry::FindControls() {
  QZVexoPanel11 = Find<TQZVexoPanel>("QZVexoPanel11");
  QZVexoPanel12 = Find<TQZVexoPanel>("QZVexoPanel12");
  QZVexoPanel13 = Find<TQZVexoPanel>("QZVexoPanel13");
  PanelMaxObciazenieNaGazie = Find<TQZVexoPanel>("PanelMaxObciazenieNaGazie");
  ComboBoxSygnalObrotow = Find<TQZVexoComboBox_2wer>("ComboBoxSygnalObrotow");
  RXSpinEditSygnalObrotow = Find<TQZVexoRXSpinEdit>("RXSpinEditSygnalObrotow");
  PanelTypLambdy = Find<TQZVexoPanel>("PanelTypLambdy");
  PanelTypWtrysku = Find<TQZVexoPanel>("PanelTypWtrysku");
  PanelTypSterWtrysku = Find<TQZVexoPanel>("PanelTypSterWtrysku");
  PanelPodgrzewanieWtr = Find<TQZVexoPanel>("PanelPodgrzewanieWtr");
  PanelZubozanieMazda = Find<TQZVexoPanel>("PanelZubozanieMazda");
  PanelCieplyStart = Find<TQZVexoPanel>("PanelCieplyStart");
  PanelObcinanieDotryskow = Find<TQZVexoPanel>("PanelObcinanieDotryskow");
  PanelButtonKorekcjeWtr = Find<TQZVexoPanel>("PanelButtonKorekcjeWtr");
  PanelPressureSensor = Find<TQZVexoPanel>("PanelPressureSensor");
  PanelZubozanie_MaxObroty = Find<TQZVexoPanel>("PanelZubozanie_MaxObroty");
  PanelWylaczajElektrozawor = Find<TQZVexoPanel>("PanelWylaczajElektrozawor");

  ComboBoxLambdaType = Find<TQZVexoComboBox_2wer>("ComboBoxLambdaType");
  ComboBoxRodzajWtr = Find<TQZVexoComboBox_2wer>("ComboBoxRodzajWtr");
  ComboBoxRodzajWtr->SetSorted(true);
  ComboBoxRodzajWtr->SetItemHeight(S(15));
  CheckBoxOproznianieCisnienia = Find<vcl::CheckBox>("CheckBoxOproznianieCisnienia");
  RXSpinEditOproznianieCisnienia_Prog = Find<TQZVexoRXSpinEdit>("RXSpinEditOproznianieCisnienia_Prog");
  RXSpinEditOproznianieCisnienia_Intensywnosc = Find<TQZVexoRXSpinEdit>("RXSpinEditOproznianieCisnienia_Intensywnosc");
  CheckBoxDopuszczalneUruchomieniaAwaryjne = Find<vcl::CheckBox>("CheckBoxDopuszczalneUruchomieniaAwaryjne");
  RXSpinEditDopuszczalneUruchomieniaAwaryjne = Find<TQZVexoRXSpinEdit>("RXSpinEditDopuszczalneUruchomieniaAwaryjne");
  RXSpinEditDopuszczalneUruchomieniaAwaryjne->SetIncrementByVexo(true);
  PanelLiczbaCylNaCewke = Find<TQZVexoPanel>("PanelLiczbaCylNaCewke");
  PanelLiczbaImpulsowNaObrot = Find<TQZVexoPanel>("PanelLiczbaImpulsowNaObrot");
  CheckBoxZubozanie = Find<vcl::CheckBox>("CheckBoxZubozanie");
  CheckBoxZubozanie_ProgTempRed = Find<TQZVexoCheckBox>("CheckBoxZubozanie_ProgTempRed");
  RXSpinEditZubozanie_MaxCzasWtr = Find<TQZVexoRXSpinEdit>("RXSpinEditZubozanie_MaxCzasWtr");
  RXSpinEditZubozanie_ProgTempRed = Find<TQZVexoRXSpinEdit>("RXSpinEditZubozanie_ProgTempRed");
  RXSpinEditZubozanie_MaxObroty = Find<TQZVexoRXSpinEdit>("RXSpinEditZubozanie_MaxObroty");
  RXSpinEditZubozanie_MaxObroty->SetIncrementByVexo(true);
  for (int i = 0; i < 3; ++i) {
    const QString n = QString::number(i + 1);
    ButtonOdczytUstawien[i] = findChild<TQZVexoBitBtn*>("ButtonOdczytUstawien_" + n);
    ButtonZapisUstawien[i] = findChild<TQZVexoBitBtn*>("ButtonZapisUstawien_" + n);
    ButtonUstawieniaFabryczne[i] = findChild<TQZVexoBitBtn*>("ButtonUstawieniaFabryczne_" + n);
  }
  ButtonKasujWykonaneUruchAwaryjne = Find<TQZVexoBitBtn>("ButtonKasujWykonaneUruchAwaryjne");
  ButtonWskaznikPoziomuGazu = Find<TQZVexoBitBtn>("ButtonWskaznikPoziomuGazu");
  ButtonKorekcjeWtr = Find<TQZVexoBitBtn>("ButtonKorekcjeWtr");
}

void TFrameTabParametry::SetDialogs(TFormUstawienieLED* led, TFormKorekcjeWtr* corrections) {
  led_ = led;
  corrections_ = corrections;
}

void TFrameTabParametry::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  TGuiFrameParametry& gui = *GuiFrameParametry();
  gui.ComboBoxLambdaType = ComboBoxLambdaType;
  gui.ComboBoxRodzajWtr = ComboBoxRodzajWtr;
  gui.CheckBoxOproznianieCisnienia = CheckBoxOproznianieCisnienia;
  gui.RXSpinEditOproznianieCisnienia_Intensywnosc = RXSpinEditOproznianieCisnienia_Intensywnosc;
  gui.RXSpinEditOproznianieCisnienia_Prog = RXSpinEditOproznianieCisnienia_Prog;
  gui.CheckBoxDopuszczalneUruchomieniaAwaryjne = CheckBoxDopuszczalneUruchomieniaAwaryjne;
  gui.RXSpinEditDopuszczalneUruchomieniaAwaryjne = RXSpinEditDopuszczalneUruchomieniaAwaryjne;
  gui.PanelLiczbaCylNaCewke = PanelLiczbaCylNaCewke;
  gui.PanelLiczbaImpulsowNaObrot = PanelLiczbaImpulsowNaObrot;
  gui.CheckBoxZubozanie = CheckBoxZubozanie;
  gui.CheckBoxZubozanie_ProgTempRed = CheckBoxZubozanie_ProgTempRed;
  gui.RXSpinEditZubozanie_MaxCzasWtr = RXSpinEditZubozanie_MaxCzasWtr;
  gui.RXSpinEditZubozanie_ProgTempRed = RXSpinEditZubozanie_ProgTempRed;
  gui.RXSpinEditZubozanie_MaxObroty = RXSpinEditZubozanie_MaxObroty;
  for (int i = 0; i < 3; ++i) {
    gui.ButtonOdczytUstawien[i] = ButtonOdczytUstawien[i];
    gui.ButtonZapisUstawien[i] = ButtonZapisUstawien[i];
    gui.ButtonUstawieniaFabryczne[i] = ButtonUstawieniaFabryczne[i];
  }
  gui.ButtonKasujWykonaneUruchAwaryjne = ButtonKasujWykonaneUruchAwaryjne;
  gui.ButtonWskaznikPoziomuGazu = ButtonWskaznikPoziomuGazu;
  gui.ButtonKorekcjeWtr = ButtonKorekcjeWtr;
  gui.FormUstawienieLED = led_;
  gui.FormKorekcjeWtr = corrections_;
  gui.SetVirtualVexo(model);

  model_ = model;
  QZVirtualVexoSource1->SetVirtualVexo(model_.get());
  QZVirtualVexoSource1->Initialize();
  ShowRowsOfModel();

  std::string filler;
  if (TKontrolerAplikacji* application = GetKontrolerAplikacji()) {
    if (application->GetLanguageFile().find("Russian.lng") != std::string::npos) filler = "  ";
  }
  const std::pair<vcl::TabSheet*, const char*> captions[] = {
      {TabParametrySamochodu, "11"}, {TabUstSterownikaGazu, "30"}, {TabZaawansowane, "100"}};
  for (const auto& [page, key] : captions) {
    page->SetCaption(QString::fromStdString(filler + TranslateKey(key) + filler));
  }
  CheckBoxZubozanie->SetHint(QString::fromStdString(TranslateKey("110_H")));
  PageControl1->SetOwnerDraw(true);
}

void TFrameTabParametry::ShowRowsOfModel() {
  const auto exists = [this](int number) { return model_ && model_->ParamExists(number); };

  PanelCieplyStart->SetVisible(exists(1400));
  auto* to_gas = Find<TQZVexoGroupBox>("QZVexoGroupBox3");
  int to_gas_height = static_cast<int>(1.1 * S(kRowHeight)) + S(4);
  for (QObject* child : to_gas->children()) {
    auto* row = dynamic_cast<TQZVexoPanel*>(child);
    if (row && row->GetVisible()) to_gas_height += row->GetHeight();
  }
  to_gas->SetHeight(to_gas_height);

  const bool load_row = exists(710);
  PanelMaxObciazenieNaGazie->SetVisible(load_row);
  const int h11 = QZVexoPanel11->GetHeight();
  int height =
      static_cast<int>(1.1 * h11 + h11 + QZVexoPanel12->GetHeight() + QZVexoPanel13->GetHeight() + Panel8->GetHeight());
  if (load_row) height += PanelMaxObciazenieNaGazie->GetHeight();
  GroupBoxPrzelaczenieNaBenzyne->SetHeight(height);

  ComboBoxSygnalObrotow->SetVisible(exists(171));
  RXSpinEditSygnalObrotow->SetVisible(exists(121));
  const std::pair<vcl::Control*, int> rows[] = {{PanelTypLambdy, 120},      {PanelTypWtrysku, 170},
                                                {PanelTypSterWtrysku, 223}, {PanelPodgrzewanieWtr, 224},
                                                {PanelZubozanieMazda, 702}, {PanelObcinanieDotryskow, 700}};
  for (const auto& [row, number] : rows) row->SetVisible(exists(number));
  PanelObcinanieDotryskow->SetTop(S(kStackBottom));
  PanelButtonKorekcjeWtr->SetTop(S(kStackBottom));
  int stack = 0;
  for (vcl::Control* row :
       {static_cast<vcl::Control*>(Find<TQZVexoPanel>("PanelTypWtryskiwacza")),
        static_cast<vcl::Control*>(PanelPodgrzewanieWtr), static_cast<vcl::Control*>(PanelObcinanieDotryskow),
        static_cast<vcl::Control*>(PanelButtonKorekcjeWtr)}) {
    if (row->GetVisible()) stack += row->GetHeight();
  }
  PanelZOpcjamiWtr->SetHeight(stack + S(4));

  PanelEmulacjaSondyLambda->SetVisible(exists(900));
  const bool pressure_sensor = exists(164);
  GroupBoxSensors->SetHeight(S(pressure_sensor ? kSensorsHeight : kSensorsHeightWithoutPressure));
  PanelPressureSensor->SetVisible(pressure_sensor);
  PanelZubozanie->SetVisible(exists(2200));
  PanelZubozanie_MaxObroty->SetVisible(exists(2202));
  PanelWylaczajElektrozawor->SetVisible(exists(2205));
}

void TFrameTabParametry::Process() {
  QZVirtualVexoSource1->Process();
  GuiFrameParametry()->Process();
}

void TFrameTabParametry::SetLanguageFileName(const std::string& file_name) {
  LangTranslator->SetLanguageFileName(file_name);
}

void TFrameTabParametry::PageControl1DrawTab(QObject* control, vcl::Canvas& canvas, int tab_index, const QRect& rect,
                                             bool active) {
  (void)active;
  auto* pages = dynamic_cast<vcl::PageControl*>(vcl::AsControl(qobject_cast<QWidget*>(control)));
  if (!pages) return;
  canvas.FillRect(rect);
  vcl::TabSheet* page = pages->GetPage(tab_index);
  if (page == TabParametrySamochodu) canvas.SetFontColor(kTabFontColors[0]);
  if (page == TabUstSterownikaGazu) canvas.SetFontColor(kTabFontColors[1]);
  if (page == TabZaawansowane) canvas.SetFontColor(kTabFontColors[2]);
  const QString caption = page ? page->GetCaption() : QString();
  const int x = rect.left() + (rect.width() - canvas.TextWidth(caption)) / 2;
  const int y = rect.top() + (rect.height() - canvas.TextHeight(caption)) / 2;
  canvas.TextRect(rect, x, y, caption);
}
