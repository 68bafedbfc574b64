/*
 * Builds a three-tab page of parameter rows from a constant table, binds the controls to a model
 * and lays the rows out around their translated captions. The constructor creates pages and groups
 * first, then the table's rows inside them, then looks up the named controls and positions them.
 * SetVirtualVexo later passes those controls and the model to a shared GUI controller, connects
 * the frame's own source and shows the rows the model supports. Resizing a right-hand column
 * repeats the layout, which ends by fitting the group heights.
 */
#include "ui/params/FrameTabParametry.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QRect>
#include <algorithm>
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
#include "ui/vcl/DockLayout.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/Panel.h"

namespace {

// Two more than kControlHeight, so a control centred in a one-line row has 1 above and 1 below it.
constexpr int kRowHeight = 22;
constexpr int kTabHeight = 28;
constexpr int kButtonPanelHeight = 48;
// Button rows place their button at 2 with a height of 26, which leaves 2 below it.
constexpr int kButtonRowHeight = 30;
// The columns of a tab: the left one's width on each tab, the right one
// takes the rest of the page and grows with it.
constexpr int kColumnBorder = 2;
// A row: a margin, the caption (wrapped onto more lines when it needs them),
// a gap, then the row's controls, lined up with those of the rows above and
// below it at the right-hand side of the row.
constexpr int kRowMargin = 4;
constexpr int kCaptionGap = 6;
constexpr int kControlHeight = 20;
constexpr int kSpinWidth = 58;
constexpr int kCheckWidth = 20;
constexpr int kCheckGap = 2;
constexpr int kUnitGap = 4;
constexpr int kUnitWidth = 36;
constexpr int kExtraButtonGap = 4;
constexpr int kExtraButtonWidth = 60;
// The room an opened list gives its items besides their text.
constexpr int kListPadding = 24;
// The room a caption gets above and below its lines.
constexpr int kCaptionPadding = 4;
// Where the stack rows are moved to put them under the rows above them.
constexpr int kStackBottom = 500;
// Both sensor heights leave the same 20 above and around the rows: 86 - 3 * 22 and 64 - 2 * 22.
// SizeGroups relies on this when it adds only the extra height of wrapped rows.
constexpr int kSensorsHeight = 86;
constexpr int kSensorsHeightWithoutPressure = 64;
// Panel8 holds two rows inside its frame.
constexpr int kPanel8Height = 51;
// A fixed height, because the two radio buttons in this group are placed by hand and are not
// docked rows. They end at 18 + 20 = 38, inside the 44.
constexpr int kFuelHeight = 44;
// The hint of the leaning group and of its switch.
constexpr const char* kKeyLeaningHint = "110_H";

}  // namespace

// Named, not file-local: the frame's row records (TFrameTabParametry::RowParts)
// point at these rows.
namespace frame_tab_rows {

// Selects the main control of a row. BuildRows needs a case for each value, since it names the
// control right after its switch. LayOutRows stretches a Button across the row and gives a Value
// the full row height.
enum class Kind { Combo, Spin, Check, Value, Button };
// What accompanies the main control. Both check kinds stand in front of it and shift the whole
// container's controls to the right; Button stands after it.
enum class Extra { None, PlainCheck, BoundCheck, Button };

// Settings read only for Kind::Spin rows.
struct SpinLook {
  int decimals = 0;
  double increment = 1;
  // Zero means that no maximum is set on the control, so a real limit of 0 cannot be expressed
  // here.
  double max = 0;
  bool floating = false;
  // Takes effect only on rows with frame_source set. For the others BuildRows skips it, and
  // FindControls switches the option on by hand where it is wanted.
  bool by_vexo = false;
  // Enables the text editor of the spin box; it is off unless the row asks for it.
  bool typing = false;
  bool right = false;
};

// One row of a tab: a bound panel with its label, editing control and unit.
struct Row {
  // Must be the object name of a column, group or panel that BuildPages has created, because
  // BuildRows finds the parent widget by this name. The table uses designated initialisers, which
  // have to follow the order of declaration, so moving a field here means reordering the table
  // entries too.
  const char* container;
  // Rows with the same panel name share one panel. The first of them creates it and decides its
  // caption, hint, height and visibility; those settings on later rows are ignored. QZVexoPanel44
  // works this way, with a combo box and a spin box in one spot.
  const char* panel;
  const char* caption = "";
  const char* hint = "";
  // Puts the hint on the caption label instead of on the whole panel. It needs a caption, since
  // without one no label is created.
  bool hint_on_label = false;
  // Hidden in the design; the panel shows itself while the model has the
  // row's parameter.
  bool hidden = false;
  // Rows that leave this out become spin boxes.
  Kind kind = Kind::Spin;
  // Becomes the object name of the control, by which FindControls looks it up, and with "_Unit"
  // added that of its unit label. Renaming it here means renaming it there.
  const char* control = "";
  // The number the control is bound to and, on a hidden row, also the number that decides whether
  // the panel shows.
  int parameter = 0;
  const char* unit = "";
  // Bound through the frame's source; the GUI controller binds the others.
  bool frame_source = true;
  // The default look is an integer spin box stepping by 1, without a set maximum and without
  // typing.
  SpinLook spin = {};
  int drop_down = 8;
  const char* format = "";
  Extra extra = Extra::None;
  const char* extra_name = "";
  // Translation key of the extra button's caption. A Kind::Button row keeps the key of its main
  // button here as well, although its extra is None.
  const char* extra_key = "";
  // The control's own width (0: that of its container).
  int width = 0;
  // The caption stands on its own line above a control as wide as the row.
  bool caption_above = false;
};

}  // namespace frame_tab_rows

