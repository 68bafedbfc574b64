/*
 * Builds a table of petrol and gas injection times, one row per cylinder, and keeps it bound to
 * the live or the played-back model. The frame has its own value source but no controller of its
 * own: it hands its labels and check boxes to the one the indicators frame created, which must
 * therefore exist first. SetVirtualVexo binds a model and subscribes to the oscilloscope's start
 * and stop. Those handlers rebind at once, and during a playback each change of position calls
 * Process.
 */
#include "ui/indicators/FrameWskaznikiCzasuWtr.h"

#include <stdexcept>

#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/indicators/GuiWskazniki.h"
#include "ui/indicators/IndicatorFont.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Panel.h"

// Held by the first frame built while it is null, until that frame is destroyed.
TFrameWskaznikiCzasuWtr* FrameWskaznikiCzasuWtr = nullptr;

namespace {

// The rows' texts fill their 16-pixel rows.
constexpr int kTimeRowFont = 13;

// Row n, counted from 0, shows 1001 + n for petrol and 1021 + n for gas, so the eighth row reads
// 1008 and 1028.
constexpr int kParCzasWtrBenz1 = 1001;  // "Par_Wtrysk_CzasWtrBenz1", then 2..8
constexpr int kParCzasWtrGazu1 = 1021;  // "Par_Wtrysk_CzasWtrGazu1", then 2..8
constexpr const char* kFormat = "0.0;-0.0;0.0";
constexpr int kTimeRowWidth = 161;
constexpr int kTimeRowHeight = 16;
constexpr int kHeaderHeight = 14;
// The header row starts here and is 14 high, so the cylinders' rows begin at 13 + 14 = 27.
constexpr int kCaptionTop = 13;
// The hints of the petrol and of the gas column: title, row captions and
// values.
constexpr const char* kKeyPetrolTimeHint = "611_H1";
constexpr const char* kKeyGasTimeHint = "612_H1";

// The cylinders' caption keys, written out whole so that every key the
// screen asks for can be found in the sources.
constexpr const char* kPetrolCaptionKeys[] = {"611_V1", "611_V2", "611_V3", "611_V4",
                                              "611_V5", "611_V6", "611_V7", "611_V8"};
// Both key tables are indexed by the cylinder loop, so kCylinders must not exceed their eight
// entries.
constexpr const char* kGasCaptionKeys[] = {"612_V1", "612_V2", "612_V3", "612_V4",
                                           "612_V5", "612_V6", "612_V7", "612_V8"};

}  // namespace

