/*
 * Shows how long the engine has run on petrol and on gas, with a grid and identity labels below.
 * The constructor builds the controls and lends the ones it does not drive itself to gui_;
 * SetVirtualVexo then gives the model to the source, to this window and to gui_, and each Process
 * refreshes the three in that order. Labels tied to a parameter go through QZVirtualVexoSource1,
 * while the percentages are worked out here from the two working-time parameters.
 */
#include "ui/controller/FormInfoOSter.h"

#include <cmath>

#include "app/KontrolerAplikacji.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/controller/FormUstawCzas.h"
#include "ui/controller/GuiInfoOSter.h"
#include "ui/controller/GuiUstawCzas.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Label.h"

// The first window built takes this pointer and its own destructor clears it; a second window
// alive beside it leaves it alone.
TFormInfoOSter* FormInfoOSter = nullptr;

namespace {

// Both working times are read by index: 3, 2 and 1 feed the hours, minutes and seconds labels, and
// index 0 is the figure the percentage split compares.
constexpr int kParPetrolTime = 600;  // "Par_Sterownik_CzasPracyBenzyna - format HHMMSS"
constexpr int kParGasTime = 601;     // "Par_Sterownik_CzasPracyGaz - format HHMMSS"

// The working-time rows: caption, then hours, minutes and seconds each
// followed by its unit, then the percentage or the button.
constexpr int kGroupLeft = 8;
// Leaves kGroupLeft free on both sides: 600 - 16 = 584, starting at 8 and ending at 592.
constexpr int kGroupWidth = TFormInfoOSter::kClientWidth - 16;
constexpr int kRowTop = 24;
constexpr int kRowStep = 26;
constexpr int kRowHeight = 18;
constexpr int kCaptionLeft = 10;
constexpr int kCaptionWidth = 250;
constexpr int kHoursLeft = 262;
constexpr int kHoursWidth = 70;
constexpr int kSmallWidth = 28;
constexpr int kUnitWidth = 16;
// The last unit of a row ends at 448, so this column starts 30 pixels after it; its 90-pixel
// controls end at 568, inside the group's 584.
constexpr int kEndLeft = 478;

// The group box ends at 6 + 24 + 5 * 26 + 8 = 168, so the grid starts 8 pixels below it; a sixth
// row would need this moved.
constexpr int kGridTop = 176;
constexpr int kGridDesignRowHeight = 22;

// Null when the program has no application controller, so the window can also be built without
// one.
TNotifyEventList* ApplicationConnected() {
  TKontrolerAplikacji* application = GetKontrolerAplikacji();
  return application ? &application->EventsConnected : nullptr;
}

}  // namespace

TFormInfoOSter::TFormInfoOSter(QWidget* owner) : TFormInfoOSter(owner, ApplicationConnected()) {}