namespace {

using frame_tab_rows::Extra;
using frame_tab_rows::Kind;
using frame_tab_rows::Row;
using frame_tab_rows::SpinLook;

// clang-format off
constexpr Row kRows[] = {
  // Car parameters, left column.
  {.container = "ColumnSamochod1", .panel = "PanelLiczbaCylindrow", .caption = "12", .hint = "12_H", .kind = Kind::Combo, .control = "ComboBoxLiczbaCylindrow", .parameter = 102},
  {.container = "ColumnSamochod1", .panel = "PanelLiczbaCylNaCewke", .caption = "13", .hint = "13_H", .kind = Kind::Combo, .control = "ComboBoxLiczbaCylNaCewke", .parameter = 101},
  {.container = "ColumnSamochod1", .panel = "QZVexoPanel19", .caption = "22", .hint = "22_H", .hint_on_label = true, .hidden = true, .kind = Kind::Check, .control = "QZVexoCheckBox6", .parameter = 1333},
  {.container = "ColumnSamochod1", .panel = "PanelLiczbaImpulsowNaObrot", .caption = "23", .hint = "23_H", .hint_on_label = true, .hidden = true, .kind = Kind::Spin, .control = "RXSpinEditLiczbaImpulsowNaObrot", .parameter = 1334, .spin = {.decimals = 1, .max = 50}},
  {.container = "ColumnSamochod1", .panel = "QZVexoPanel44", .caption = "14", .hint = "14_H", .kind = Kind::Combo, .control = "ComboBoxSygnalObrotow", .parameter = 171, .unit = "[V]"},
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
  {.container = "PanelZOpcjamiWtr", .panel = "PanelTypWtryskiwacza", .caption = "61", .hint = "61_H", .kind = Kind::Combo, .control = "ComboBoxRodzajWtr", .parameter = 112, .drop_down = 16, .caption_above = true},
  {.container = "PanelZOpcjamiWtr", .panel = "PanelObcinanieDotryskow", .caption = "63", .hint = "63_H", .hidden = true, .kind = Kind::Spin, .control = "QZVexoRXSpinEdit12", .parameter = 700, .unit = "[ms]", .spin = {.decimals = 1, .floating = true, .by_vexo = true, .typing = true}},
  {.container = "PanelZOpcjamiWtr", .panel = "PanelPodgrzewanieWtr", .caption = "62", .hint = "62_H", .kind = Kind::Check, .control = "QZVexoCheckBox3", .parameter = 224},
  {.container = "PanelZOpcjamiWtr", .panel = "PanelButtonKorekcjeWtr", .kind = Kind::Button, .control = "ButtonKorekcjeWtr", .extra_key = "70"},
  // Sensors.
  {.container = "GroupBoxSensors", .panel = "QZVexoPanel42", .caption = "513", .hint = "513_H", .kind = Kind::Combo, .control = "QZVexoComboBox_2wer8", .parameter = 161, .drop_down = 20},
  {.container = "GroupBoxSensors", .panel = "QZVexoPanel43", .caption = "514", .hint = "514_H", .kind = Kind::Combo, .control = "QZVexoComboBox_2wer9", .parameter = 162, .drop_down = 20},
  {.container = "GroupBoxSensors", .panel = "PanelPressureSensor", .caption = "511", .hint = "511_H", .hidden = true, .kind = Kind::Combo, .control = "QZVexoComboBox_2wer2", .parameter = 164, .drop_down = 20},
  // Advanced settings: starts in failure mode.
  {.container = "QZVexoGroupBox9", .panel = "QZVexoPanel1", .caption = "47_1", .hint = "47_1_H", .kind = Kind::Spin, .control = "RXSpinEditDopuszczalneUruchomieniaAwaryjne", .parameter = 1355, .frame_source = false, .spin = {.by_vexo = true}, .extra = Extra::PlainCheck, .extra_name = "CheckBoxDopuszczalneUruchomieniaAwaryjne"},
  {.container = "QZVexoGroupBox9", .panel = "QZVexoPanel2", .caption = "47_2", .hint = "47_2_H", .kind = Kind::Value, .control = "QZVexoLabelValue1", .parameter = 1356, .format = "0;-0;0", .extra = Extra::Button, .extra_name = "ButtonKasujWykonaneUruchAwaryjne", .extra_key = "49", .width = 40},
  // Reducer pressure emptying.
  {.container = "QZVexoGroupBox8", .panel = "QZVexoPanel5", .caption = "65", .hint = "65_H", .kind = Kind::Spin, .control = "RXSpinEditOproznianieCisnienia_Prog", .parameter = 1320, .unit = "[Bar]", .frame_source = false, .spin = {.decimals = 1, .increment = 0.1, .floating = true}, .extra = Extra::PlainCheck, .extra_name = "CheckBoxOproznianieCisnienia"},
  {.container = "QZVexoGroupBox8", .panel = "QZVexoPanel20", .caption = "66", .hint = "66_H", .kind = Kind::Spin, .control = "RXSpinEditOproznianieCisnienia_Intensywnosc", .parameter = 1330, .unit = "[1/s]", .frame_source = false, .spin = {.floating = true}},
  // Leaning on a cold engine.
  {.container = "PanelZubozanie", .panel = "QZVexoPanel16", .caption = "111", .hint = "111_H", .kind = Kind::Spin, .control = "RXSpinEditZubozanie_MaxCzasWtr", .parameter = 2200, .unit = "[ms]", .frame_source = false, .spin = {.decimals = 1, .floating = true}, .extra = Extra::PlainCheck, .extra_name = "CheckBoxZubozanie"},
  {.container = "PanelZubozanie", .panel = "QZVexoPanel21", .caption = "112", .hint = "112_H", .kind = Kind::Spin, .control = "RXSpinEditZubozanie_ProgTempRed", .parameter = 2201, .unit = "[°C]", .frame_source = false, .spin = {}, .extra = Extra::BoundCheck, .extra_name = "CheckBoxZubozanie_ProgTempRed"},
  {.container = "PanelZubozanie", .panel = "PanelZubozanie_MaxObroty", .caption = "113", .hint = "113_H", .hidden = true, .kind = Kind::Spin, .control = "RXSpinEditZubozanie_MaxObroty", .parameter = 2202, .unit = "[rpm]", .frame_source = false},
  // The other advanced settings.
  {.container = "ColumnZaawansowane2", .panel = "PanelZubozanieMazda", .caption = "21", .hint = "21_H", .kind = Kind::Spin, .control = "QZVexoRXSpinEdit14", .parameter = 702, .spin = {.floating = true, .typing = true}},
  {.container = "ColumnZaawansowane2", .panel = "PanelWylaczajElektrozawor", .caption = "120", .hint = "120_H", .hidden = true, .kind = Kind::Check, .control = "QZVexoCheckBox9", .parameter = 2205},
  {.container = "PanelEmulacjaSondyLambda", .panel = "PanelEmulacjaWlaczona", .caption = "520", .kind = Kind::Check, .control = "QZVexoCheckBox7", .parameter = 900},
  {.container = "PanelEmulacjaSondyLambda", .panel = "PanelEmulacjaProg", .caption = "521", .kind = Kind::Spin, .control = "QZVexoRXSpinEdit13", .parameter = 901, .unit = "[V]", .spin = {.decimals = 2, .increment = 0.01, .floating = true}},
};

// The width of a container's combo boxes (kSpinWidth where not listed).
struct ComboWidth {
  // Compared by text with Row::container, so the spelling has to match the table.
  const char* container;
  int width;
};
constexpr ComboWidth kComboWidths[] = {{"ColumnSamochod1", 64}, {"ColumnSamochod2", 150}, {"GroupBoxSensors", 154}};
// clang-format on

int ComboWidthOf(std::string_view container) {
  for (const ComboWidth& entry : kComboWidths) {
    if (container == entry.container) return entry.width;
  }
  return kSpinWidth;
}

// The design width of a row's control.
int ControlWidthOf(const Row& row) {
  // A width in the row wins over the defaults by kind. The value row captioned 47_2 uses 40
  // instead of 58 to make room for the button behind it.
  if (row.width) return row.width;
  switch (row.kind) {
    case Kind::Combo:
      return ComboWidthOf(row.container);
    case Kind::Check:
      return kCheckWidth;
    case Kind::Spin:
    case Kind::Value:
    case Kind::Button:
      return kSpinWidth;
  }
  // Reached only for a value outside the enumerators, as each of them returns above.
  return kSpinWidth;
}

// Both check kinds count, since they take the same room whether or not they are bound.
bool HasLeadingCheck(const Row& row) {
  return row.extra == Extra::PlainCheck || row.extra == Extra::BoundCheck;
}

// The width a row's controls take from the left edge of its container's
// control column: a leading check box (or the room of one, when another row
// of the container has one), the control, a button after it and the unit.
int ControlsWidthOf(const Row& row, bool container_has_check) {
  // Example for the row captioned 47_2 in QZVexoGroupBox9: 20 + 2 for the check box column, 40 for
  // the value, 4 + 60 for the button and no unit, together 126. The neighbouring row 47_1 needs
  // only 22 + 58 = 80.
  int width = container_has_check ? kCheckWidth + kCheckGap : 0;
  width += ControlWidthOf(row);
  if (row.extra == Extra::Button) width += kExtraButtonGap + kExtraButtonWidth;
  if (*row.unit) width += kUnitGap + kUnitWidth;
  return width;
}

// One row with a leading check box is enough to reserve the space in every row of the container.
// Otherwise the controls of rows with and without a check box would start at different positions.
bool ContainerHasCheck(std::string_view container) {
  for (const Row& row : kRows) {
    if (container == row.container && HasLeadingCheck(row)) return true;
  }
  return false;
}

// The width of a container's control column: that of its widest row.
int ControlColumnOf(std::string_view container) {
  const bool check = ContainerHasCheck(container);
  int width = 0;
  for (const Row& row : kRows) {
    // Captions above and button rows span the full width, so they must not widen the control
    // column. In PanelZOpcjamiWtr this leaves the spin row with its unit as the widest: 58 + 4 +
    // 36 = 98.
    if (container != row.container || row.caption_above || row.kind == Kind::Button) continue;
    width = std::max(width, ControlsWidthOf(row, check));
  }
  // Zero when no row of the container qualifies.
  return width;
}

// The width of the left-hand column of each tab.
struct ColumnWidth {
  // Object name given to make_column, which is where the width is looked up.
  const char* column;
  int width;
};
constexpr ColumnWidth kLeftColumns[] = {{"ColumnSamochod1", 300}, {"ColumnGaz1", 372}, {"ColumnZaawansowane1", 300}};

int LeftColumnWidth(std::string_view column) {
  for (const ColumnWidth& entry : kLeftColumns) {
    if (column == entry.column) return entry.width;
  }
  return 300;
}

// In tab order; PageControl1DrawTab picks the entry by comparing page pointers.
constexpr vcl::TColor kTabFontColors[] = {vcl::clNavy, vcl::clGreen, vcl::clBlack};

}  // namespace