TFrameWskaznikiCzasuWtr::TFrameWskaznikiCzasuWtr(QWidget* owner, vexo::params::DesignScale S) : vcl::Frame(owner) {
  setObjectName("FrameWskaznikiCzasuWtr");
  SetBounds(0, 0, S(kDesignWidth), S(kDesignHeight));
  SetAlign(vcl::Align::Client);
  SetFont(vexo::indicators::IndicatorFont(this, S(11), false));
  // The end of the constructor dereferences this controller, so its absence is reported before any
  // child control is made.
  if (!GuiWskazniki()) throw std::logic_error("The injection-time frame needs the indicators frame first");

  // Separate from the indicators frame's source, so this frame has to be bound and processed on
  // its own.
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  GroupBoxPanelWtr = new TQZVexoGroupBox(this);
  GroupBoxPanelWtr->setObjectName("GroupBoxPanelWtr");
  GroupBoxPanelWtr->SetBounds(0, 0, S(kDesignWidth), S(kDesignHeight));
  GroupBoxPanelWtr->SetAlign(vcl::Align::Client);
  GroupBoxPanelWtr->SetFont(vexo::indicators::IndicatorFont(GroupBoxPanelWtr, S(11), true));
  GroupBoxPanelWtr->SetVirtualVexoSource(QZVirtualVexoSource1);
  GroupBoxPanelWtr->SetLang(&LangTranslator);
  GroupBoxPanelWtr->SetCaptionTranslate("610");

  PanelNapisy = new vcl::Panel(GroupBoxPanelWtr);
  PanelNapisy->setObjectName("PanelNapisy");
  PanelNapisy->SetBounds(0, S(kCaptionTop), S(kTimeRowWidth), S(kHeaderHeight));
  PanelNapisy->SetBevelOuter(vcl::BevelCut::None);
  // Makes one column title. The petrol title covers 3 to 81 and the gas title 85 to 160, within
  // the row width of 161.
  const auto header = [&](const char* name, const char* key, const char* hint, vcl::TColor colour, int left,
                          int width) {
    auto* label = new TQZVexoLabel(PanelNapisy);
    label->setObjectName(name);
    label->SetAutoSize(false);
    label->SetBounds(S(left), 0, S(width), S(kHeaderHeight));
    label->SetAlignment(vcl::TextAlign::Center);
    label->SetFont(vexo::indicators::IndicatorFont(label, S(11), true));
    label->SetFontColor(colour);
    label->SetCursor(vcl::Cursor::HandPoint);
    label->SetShowHint(true);
    label->SetVirtualVexoSource(QZVirtualVexoSource1);
    label->SetLang(&LangTranslator);
    label->SetCaptionTranslate(key);
    label->SetHintTranslate(hint);
    return label;
  };
  LabelB0 = header("LabelB0", "611_V0", kKeyPetrolTimeHint, vcl::clBlue, 3, 78);
  LabelG0 = header("LabelG0", "612_V0", kKeyGasTimeHint, vcl::clGreen, 85, 75);

  PanelCzasWtr = new vcl::Panel(GroupBoxPanelWtr);
  PanelCzasWtr->setObjectName("PanelCzasWtr");
  PanelCzasWtr->SetBounds(0, S(kCaptionTop + kHeaderHeight), S(kTimeRowWidth), S(kCylinders * kTimeRowHeight));
  PanelCzasWtr->SetBevelOuter(vcl::BevelCut::None);

  // Makes a cylinder's caption, right-aligned so that it ends next to its check box.
  const auto caption = [&](vcl::Panel* row, const QString& name, const std::string& key, const char* hint,
                           vcl::TColor colour, int left, int width) {
    auto* label = new TQZVexoLabel(row);
    label->setObjectName(name);
    label->SetAutoSize(false);
    label->SetBounds(S(left), 0, S(width), S(kTimeRowHeight));
    label->SetAlignment(vcl::TextAlign::Right);
    label->SetLayout(vcl::TextLayout::Center);
    label->SetFont(vexo::indicators::IndicatorFont(label, S(kTimeRowFont), true));
    label->SetFontColor(colour);
    label->SetCursor(vcl::Cursor::HandPoint);
    label->SetShowHint(true);
    label->SetVirtualVexoSource(QZVirtualVexoSource1);
    label->SetLang(&LangTranslator);
    label->SetCaptionTranslate(key);
    label->SetHintTranslate(hint);
    return label;
  };
  // Only a `master` box may take the grayed third state; the loop below passes true for the first
  // cylinder of each column.
  const auto check = [&](vcl::Panel* row, const QString& name, const char* hint, int left, bool master) {
    auto* box = new TQZVexoCheckBox(row);
    box->setObjectName(name);
    box->SetBounds(S(left), S(2), S(13), S(13));
    box->SetTabStop(false);
    box->SetShowHint(true);
    box->SetLang(&LangTranslator);
    box->SetHintTranslate(hint);
    box->SetAllowGrayed(master);
    box->SetChecked(true);
    return box;
  };
  // Makes a value label bound to one parameter. Its hint is switched on here, but the text is
  // filled in by SetVirtualVexo.
  const auto value = [&](vcl::Panel* row, const QString& name, int parameter, int left) {
    auto* label = new TQZVexoLabelValue(row);
    label->setObjectName(name);
    label->SetAutoSize(false);
    label->SetBounds(S(left), 0, S(35), S(kTimeRowHeight));
    label->SetAlignment(vcl::TextAlign::Right);
    label->SetLayout(vcl::TextLayout::Center);
    label->SetFont(vexo::indicators::IndicatorFont(label, S(kTimeRowFont), true));
    label->SetFontColor(vcl::clNavy);
    label->SetShowHint(true);
    label->SetVirtualVexoSource(QZVirtualVexoSource1);
    label->SetLang(&LangTranslator);
    label->SetFloatFormat(kFormat);
    label->SetParameterNumber(parameter);
    return label;
  };
  // Each row holds two triples of caption, box and value, in design units: petrol at 4 to 24, 25
  // to 38 and 40 to 75, gas at 80 to 104, 105 to 118 and 120 to 155. Changing a width means
  // checking the left edge of its neighbour.
  for (int n = 0; n < kCylinders; ++n) {
    auto* row = new vcl::Panel(PanelCzasWtr);
    row->setObjectName(QStringLiteral("QZVexoPanelCzasWtr%1").arg(n + 1));
    row->SetBounds(0, S(n * kTimeRowHeight), S(kTimeRowWidth), S(kTimeRowHeight));
    row->SetBevelOuter(vcl::BevelCut::None);
    LabelB[n] = caption(row, QStringLiteral("LabelB%1").arg(n + 1), kPetrolCaptionKeys[n], kKeyPetrolTimeHint,
                        vcl::clBlue, 4, 20);
    CheckBoxBenz[n] = check(row, QStringLiteral("CheckBoxBenz%1").arg(n + 1), "611_H2", 25, n == 0);
    LabelValueBenz[n] = value(row, QStringLiteral("LabelValueBenz%1").arg(n + 1), kParCzasWtrBenz1 + n, 40);
    LabelG[n] =
        caption(row, QStringLiteral("LabelG%1").arg(n + 1), kGasCaptionKeys[n], kKeyGasTimeHint, vcl::clGreen, 80, 24);
    CheckBoxGaz[n] = check(row, QStringLiteral("CheckBoxGaz%1").arg(n + 1), "612_H2", 105, n == 0);
    LabelValueGaz[n] = value(row, QStringLiteral("LabelValueGaz%1").arg(n + 1), kParCzasWtrGazu1 + n, 120);
    QZVexoPanelCzasWtr[n] = row;
  }

  TGuiWskazniki& gui = *GuiWskazniki();
  // The controller gets the addresses of the member slots, not the check boxes themselves, so
  // these addresses are good only while this frame exists.
  std::array<TQZVexoCheckBox**, kCylinders> benzyna{};
  std::array<TQZVexoCheckBox**, kCylinders> gaz{};
  for (int n = 0; n < kCylinders; ++n) {
    benzyna[n] = &CheckBoxBenz[n];
    gaz[n] = &CheckBoxGaz[n];
  }
  gui.SetCheckBoxyCzasuWtr(benzyna, gaz);
  // The titles and captions are handed over after the loop, once the arrays are filled.
  gui.LabelB0 = LabelB0;
  gui.LabelG0 = LabelG0;
  gui.LabelB = LabelB;
  gui.LabelG = LabelG;
  following_playback_ = 0;
  if (!FrameWskaznikiCzasuWtr) FrameWskaznikiCzasuWtr = this;
}