TFormInfoOSter::TFormInfoOSter(QWidget* owner, TNotifyEventList* connected)
    : vcl::Form(owner), gui_(std::make_unique<TGuiInfoOSter>(connected)) {
  setObjectName("FormInfoOSter");
  setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
  SetPosition(vcl::FormPosition::ScreenCenter);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);

  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  GroupBoxCzasPracy = new vcl::GroupBox(this);
  GroupBoxCzasPracy->setObjectName("GroupBoxCzasPracy");
  GroupBoxCzasPracy->SetBounds(kGroupLeft, 6, kGroupWidth, kRowTop + 5 * kRowStep + 8);
  QWidget* group = GroupBoxCzasPracy;

  // A label whose text comes from the translator by key. Source and translator belong to this
  // form, and the label gets their addresses.
  auto translated = [this](QWidget* parent, const char* key, int left, int top, int width) {
    auto* label = new TQZVexoLabel(parent);
    label->SetAutoSize(false);
    label->SetBounds(left, top, width, kRowHeight);
    label->SetVirtualVexoSource(QZVirtualVexoSource1);
    label->SetLang(&LangTranslator);
    label->SetCaptionTranslate(key);
    return label;
  };
  // A label tied to no parameter: its text changes only when code sets it, here through gui_ or
  // ShowPercentSplit.
  auto plain = [](QWidget* parent, const char* name, int left, int top, int width, vcl::TColor colour) {
    auto* label = new vcl::Label(parent);
    label->setObjectName(name);
    label->SetAutoSize(false);
    label->SetBounds(left, top, width, kRowHeight);
    label->SetAlignment(vcl::TextAlign::Right);
    label->SetFontColor(colour);
    return label;
  };
  // A label that shows one element of a scalar parameter. The format has sections for positive,
  // negative and zero values, none with decimals, so 7 shows as "7".
  auto bound = [this](QWidget* parent, int number, int index, int left, int top, int width, vcl::TColor colour) {
    auto* label = new TQZVexoLabelValue(parent);
    label->SetAutoSize(false);
    label->SetBounds(left, top, width, kRowHeight);
    label->SetAlignment(vcl::TextAlign::Right);
    label->SetFontColor(colour);
    label->SetFloatFormat("0;-0;0");
    label->SetParameterNumber(number);
    label->SetParameterScalarIndex(index);
    label->SetVirtualVexoSource(QZVirtualVexoSource1);
    label->SetLang(&LangTranslator);
    return label;
  };
  // One row: its caption and the three places of hours, minutes and
  // seconds, each followed by its unit.
  struct Places {
    int hours, minutes, seconds;
  };
  // Works out to 262, 352 and 400. The hours end at 332 and their unit fills 336 to 352, exactly
  // where the minutes begin; the same holds between minutes and seconds.
  constexpr Places kPlaces{kHoursLeft, kHoursLeft + kHoursWidth + kUnitWidth + 4,
                           kHoursLeft + kHoursWidth + kSmallWidth + 2 * kUnitWidth + 8};
  // Returns the row's top so that the caller can put its values on the same line; row 4 gives 24 +
  // 4 * 26 = 128.
  auto row = [&](int index, const char* key, vcl::TColor colour) {
    const int top = kRowTop + index * kRowStep;
    translated(group, key, kCaptionLeft, top, kCaptionWidth)->SetFontColor(colour);
    translated(group, "1117", kPlaces.hours + kHoursWidth + 4, top, kUnitWidth)->SetFontColor(colour);
    translated(group, "1118", kPlaces.minutes + kSmallWidth + 4, top, kUnitWidth)->SetFontColor(colour);
    translated(group, "1119", kPlaces.seconds + kSmallWidth + 4, top, kUnitWidth)->SetFontColor(colour);
    return top;
  };

  int top = row(0, "1111", vcl::clBlue);
  LabelCzasBenzCalkH = bound(group, kParPetrolTime, 3, kPlaces.hours, top, kHoursWidth, vcl::clBlue);
  LabelCzasBenzCalkM = bound(group, kParPetrolTime, 2, kPlaces.minutes, top, kSmallWidth, vcl::clBlue);
  LabelCzasBenzCalkS = bound(group, kParPetrolTime, 1, kPlaces.seconds, top, kSmallWidth, vcl::clBlue);
  LabelPercentTimeBenz = plain(group, "LabelPercentTimeBenz", kEndLeft, top, 90, vcl::clBlue);
  // Both percentages start at 100 and keep that text until ShowPercentSplit first gets two
  // parameters with a change.
  LabelPercentTimeBenz->SetCaption("100[%]");

  top = row(1, "1112", vcl::clBlue);
  LabelCzasBenzH = plain(group, "LabelCzasBenzH", kPlaces.hours, top, kHoursWidth, vcl::clBlue);
  LabelCzasBenzM = plain(group, "LabelCzasBenzM", kPlaces.minutes, top, kSmallWidth, vcl::clBlue);
  LabelCzasBenzS = plain(group, "LabelCzasBenzS", kPlaces.seconds, top, kSmallWidth, vcl::clBlue);

  top = row(2, "1113", vcl::clGreen);
  LabelCzasGazCalkH = bound(group, kParGasTime, 3, kPlaces.hours, top, kHoursWidth, vcl::clGreen);
  LabelCzasGazCalkM = bound(group, kParGasTime, 2, kPlaces.minutes, top, kSmallWidth, vcl::clGreen);
  LabelCzasGazCalkS = bound(group, kParGasTime, 1, kPlaces.seconds, top, kSmallWidth, vcl::clGreen);
  LabelPercentTimeGaz = plain(group, "LabelPercentTimeGaz", kEndLeft, top, 90, vcl::clGreen);
  LabelPercentTimeGaz->SetCaption("100[%]");

  top = row(3, "1114", vcl::clGreen);
  LabelCzasGazH = plain(group, "LabelCzasGazH", kPlaces.hours, top, kHoursWidth, vcl::clGreen);
  LabelCzasGazM = plain(group, "LabelCzasGazM", kPlaces.minutes, top, kSmallWidth, vcl::clGreen);
  LabelCzasGazS = plain(group, "LabelCzasGazS", kPlaces.seconds, top, kSmallWidth, vcl::clGreen);

  top = row(4, "1115", vcl::clFuchsia);
  LabelCzasPrzegladuH = plain(group, "LabelCzasPrzegladuH", kPlaces.hours, top, kHoursWidth, vcl::clFuchsia);
  LabelCzasPrzegladuM = plain(group, "LabelCzasPrzegladuM", kPlaces.minutes, top, kSmallWidth, vcl::clFuchsia);
  LabelCzasPrzegladuS = plain(group, "LabelCzasPrzegladuS", kPlaces.seconds, top, kSmallWidth, vcl::clFuchsia);
  ButtonUstaw = new TQZVexoBitBtn(group);
  ButtonUstaw->setObjectName("ButtonUstaw");
  ButtonUstaw->SetBounds(kEndLeft, top - 4, 90, 26);
  // A click has nothing to send: it only opens the service-interval dialog through
  // ButtonUstawClick.
  ButtonUstaw->SetSendCommandOnClick(false);
  ButtonUstaw->SetVirtualVexoSource(QZVirtualVexoSource1);
  ButtonUstaw->SetLang(&LangTranslator);
  ButtonUstaw->SetCaptionTranslate("1116");
  ButtonUstaw->SetOnClick(vcl::NotifyEvent(this, &TFormInfoOSter::ButtonUstawClick));

  StringGrid1 = new vcl::StringGrid(this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->SetColCount(TGuiInfoOSter::kGridCols);
  StringGrid1->SetRowCount(TGuiInfoOSter::kGridRows);
  StringGrid1->SetFixedCols(0);
  StringGrid1->SetFixedRows(1);
  StringGrid1->SetDefaultRowHeight(kGridDesignRowHeight);
  vcl::GridOptions options;
  options.vert_line = false;
  options.fixed_vert_line = false;
  StringGrid1->SetOptions(options);
  StringGrid1->SetScrollBars(vcl::ScrollBars::None);
  // One pixel of grid line is counted per row and 4 for the frame. With scroll bars off, a row
  // beyond this height could not be reached, so the height has to follow the row count.
  StringGrid1->SetBounds(kGroupLeft, kGridTop, kGroupWidth, TGuiInfoOSter::kGridRows * (kGridDesignRowHeight + 1) + 4);

  // Placed from the grid's real height, so the labels move with the row count. They end 224 pixels
  // plus that height from the top, which fits the 470-pixel window up to ten rows (234 + 224 =
  // 458).
  const int identityTop = kGridTop + StringGrid1->GetHeight() + 10;
  LabelNumerSeryjny = translated(this, "1130", kGroupLeft, identityTop, 200);
  LabelNumerSeryjnySter = new vcl::Label(this);
  LabelNumerSeryjnySter->setObjectName("LabelNumerSeryjnySter");
  LabelNumerSeryjnySter->SetAutoSize(false);
  LabelNumerSeryjnySter->SetBounds(kGroupLeft, identityTop + kRowHeight + 2, 280, kRowHeight);
  LabelNumerSeryjnySter->SetFontColor(vcl::clNavy);
  LabelKod = translated(this, "1131", kClientWidth / 2 + 20, identityTop, 200);
  LabelKodKomputera = new vcl::Label(this);
  LabelKodKomputera->setObjectName("LabelKodKomputera");
  LabelKodKomputera->SetAutoSize(false);
  LabelKodKomputera->SetBounds(kClientWidth / 2 + 20, identityTop + kRowHeight + 2, 200, kRowHeight);
  LabelKodKomputera->SetFontColor(vcl::clGreen);
  // The font is taken as a copy, made bold and set back, which keeps its other properties.
  for (vcl::Label* label : {LabelNumerSeryjnySter, LabelKodKomputera}) {
    vcl::Font font = label->GetFont();
    font.SetBold(true);
    label->SetFont(font);
  }

  // gui_ gets its controls here, before SetVirtualVexo can hand it a model. The widgets stay owned
  // by their Qt parents.
  TGuiInfoOSter& gui = *gui_;
  gui.SetForm(this);
  gui.SetPetrolTimeLabels(LabelCzasBenzH, LabelCzasBenzM, LabelCzasBenzS);
  gui.SetGasTimeLabels(LabelCzasGazH, LabelCzasGazM, LabelCzasGazS);
  gui.SetServiceTimeLabels(LabelCzasPrzegladuH, LabelCzasPrzegladuM, LabelCzasPrzegladuS);
  gui.SetGrid(StringGrid1);
  gui.SetIdentityLabels(LabelNumerSeryjnySter, LabelKodKomputera);
  if (!FormInfoOSter) FormInfoOSter = this;
}