// Returns the holder by reference, so that the frame's constructor can put a new controller into
// it. It is empty until the first frame has been constructed, and a later frame replaces the
// controller of an earlier one.
boost::shared_ptr<TGuiFrameParametry>& GuiFrameParametry() {
  static boost::shared_ptr<TGuiFrameParametry> gui;
  return gui;
}

// Joins a table entry to the widgets made for it, so that LayOutRows can position them without
// looking up names. BuildRows fills the first four fields by position, so their order matters; the
// pointers after them stay null when a row has no such part.
struct TFrameTabParametry::RowParts {
  // Points into kRows, which has static storage, so it stays valid for the life of the frame.
  const Row* row;
  QWidget* container;
  TQZVexoPanel* panel;
  // The first part of its panel places the caption and sizes the panel.
  bool first_in_row;
  TQZVexoLabel* label = nullptr;
  vcl::CheckBox* check = nullptr;
  QWidget* control = nullptr;
  TQZVexoBitBtn* button = nullptr;
  vcl::Label* unit = nullptr;
};

// The order of the steps matters. Rows need the containers from BuildPages, FindControls needs the
// names given by BuildRows, and LayOutRows ends in SizeGroups, which uses the pointers set by
// FindControls.
TFrameTabParametry::TFrameTabParametry(QWidget* owner, vexo::params::DesignScale scale) : vcl::Frame(owner), S(scale) {
  setObjectName("FrameTabParametry");
  SetAlign(vcl::Align::Client);
  setMinimumSize(S(kMinWidth), S(kMinHeight));
  SetBounds(0, 0, S(kMinWidth), S(kMinHeight));
  SetFont(vcl::BoldFont(S(11)));
  // Created before the pages, because the groups, rows and buttons receive these two pointers as
  // they are built.
  LangTranslator = new TQZVexoLangTranslator();
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);
  BuildPages();
  BuildRows();
  // The framed pair and the load row follow the three rows above them; the
  // lambda-probe emulation follows the rows of its column.
  Find<vcl::Panel>("Panel8")->SetTop(S(kStackBottom));
  Find<vcl::Panel>("PanelMaxObciazenieNaGazie")->SetTop(S(kStackBottom));
  // BuildPages created this panel and Panel8 before BuildRows added the rows around them, so
  // without the move they would stand above those rows instead of below.
  PanelEmulacjaSondyLambda->SetTop(S(kStackBottom));
  BuildRadios();
  FindControls();
  LayOutRows();
  // Only the right-hand columns follow the width of the page; the left ones keep the width from
  // kLeftColumns. The handlers are attached after the first layout, so size changes during
  // construction do not start another one.
  for (const char* column : {"ColumnSamochod2", "ColumnGaz2", "ColumnZaawansowane2"}) {
    Find<vcl::Panel>(column)->SetOnResize(vcl::NotifyEvent(this, &TFrameTabParametry::ColumnResize));
  }
  PageControl1->SetActivePage(TabParametrySamochodu);
  GuiFrameParametry().reset(new TGuiFrameParametry());
}