TFrameWskaznikiCzasuWtr::~TFrameWskaznikiCzasuWtr() {
  if (FrameWskaznikiCzasuWtr == this) FrameWskaznikiCzasuWtr = nullptr;
  // Takes back the handlers bound to this object before it goes.
  Unsubscribe();
}

// Also removes Process, which is registered only during a playback, so that a frame destroyed or
// given another oscilloscope in mid-playback leaves no handler behind.
void TFrameWskaznikiCzasuWtr::Unsubscribe() {
  if (!oscyloskop_) return;
  oscyloskop_->EventsStartOdtwarzania.RemoveSimpleEvent(
      TSimpleEvent(this, &TFrameWskaznikiCzasuWtr::OnPlaybackStarted));
  oscyloskop_->EventsStopOdtwarzania.RemoveSimpleEvent(TSimpleEvent(this, &TFrameWskaznikiCzasuWtr::OnPlaybackEnded));
  oscyloskop_->EventsZmianaPozycji.RemoveSimpleEvent(TSimpleEvent(this, &TFrameWskaznikiCzasuWtr::Process));
}

void TFrameWskaznikiCzasuWtr::SetOscyloskop(TGuiOscyloskop* oscyloskop,
                                            std::function<boost::shared_ptr<TAVirtualVexo>()> current_model) {
  // The handlers sit on the old oscilloscope, so this has to precede the assignment. The next
  // SetVirtualVexo subscribes to the new one.
  Unsubscribe();
  oscyloskop_ = oscyloskop;
  current_model_ = std::move(current_model);
}

void TFrameWskaznikiCzasuWtr::Subscribe() {
  if (!oscyloskop_) return;
  oscyloskop_->EventsStartOdtwarzania.AddSimpleEvent(TSimpleEvent(this, &TFrameWskaznikiCzasuWtr::OnPlaybackStarted));
  oscyloskop_->EventsStopOdtwarzania.AddSimpleEvent(TSimpleEvent(this, &TFrameWskaznikiCzasuWtr::OnPlaybackEnded));
}

void TFrameWskaznikiCzasuWtr::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  Subscribe();
  // During a playback the played model stays bound, but the hints are still renewed and the source
  // is still initialized below.
  if (!following_playback_) QZVirtualVexoSource1->SetVirtualVexo(model.get());
  // Looked up at each call, not once in the constructor, and the same text goes to all the values
  // of a column.
  const QString benzyna = QString::fromStdString(TranslateKey(kKeyPetrolTimeHint));
  const QString gaz = QString::fromStdString(TranslateKey(kKeyGasTimeHint));
  for (int n = 0; n < kCylinders; ++n) {
    LabelValueBenz[n]->SetHint(benzyna);
    LabelValueGaz[n]->SetHint(gaz);
  }
  QZVirtualVexoSource1->Initialize();
}

void TFrameWskaznikiCzasuWtr::Process() {
  QZVirtualVexoSource1->Process();
}

// Switches within the event itself, where the indicators frame waits for its next Process. The
// flag is set last, because SetVirtualVexo binds nothing once it is set.
void TFrameWskaznikiCzasuWtr::OnPlaybackStarted() {
  if (!oscyloskop_) return;
  SetVirtualVexo(oscyloskop_->GetVirtualVexoOdtwarzania());
  oscyloskop_->EventsZmianaPozycji.AddSimpleEvent(TSimpleEvent(this, &TFrameWskaznikiCzasuWtr::Process));
  following_playback_ = 1;
}

// The flag is cleared first so that SetVirtualVexo binds again. Without a current_model_ function
// the source gets a null model.
void TFrameWskaznikiCzasuWtr::OnPlaybackEnded() {
  following_playback_ = 0;
  SetVirtualVexo(current_model_ ? current_model_() : boost::shared_ptr<TAVirtualVexo>());
  // Live operation is not driven by the playback position, so Process is taken off that event.
  if (oscyloskop_)
    oscyloskop_->EventsZmianaPozycji.RemoveSimpleEvent(TSimpleEvent(this, &TFrameWskaznikiCzasuWtr::Process));
}