// Defined here, where TGuiInfoOSter is a complete type, because gui_ must be able to delete it.
TFormInfoOSter::~TFormInfoOSter() {
  if (FormInfoOSter == this) FormInfoOSter = nullptr;
}

// May be called with a null model. The source takes the raw pointer, so it is read before the
// shared pointer is moved into gui_ on the last line.
void TFormInfoOSter::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  QZVirtualVexoSource1->SetVirtualVexo(model.get());
  QZVirtualVexoSource1->Initialize();
  // Cleared first, so that no pointer into the previous model remains when the new one is null.
  petrol_time_ = gas_time_ = nullptr;
  if (model) {
    model->GetScalarParam(kParPetrolTime, petrol_time_);
    model->GetScalarParam(kParGasTime, gas_time_);
  }
  // The window's and the group's captions are not bound to the source, so they are translated by
  // hand on each call.
  SetCaption(vexo::ToQString(LangTranslator.Translate("1100")));
  GroupBoxCzasPracy->SetCaption(vexo::ToQString(LangTranslator.Translate("1110")));
  gui_->SetVirtualVexo(std::move(model));
}

void TFormInfoOSter::Process() {
  QZVirtualVexoSource1->Process();
  gui_->Process();
  ShowPercentSplit();
}

// Shares 100 between petrol and gas so that the two always add up to 100. Totals of 1 and 3 give
// 25 and 75; without both parameters, or with neither changed, the captions stay as they are.
void TFormInfoOSter::ShowPercentSplit() {
  if (!petrol_time_ || !gas_time_) return;
  if (!petrol_time_->IsChanged() && !gas_time_->IsChanged()) return;
  const double a = petrol_time_->GetValue(0);
  const double b = gas_time_->GetValue(0);
  // Rounds half up. The test for a zero sum avoids 0 / 0, whose result could not be converted to
  // an integer; two zero totals show 0 and 100.
  long long petrol = a + b == 0 ? 0 : static_cast<long long>(std::floor(a / (a + b) * 100 + 0.5));
  long long gas = 100 - petrol;
  // A fuel that has been used at all never shows 0: totals of 1 and 999 round to 0 and 100 and are
  // shown as 1 and 99.
  if (petrol == 0 && a > 0) {
    petrol = 1;
    --gas;
  }
  // The same for gas: 999 and 1 become 99 and 1. Both corrections cannot apply at once, since a
  // petrol share of 0 leaves gas at 99 or more.
  if (gas == 0 && b > 0) {
    gas = 1;
    --petrol;
  }
  LabelPercentTimeBenz->SetCaption(QString::number(petrol) + "[%]");
  LabelPercentTimeGaz->SetCaption(QString::number(gas) + "[%]");
}

// Does nothing while no service-interval dialog exists.
void TFormInfoOSter::ButtonUstawClick(QObject*) {
  if (FormUstawCzas) FormUstawCzas->GetGui().ShowDialog();
}