TFrameTabParametry::~TFrameTabParametry() {
  // Releases the frame's share of the model; the object lives on if others still hold it.
  model_.reset();
  // The translator was created with plain new and without a parent, so it has to be deleted here.
  delete LangTranslator;
}

// Creates the tabs, their button bars and the containers named in kRows. It adds no parameter
// rows, and all the names the table refers to must exist when it returns.
void TFrameTabParametry::BuildPages() {
  PageControl1 = new vcl::PageControl(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->SetAlign(vcl::Align::Client);
  PageControl1->SetTabHeight(S(kTabHeight));
  vcl::Font tab_font = vcl::BoldFont(S(13));
  tab_font.SetName("Microsoft Sans Serif");
  PageControl1->SetFont(tab_font);
  PageControl1->SetOnDrawTab(vcl::DrawTabEvent(this, &TFrameTabParametry::PageControl1DrawTab));

  // Group heights are set by SizeGroups once their rows are laid out.
  const auto make_group = [this](QWidget* parent, const char* name, vcl::Align align, const char* caption_key,
                                 vcl::TColor color) {
    auto* group = new TQZVexoGroupBox(parent);
    group->setObjectName(name);
    group->SetVirtualVexoSource(QZVirtualVexoSource1);
    group->SetLang(LangTranslator);
    group->SetFont(vcl::BoldFont(S(11), color));
    group->SetAlign(align);
    // The three page-wide groups pass an empty key and so get no caption translation.
    if (*caption_key) group->SetCaptionTranslate(caption_key);
    return group;
  };
  const auto make_column = [this](QWidget* parent, const char* name, vcl::Align align) {
    auto* column = new vcl::Panel(parent);
    column->setObjectName(name);
    column->SetBevelOuter(vcl::BevelCut::None);
    column->SetBorderWidth(S(kColumnBorder));
    // Columns aligned to Client get no width, as they take what the left column leaves. A left
    // column without an entry in kLeftColumns would get 300.
    if (align == vcl::Align::Left) column->SetWidth(S(LeftColumnWidth(name)));
    column->SetAlign(align);
    return column;
  };
  const auto make_panel = [this](QWidget* parent, const char* name, vcl::BevelCut bevel) {
    auto* panel = new vcl::Panel(parent);
    panel->setObjectName(name);
    panel->SetBevelOuter(bevel);
    if (bevel != vcl::BevelCut::None) panel->SetBorderWidth(S(2));
    panel->SetAlign(vcl::Align::Top);
    return panel;
  };

  // These arrays run in parallel: index i selects the page, its object name and its page-wide
  // group.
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
      // The suffix i + 1 gives names such as ButtonOdczytUstawien_1 on the first tab, and
      // FindControls rebuilds the same names. The buttons send no command of their own when
      // clicked; SetVirtualVexo passes them to the GUI controller.
      auto* button = new TQZVexoBitBtn(buttons);
      button->setObjectName(QString::fromLatin1(button_names[b]) + QString::number(i + 1));
      button->SetSendCommandOnClick(false);
      button->SetVirtualVexoSource(QZVirtualVexoSource1);
      button->SetLang(LangTranslator);
      button->SetCaptionTranslate(keys[b]);
      button->SetHintTranslate(std::string(keys[b]) + "_H");
      button->SetFont(vcl::BoldFont(S(13), b == 2 ? vcl::clTeal : vcl::clBlack));
      // The buttons start at 8, 208 and 408. With a width of 190 that leaves 10 between them, and
      // 8 + 32 leaves 8 below them in the bar of 48.
      button->SetBounds(S(8 + 200 * b), S(8), S(190), S(32));
    }
    page_groups[i] = make_group(pages[i], groups[i], vcl::Align::Client, "", vcl::clNavy);
  }
  TabParametrySamochodu = pages[0];
  TabUstSterownikaGazu = pages[1];
  TabZaawansowane = pages[2];

  // Car parameters: two columns of rows.
  make_column(page_groups[0], "ColumnSamochod1", vcl::Align::Left);
  make_column(page_groups[0], "ColumnSamochod2", vcl::Align::Client);

  // Gas-controller settings: the switching thresholds and the sensors, whose
  // rows need the wider column, on the left; calibration, fuel and the
  // injectors on the right.
  auto* left = make_column(page_groups[1], "ColumnGaz1", vcl::Align::Left);
  auto* right = make_column(page_groups[1], "ColumnGaz2", vcl::Align::Client);
  make_group(left, "QZVexoGroupBox3", vcl::Align::Top, "31", vcl::clGreen);
  // Kept in a member, as SizeGroups computes this group's height from its rows separately.
  GroupBoxPrzelaczenieNaBenzyne = make_group(left, "GroupBoxPrzelaczenieNaBenzyne", vcl::Align::Top, "40", vcl::clBlue);
  Panel8 = make_panel(GroupBoxPrzelaczenieNaBenzyne, "Panel8", vcl::BevelCut::Lowered);
  GroupBoxSensors = make_group(left, "GroupBoxSensors", vcl::Align::Top, "510", vcl::clNavy);

  auto* calibration = make_group(right, "QZVexoGroupBox5", vcl::Align::Top, "50", vcl::clNavy);
  // This group lies inside QZVexoGroupBox5, so its height is part of the outer group's and must be
  // fitted first, as SizeGroups does.
  make_group(calibration, "QZVexoGroupBox6", vcl::Align::Top, "52", vcl::clNavy);
  make_group(right, "QZVexoGroupBox12", vcl::Align::Top, "60", vcl::clNavy)->SetHeight(S(kFuelHeight));
  PanelZOpcjamiWtr = make_panel(right, "PanelZOpcjamiWtr", vcl::BevelCut::None);

  // Advanced settings.
  auto* left3 = make_column(page_groups[2], "ColumnZaawansowane1", vcl::Align::Left);
  auto* right3 = make_column(page_groups[2], "ColumnZaawansowane2", vcl::Align::Client);
  auto* starts = make_group(left3, "QZVexoGroupBox9", vcl::Align::Top, "47", vcl::clNavy);
  auto* emptying = make_group(left3, "QZVexoGroupBox8", vcl::Align::Top, "64", vcl::clNavy);
  PanelZubozanie = make_group(left3, "PanelZubozanie", vcl::Align::Top, "110", vcl::clNavy);
  PanelZubozanie->SetHintTranslate(kKeyLeaningHint);
  // Each group is tied to the parameter of its first table row, 1355, 1320 and 2200, and starts
  // hidden. The whole group thus depends on that one number, even where its other rows use
  // different ones.
  const std::pair<TQZVexoGroupBox*, unsigned> optional_groups[] = {
      {starts, 1355}, {emptying, 1320}, {PanelZubozanie, 2200}};
  for (const auto& [group, number] : optional_groups) {
    group->SetParameterNumber(number);
    group->SetHideIfParamNotAvaible(true);
    group->SetVisible(false);
  }
  PanelEmulacjaSondyLambda = make_panel(right3, "PanelEmulacjaSondyLambda", vcl::BevelCut::Lowered);
  // A plain panel without a parameter number, so it cannot show itself; ShowRowsOfModel does it
  // when parameter 900 exists.
  PanelEmulacjaSondyLambda->SetVisible(false);
}

// Turns each entry of kRows into widgets and records them in rows_ in table order. LayOutRows
// depends on that order, because the first part of a shared panel has to be handled before the
// others.
void TFrameTabParametry::BuildRows() {
  // Remembers the panels already made, by name. The keys are views of string literals in kRows, so
  // they stay valid.
  std::map<std::string_view, TQZVexoPanel*> panels;
  for (const Row& row : kRows) {
    auto* container = findChild<QWidget*>(QString::fromLatin1(row.container));
    RowParts parts{&row, container, nullptr, false};
    // A reference into the map: a new name yields a null entry, and assigning to it below stores
    // the panel for later rows of the same name.
    TQZVexoPanel*& panel = panels[row.panel];
    parts.first_in_row = panel == nullptr;
    // Anything set in this block happens once for each panel. The second row of QZVexoPanel44
    // skips it and only adds its spin box to the existing panel.
    if (parts.first_in_row) {
      panel = new TQZVexoPanel(container);
      panel->setObjectName(row.panel);
      panel->SetBevelOuter(vcl::BevelCut::None);
      panel->SetHeight(S(row.kind == Kind::Button ? kButtonRowHeight : kRowHeight));
      panel->SetAlign(vcl::Align::Top);
      panel->SetVirtualVexoSource(QZVirtualVexoSource1);
      panel->SetLang(LangTranslator);
      // The panel is bound to the row's parameter just to control its visibility, and starts
      // hidden until a model is there to decide.
      if (row.hidden) {
        panel->SetParameterNumber(row.parameter);
        panel->SetHideIfParamNotAvaible(true);
        panel->SetVisible(false);
      }
      if (!row.hint_on_label && *row.hint) panel->SetHintTranslate(row.hint);
      if (*row.caption) {
        auto* label = new TQZVexoLabel(panel);
        label->setObjectName(QString::fromLatin1(row.panel) + "_Label");
        // Automatic sizing is off because LayOutRows sets the label's bounds. With word wrap on, a
        // long translation takes more lines and makes the row higher.
        label->SetAutoSize(false);
        label->SetWordWrap(true);
        label->SetLayout(vcl::TextLayout::Center);
        label->SetFont(vcl::BoldFont(S(11), vcl::clBlack));
        label->SetVirtualVexoSource(QZVirtualVexoSource1);
        label->SetLang(LangTranslator);
        // The label stops following its parent's hint setting and shows its own hint; the panel
        // was given none in this case.
        if (row.hint_on_label) {
          label->SetParentShowHint(false);
          label->SetShowHint(true);
          label->SetHintTranslate(row.hint);
        }
        label->SetCaptionTranslate(row.caption);
        parts.label = label;
      }
    }
    parts.panel = panel;
    if (HasLeadingCheck(row)) {
      // A plain check box knows nothing of the source or the translator. The bound one receives
      // both below but no parameter number, and both kinds are passed to the GUI controller in
      // SetVirtualVexo.
      vcl::CheckBox* check = row.extra == Extra::PlainCheck ? new vcl::CheckBox(panel)
                                                            : static_cast<vcl::CheckBox*>(new TQZVexoCheckBox(panel));
      check->setObjectName(row.extra_name);
      if (auto* bound = dynamic_cast<TQZVexoCheckBox*>(check)) {
        bound->SetVirtualVexoSource(QZVirtualVexoSource1);
        bound->SetLang(LangTranslator);
      }
      parts.check = check;
    }
    switch (row.kind) {
      case Kind::Combo: {
        auto* combo = new TQZVexoComboBox_2wer(panel);
        combo->SetStyle(vcl::ComboStyle::DropDownList);
        combo->SetDropDownCount(row.drop_down);
        combo->SetVirtualVexoSource(QZVirtualVexoSource1);
        combo->SetLang(LangTranslator);
        combo->SetParameterNumber(row.parameter);
        parts.control = combo;
        break;
      }
      case Kind::Spin: {
        auto* spin = new TQZVexoRXSpinEdit(panel);
        spin->SetFont(vcl::BoldFont(S(11), vcl::clNavy));
        spin->SetPageUpDownIncrement(10);
        spin->SetValueType(row.spin.floating ? vcl::SpinValueType::Float : vcl::SpinValueType::Integer);
        spin->SetDecimal(row.spin.decimals);
        spin->SetIncrement(row.spin.increment);
        // Applied only for a non-zero maximum, so that rows without one keep the control's
        // default.
        if (row.spin.max != 0) spin->SetMaxValue(row.spin.max);
        spin->SetEditorEnabled(row.spin.typing);
        if (row.spin.right) spin->SetAlignment(vcl::TextAlign::Right);
        spin->SetLang(LangTranslator);
        // Without the frame's source the spin box gets neither a source nor a parameter number
        // here. FindControls picks it up and SetVirtualVexo passes it to the GUI controller. The
        // flag is read for spin boxes only; other kinds are always bound to the frame's source.
        if (row.frame_source) {
          spin->SetVirtualVexoSource(QZVirtualVexoSource1);
          spin->SetIncrementByVexo(row.spin.by_vexo);
          spin->SetParameterNumber(row.parameter);
        }
        parts.control = spin;
        break;
      }
      case Kind::Check: {
        auto* check = new TQZVexoCheckBox(panel);
        check->SetVirtualVexoSource(QZVirtualVexoSource1);
        check->SetLang(LangTranslator);
        check->SetParameterNumber(row.parameter);
        parts.control = check;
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
        parts.control = value;
        break;
      }
      case Kind::Button: {
        auto* button = new TQZVexoBitBtn(panel);
        button->SetSendCommandOnClick(false);
        button->SetVirtualVexoSource(QZVirtualVexoSource1);
        button->SetLang(LangTranslator);
        // The main button of such a row takes its caption from extra_key, since the caption field
        // would create a label.
        button->SetCaptionTranslate(row.extra_key);
        button->SetFont(vcl::BoldFont(S(11), vcl::clBlack));
        parts.control = button;
        break;
      }
    }
    // Relies on the switch having set a control for every kind. A new kind without a case would
    // leave this pointer null.
    parts.control->setObjectName(row.control);
    if (row.extra == Extra::Button) {
      auto* button = new TQZVexoBitBtn(panel);
      button->setObjectName(row.extra_name);
      button->SetSendCommandOnClick(false);
      button->SetVirtualVexoSource(QZVirtualVexoSource1);
      button->SetLang(LangTranslator);
      button->SetCaptionTranslate(row.extra_key);
      button->SetFont(vcl::BoldFont(S(11), vcl::clBlack));
      parts.button = button;
    }
    // An empty unit creates no label, and ControlsWidthOf then reserves no room for it.
    if (*row.unit) {
      auto* unit = new vcl::Label(panel);
      unit->setObjectName(QString::fromLatin1(row.control) + "_Unit");
      unit->SetAutoSize(false);
      unit->SetLayout(vcl::TextLayout::Center);
      unit->SetFont(vcl::BoldFont(S(11), vcl::clBlack));
      // The unit is shown as written in the table and is not translated; it is read as UTF-8
      // because of the degree sign.
      unit->SetCaption(QString::fromUtf8(row.unit));
      parts.unit = unit;
    }
    rows_.push_back(parts);
  }
}

// Positions the parts of each row by hand, while the docking stacks the panels themselves. A first
// pass places the parts and works out the row heights; the heights are applied afterwards, and
// SizeGroups then fits the containers around them.
void TFrameTabParametry::LayOutRows() {
  // Changing widget sizes below can lead back here through ColumnResize. The flag drops such
  // nested calls, which would otherwise start over in the middle of a pass.
  if (laying_out_) return;
  laying_out_ = true;
  // Heights are collected by panel, so that a second row in the same panel centres its control in
  // the height the first one found.
  std::map<TQZVexoPanel*, int> row_heights;
  for (const RowParts& parts : rows_) {
    const Row& row = *parts.row;
    const vcl::DockLayout* dock = vcl::DockLayout::Of(parts.container);
    // Uses the area the docking gives to the rows, or the full width of a container without a dock
    // layout.
    const int width = dock ? dock->AlignRect().width() : parts.container->width();
    const int margin = S(kRowMargin);
    const int control_height = S(kControlHeight);
    int& height = row_heights[parts.panel];
    if (parts.first_in_row) {
      height = S(row.kind == Kind::Button ? kButtonRowHeight : kRowHeight);
    }
    if (row.kind == Kind::Button) {
      // A button row fills the width between the margins and needs none of the column arithmetic
      // below.
      parts.control->setGeometry(margin, S(2), width - 2 * margin, S(26));
      continue;
    }
    const bool check_column = ContainerHasCheck(row.container);
    // Measured from the right edge, so the control columns line up in all rows of the container.
    // Unscaled example for ColumnSamochod1 with a width of 300: its widest row takes 64 + 4 + 36 =
    // 104, so x = 300 - 4 - 104 = 192 and the caption gets 192 - 6 - 4 = 182.
    int x = width - margin - S(ControlColumnOf(row.container));
    int caption_width = x - S(kCaptionGap) - margin;
    if (row.caption_above) caption_width = width - 2 * margin;
    int caption_height = 0;
    if (parts.label) {
      // Only the width limits the text here; the height is practically unbounded, so the result
      // tells how much room the wrapped caption needs.
      const QRect needed =
          QFontMetrics(parts.label->font())
              .boundingRect(QRect(0, 0, caption_width, QWIDGETSIZE_MAX), Qt::TextWordWrap, parts.label->GetCaption());
      caption_height = needed.height() + S(kCaptionPadding);
      if (row.caption_above) {
        parts.label->SetBounds(margin, 0, caption_width, caption_height);
        // One further row height below the caption holds the control, which starts 1 lower and is
        // 20 high.
        height = caption_height + S(kRowHeight);
      } else {
        // A caption can make a row higher but never lower than its default. Unscaled, lines of 30
        // give 34, and the control then starts at (34 - 20) / 2 = 7 instead of 1.
        height = std::max(height, caption_height);
        parts.label->SetBounds(margin, 0, caption_width, height);
      }
    }
    if (row.caption_above) {
      parts.control->setGeometry(margin, caption_height + S(1), caption_width, control_height);
      // Names longer than the row show whole in the opened list.
      if (auto* combo = qobject_cast<QComboBox*>(parts.control)) {
        const QFontMetrics metrics(combo->font());
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
          widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
        // Widens only the opened list; the closed box keeps the width of the row. The items
        // present at this moment are measured, so names added later count at the next layout.
        combo->view()->setMinimumWidth(std::max(caption_width, widest + S(kListPadding)));
      }
      continue;
    }
    const int top = (height - control_height) / 2;
    if (parts.check) {
      parts.check->SetBounds(x, top, S(kCheckWidth), control_height);
    }
    // Moves on even if this row has no check box of its own, to stay in line with the rows that
    // have one.
    if (check_column) x += S(kCheckWidth + kCheckGap);
    const int control_width = S(ControlWidthOf(row));
    if (row.kind == Kind::Value) {
      // The value is 4 narrower than its slot, which keeps the right-aligned digits off the unit.
      // The unit's position still counts from the full slot width.
      parts.control->setGeometry(x, 0, control_width - S(4), height);
    } else {
      parts.control->setGeometry(x, top, control_width, control_height);
    }
    x += control_width;
    if (parts.button) {
      parts.button->SetBounds(x + S(kExtraButtonGap), top, S(kExtraButtonWidth), control_height);
      x += S(kExtraButtonGap + kExtraButtonWidth);
    }
    // Placed after the control and the optional button, in the order in which ControlsWidthOf adds
    // up their widths. The two have to agree, or the unit would run past the margin.
    if (parts.unit) parts.unit->SetBounds(x + S(kUnitGap), 0, S(kUnitWidth), height);
  }
  for (const auto& [panel, height] : row_heights) {
    // Panels that already have the right height are left alone, which avoids needless resizing.
    if (panel->GetHeight() != height) panel->SetHeight(height);
  }
  // Lowered before SizeGroups, so a column resize raised there starts a full layout instead of
  // being dropped.
  laying_out_ = false;
  SizeGroups();
}

// Both buttons are bound to parameter 221 with opposite values: 0 checks the first and 1 checks
// the second. They start at 12 and 120, which leaves a gap of 8 between them at a width of 100.
void TFrameTabParametry::BuildRadios() {
  auto* fuel = Find<TQZVexoGroupBox>("QZVexoGroupBox12");
  const struct {
    const char* name;
    const char* key;
    double checked;
    double unchecked;
    int left;
  } radios[] = {{"QZVexoRadioButton1", "60_V1", 0, 1, 12}, {"QZVexoRadioButton2", "60_V2", 1, 0, 120}};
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
    radio->SetBounds(S(spec.left), S(18), S(100), S(20));
  }
}

// Stores the named controls in members for ShowRowsOfModel, SizeGroups and the GUI controller.
// Names and types must match what BuildPages and BuildRows created.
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
  // Sorting and item height are set here because a table row has no field for them.
  ComboBoxRodzajWtr->SetSorted(true);
  ComboBoxRodzajWtr->SetItemHeight(S(15));
  CheckBoxOproznianieCisnienia = Find<vcl::CheckBox>("CheckBoxOproznianieCisnienia");
  RXSpinEditOproznianieCisnienia_Prog = Find<TQZVexoRXSpinEdit>("RXSpinEditOproznianieCisnienia_Prog");
  RXSpinEditOproznianieCisnienia_Intensywnosc = Find<TQZVexoRXSpinEdit>("RXSpinEditOproznianieCisnienia_Intensywnosc");
  CheckBoxDopuszczalneUruchomieniaAwaryjne = Find<vcl::CheckBox>("CheckBoxDopuszczalneUruchomieniaAwaryjne");
  RXSpinEditDopuszczalneUruchomieniaAwaryjne = Find<TQZVexoRXSpinEdit>("RXSpinEditDopuszczalneUruchomieniaAwaryjne");
  // This row is not bound through the frame's source, so BuildRows passed over its by_vexo
  // setting.
  RXSpinEditDopuszczalneUruchomieniaAwaryjne->SetIncrementByVexo(true);
  PanelLiczbaCylNaCewke = Find<TQZVexoPanel>("PanelLiczbaCylNaCewke");
  PanelLiczbaImpulsowNaObrot = Find<TQZVexoPanel>("PanelLiczbaImpulsowNaObrot");
  CheckBoxZubozanie = Find<vcl::CheckBox>("CheckBoxZubozanie");
  CheckBoxZubozanie_ProgTempRed = Find<TQZVexoCheckBox>("CheckBoxZubozanie_ProgTempRed");
  RXSpinEditZubozanie_MaxCzasWtr = Find<TQZVexoRXSpinEdit>("RXSpinEditZubozanie_MaxCzasWtr");
  RXSpinEditZubozanie_ProgTempRed = Find<TQZVexoRXSpinEdit>("RXSpinEditZubozanie_ProgTempRed");
  RXSpinEditZubozanie_MaxObroty = Find<TQZVexoRXSpinEdit>("RXSpinEditZubozanie_MaxObroty");
  // Needed for the same reason; the table row of this control leaves its spin settings at their
  // defaults.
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

// Only stores the pointers. SetVirtualVexo copies them to the GUI controller, so dialogs set after
// it reach the controller with the next call.
void TFrameTabParametry::SetDialogs(TFormUstawienieLED* led, TFormKorekcjeWtr* corrections) {
  led_ = led;
  corrections_ = corrections;
}

// Connects the page to a model and can be called again for another one. The controller receives
// the controls and dialogs before the model, so that it has them when its own SetVirtualVexo runs.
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

  // This shared pointer keeps the model alive for the source, which is given only the raw pointer.
  model_ = model;
  QZVirtualVexoSource1->SetVirtualVexo(model_.get());
  QZVirtualVexoSource1->Initialize();
  // Comes after model_ is set, because the visibility of the rows is decided from it.
  ShowRowsOfModel();

  std::string filler;
  if (TKontrolerAplikacji* application = GetKontrolerAplikacji()) {
    // With the Russian language file, two spaces on either side make the tab captions wider. The
    // search finds the name anywhere in the string, so a path in front of it does not matter;
    // without an application controller nothing is added.
    if (application->GetLanguageFile().find("Russian.lng") != std::string::npos) filler = "  ";
  }
  // The tab sheets are not connected to the translator, so their captions are translated here by
  // hand, each time a model is set.
  const std::pair<vcl::TabSheet*, const char*> captions[] = {
      {TabParametrySamochodu, "11"}, {TabUstSterownikaGazu, "30"}, {TabZaawansowane, "100"}};
  for (const auto& [page, key] : captions) {
    page->SetCaption(QString::fromStdString(filler + TranslateKey(key) + filler));
  }
  // CheckBoxZubozanie is a plain check box without a translator, so its hint is translated by hand
  // as well.
  CheckBoxZubozanie->SetHint(QString::fromStdString(TranslateKey(kKeyLeaningHint)));
  // Lets PageControl1DrawTab, attached in BuildPages, paint the tabs.
  PageControl1->SetOwnerDraw(true);
}

// Sets the visibility of the rows listed here directly from the model, and does so before the
// layout, since SizeGroups counts only visible rows.
void TFrameTabParametry::ShowRowsOfModel() {
  // False for every number while there is no model, which hides everything switched here.
  const auto exists = [this](int number) { return model_ && model_->ParamExists(number); };

  PanelCieplyStart->SetVisible(exists(1400));
  PanelMaxObciazenieNaGazie->SetVisible(exists(710));
  // These two share one panel and one position, so each control is switched by itself and the
  // panel with its caption stays.
  ComboBoxSygnalObrotow->SetVisible(exists(171));
  RXSpinEditSygnalObrotow->SetVisible(exists(121));
  const std::pair<vcl::Control*, int> rows[] = {{PanelTypLambdy, 120},      {PanelTypWtrysku, 170},
                                                {PanelTypSterWtrysku, 223}, {PanelPodgrzewanieWtr, 224},
                                                {PanelZubozanieMazda, 702}, {PanelObcinanieDotryskow, 700}};
  // PanelPodgrzewanieWtr and PanelZubozanieMazda are not marked hidden in kRows, so this loop is
  // what hides them when the model lacks 224 or 702.
  for (const auto& [row, number] : rows) row->SetVisible(exists(number));
  // In the table this row comes before PanelPodgrzewanieWtr; the move puts it below that row. The
  // button row is moved after it to remain at the end of the stack.
  PanelObcinanieDotryskow->SetTop(S(kStackBottom));
  PanelButtonKorekcjeWtr->SetTop(S(kStackBottom));
  PanelEmulacjaSondyLambda->SetVisible(exists(900));
  PanelPressureSensor->SetVisible(exists(164));
  PanelZubozanie->SetVisible(exists(2200));
  PanelZubozanie_MaxObroty->SetVisible(exists(2202));
  PanelWylaczajElektrozawor->SetVisible(exists(2205));
  // The translated captions may need other heights.
  LayOutRows();
}

// A new column width changes the room for the captions and so possibly their line count, which is
// why the whole layout is repeated.
void TFrameTabParametry::ColumnResize(QObject*) {
  LayOutRows();
}

namespace {

// The heights of the rows docked at the top of a container that are shown.
int ShownRowsHeight(const QWidget* container) {
  int height = 0;
  // Looks at direct children only, so a nested group or framed panel counts with its own height
  // and not with that of its rows.
  for (QObject* child : container->children()) {
    const vcl::Control* control = vcl::AsControl(qobject_cast<QWidget*>(child));
    if (control && control->GetAlign() == vcl::Align::Top && control->GetVisible()) height += control->GetHeight();
  }
  return height;
}

}  // namespace

// Fits the containers to the rows that are shown. It works from the current panel heights, so
// LayOutRows has to apply those first, and inner containers are fitted before the outer ones that
// add them up.
void TFrameTabParametry::SizeGroups() {
  // A group's caption takes the room of 1.1 rows above its rows.
  const int caption = static_cast<int>(1.1 * S(kRowHeight));
  // Sets a container's height to its visible top-docked children plus a fixed extra. Unscaled,
  // QZVexoGroupBox3 with four rows of 22 gets 24 + 4 + 88 = 116.
  const auto fit = [&](const char* name, int extra) {
    auto* group = Find<QWidget>(name);
    vcl::AsControl(group)->SetHeight(extra + ShownRowsHeight(group));
  };
  fit("QZVexoGroupBox3", caption + S(4));

  // Switching back to petrol: the framed pair holds its two rows, and the
  // group the first row 2.1 times (room for the caption), the other rows
  // and the framed pair once, the load row when the model has it.
  fit("Panel8", S(kPanel8Height - 2 * kRowHeight));
  // Unscaled and with one-line rows this gives 24.2 + 3 * 22 + 51 = 141.2, cut to 141. A visible
  // load row adds 22, making 163. Panel8 has its final height already from the call above.
  const int h11 = QZVexoPanel11->GetHeight();
  int height =
      static_cast<int>(1.1 * h11 + h11 + QZVexoPanel12->GetHeight() + QZVexoPanel13->GetHeight() + Panel8->GetHeight());
  if (PanelMaxObciazenieNaGazie->GetVisible()) height += PanelMaxObciazenieNaGazie->GetHeight();
  GroupBoxPrzelaczenieNaBenzyne->SetHeight(height);

  // Two or three sensor rows; a row whose caption needs two lines adds
  // what it needs.
  const bool pressure_sensor = PanelPressureSensor->GetVisible();
  // Rows of normal height cancel out: 86 + 66 - 66 = 86. If one of three rows grows from 22 to 34,
  // the result is 86 + 78 - 66 = 98.
  const int sensor_rows = pressure_sensor ? 3 : 2;
  GroupBoxSensors->SetHeight(S(pressure_sensor ? kSensorsHeight : kSensorsHeightWithoutPressure) +
                             ShownRowsHeight(GroupBoxSensors) - sensor_rows * S(kRowHeight));

  // Before QZVexoGroupBox5, which contains this group and adds its height to its own.
  fit("QZVexoGroupBox6", caption + S(4));
  fit("QZVexoGroupBox5", caption + S(4));
  fit("PanelZOpcjamiWtr", S(4));
  for (const char* group : {"QZVexoGroupBox9", "QZVexoGroupBox8", "PanelZubozanie"}) fit(group, caption + S(8));
  fit("PanelEmulacjaSondyLambda", S(8));
}

// Runs the source of the frame first and then the shared controller, which exists as soon as a
// frame has been constructed.
void TFrameTabParametry::Process() {
  QZVirtualVexoSource1->Process();
  GuiFrameParametry()->Process();
}

// Reaches only what is connected to the translator. Tab captions and the hint of CheckBoxZubozanie
// are set again in SetVirtualVexo.
void TFrameTabParametry::SetLanguageFileName(const std::string& file_name) {
  LangTranslator->SetLanguageFileName(file_name);
}

// Paints one tab: background, then the caption centred in the colour of its page. The active tab
// is drawn like the others.
void TFrameTabParametry::PageControl1DrawTab(QObject* control, vcl::Canvas& canvas, int tab_index, const QRect& rect,
                                             bool active) {
  (void)active;
  auto* pages = dynamic_cast<vcl::PageControl*>(vcl::AsControl(qobject_cast<QWidget*>(control)));
  // A sender that is not a page control is ignored and nothing is painted.
  if (!pages) return;
  canvas.FillRect(rect);
  vcl::TabSheet* page = pages->GetPage(tab_index);
  // The colour follows the page and not the index, so it stays with its tab if the order changes.
  // For a page other than these three the canvas keeps its current colour.
  if (page == TabParametrySamochodu) canvas.SetFontColor(kTabFontColors[0]);
  if (page == TabUstSterownikaGazu) canvas.SetFontColor(kTabFontColors[1]);
  if (page == TabZaawansowane) canvas.SetFontColor(kTabFontColors[2]);
  // Without a page at this index the caption is empty and only the background shows.
  const QString caption = page ? page->GetCaption() : QString();
  // A caption 80 wide in a tab 120 wide starts 20 from the tab's left edge; the vertical position
  // is found in the same way.
  const int x = rect.left() + (rect.width() - canvas.TextWidth(caption)) / 2;
  const int y = rect.top() + (rect.height() - canvas.TextHeight(caption)) / 2;
  canvas.TextRect(rect, x, y, caption);
}
