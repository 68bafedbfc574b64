/*
 * Builds the autocalibration page and hands its controls to the calibration controller, which does
 * the work. The constructor lays out the controls, makes a new TGuiAutoKalibracja and puts it in
 * the program-wide pointer, replacing the one before. SetVirtualVexo then connects the controller
 * to the labels, buttons, option box and model, and Process passes each call on to it. The
 * controller keeps plain pointers to the frame's controls and translator, so the destructor lets
 * go of it before they are destroyed.
 */
#include "ui/autocalibration/FrameAutoKalibracja.h"

#include "core/foundation/LibLinia.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "core/link/AVirtualVexo.h"
#include "ui/autocalibration/GuiAutoKalibracja.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/ProgressBar.h"

namespace {

// Design units, scaled by S where used. The rows fill the page height exactly: 4 + 24 + 6 + 18 +
// 43 + 45 = 140, which is kDesignHeight, so a change to one row has to be made up in another or in
// the page height.
constexpr int kTopSpacer = 4;
constexpr int kInfoHeight = 24;
constexpr int kMiddleSpacer = 6;
constexpr int kProgressHeight = 18;
constexpr int kStatusHeight = 43;
constexpr int kCalibrationBottomHeight = 45;
constexpr int kCalibrationButtonWidth = 130;
constexpr int kGap = 4;
constexpr int kLineFontPixels = 19;
constexpr int kButtonFontPixels = 16;

}  // namespace

// The pointer is returned by reference so that the frame can replace or clear it. It is empty
// until a frame has been constructed.
boost::shared_ptr<TGuiAutoKalibracja>& GuiAutoKalibracja() {
  static boost::shared_ptr<TGuiAutoKalibracja> gui;
  return gui;
}

TFrameAutoKalibracja::TFrameAutoKalibracja(QWidget* owner, vexo::params::DesignScale scale)
    : vcl::Frame(owner), S(scale) {
  setObjectName("FrameAutoKalibracja");
  SetAlign(vcl::Align::Client);
  SetBounds(0, 0, S(kDesignWidth), S(kDesignHeight));
  LangTranslator = new TQZVexoLangTranslator();
  QZVirtualVexoSource1 = new TQZVirtualVexoSource(this);

  // The size must already be scaled by the caller. It sets only the dimension that the alignment
  // leaves free, and a Client panel ignores it, which is why Panel2 passes 0.
  const auto make_panel = [](QWidget* parent, const char* name, vcl::Align align, int size) {
    auto* panel = new vcl::Panel(parent);
    panel->setObjectName(name);
    panel->SetBevelOuter(vcl::BevelCut::None);
    if (align == vcl::Align::Top || align == vcl::Align::Bottom) panel->SetHeight(size);
    if (align == vcl::Align::Left || align == vcl::Align::Right) panel->SetWidth(size);
    panel->SetAlign(align);
    return panel;
  };
  // Unlike make_panel, this takes an unscaled height. The label is opaque so that the background
  // colours set by the controller can be seen.
  const auto make_line = [this](QWidget* parent, const char* name, int height) {
    auto* label = new vcl::Label(parent);
    label->setObjectName(name);
    label->SetAutoSize(false);
    label->SetTransparent(false);
    label->SetAlignment(vcl::TextAlign::Center);
    label->SetLayout(vcl::TextLayout::Center);
    label->SetFont(vcl::BoldFont(S(kLineFontPixels), vcl::clBlack));
    label->SetHeight(S(height));
    label->SetAlign(vcl::Align::Top);
    return label;
  };
  const auto make_button = [this](QWidget* parent, const char* name, const char* key, const char* hint,
                                  vcl::TColor color) {
    auto* button = new TQZVexoBitBtn(parent);
    button->setObjectName(name);
    button->SetFont(vcl::BoldFont(S(kButtonFontPixels), color));
    button->SetVirtualVexoSource(QZVirtualVexoSource1);
    button->SetLang(LangTranslator);
    button->SetSendCommandOnClick(false);
    button->SetCaptionTranslate(key);
    button->SetHintTranslate(hint);
    button->SetShowHint(true);
    return button;
  };

  // Along the bottom: the option on the left, START and STOP on the right.
  PanelDolny = make_panel(this, "PanelDolny", vcl::Align::Bottom, S(kCalibrationBottomHeight));
  // Room for gap, START, gap, STOP, gap: 2 * 130 + 3 * 4 = 272. STOP begins at 2 * 4 + 130 = 138
  // and ends at 268, which leaves the last gap of 4.
  PanelPrzyciski =
      make_panel(PanelDolny, "PanelPrzyciski", vcl::Align::Right, S(2 * kCalibrationButtonWidth + 3 * kGap));
  ButtonStart = make_button(PanelPrzyciski, "ButtonStart", "202", "202_H", vcl::clGreen);
  ButtonStart->SetBounds(S(kGap), S(kGap), S(kCalibrationButtonWidth), S(kCalibrationBottomHeight - 2 * kGap));
  ButtonStop = make_button(PanelPrzyciski, "ButtonStop", "203", "203_H", vcl::clRed);
  ButtonStop->SetBounds(S(2 * kGap + kCalibrationButtonWidth), S(kGap), S(kCalibrationButtonWidth),
                        S(kCalibrationBottomHeight - 2 * kGap));

  PanelOpcji = new vcl::Panel(PanelDolny);
  PanelOpcji->setObjectName("PanelOpcji");
  PanelOpcji->SetBevelInner(vcl::BevelCut::Raised);
  PanelOpcji->SetBevelOuter(vcl::BevelCut::Lowered);
  PanelOpcji->SetAlign(vcl::Align::Client);
  // What the button panel leaves of the page width: 603 - 260 - 12 = 331. The label below runs
  // from 34 for 331 - 40 = 291, so it ends 6 short of the panel's edge.
  const int options_width = kDesignWidth - 2 * kCalibrationButtonWidth - 3 * kGap;
  CheckBoxWszystkieWtrJedn = new TQZVexoCheckBox(PanelOpcji);
  CheckBoxWszystkieWtrJedn->setObjectName("CheckBoxWszystkieWtrJedn");
  CheckBoxWszystkieWtrJedn->SetVirtualVexoSource(QZVirtualVexoSource1);
  CheckBoxWszystkieWtrJedn->SetLang(LangTranslator);
  CheckBoxWszystkieWtrJedn->SetOnValue(1);
  CheckBoxWszystkieWtrJedn->SetBounds(S(10), S((kCalibrationBottomHeight - 18) / 2), S(20), S(18));
  QZVexoLabel1 = new TQZVexoLabel(PanelOpcji);
  QZVexoLabel1->setObjectName("QZVexoLabel1");
  QZVexoLabel1->SetFont(vcl::BoldFont(S(13), vcl::clNavy));
  QZVexoLabel1->SetAutoSize(false);
  QZVexoLabel1->SetWordWrap(true);
  QZVexoLabel1->SetLayout(vcl::TextLayout::Center);
  QZVexoLabel1->SetBounds(S(34), S(3), S(options_width - 40), S(kCalibrationBottomHeight - 6));
  QZVexoLabel1->SetAnchors({.left = true, .top = true, .right = true, .bottom = true});
  QZVexoLabel1->SetVirtualVexoSource(QZVirtualVexoSource1);
  QZVexoLabel1->SetLang(LangTranslator);
  QZVexoLabel1->SetCaptionTranslate("210");

  Panel2 = make_panel(this, "Panel2", vcl::Align::Client, 0);
  make_panel(Panel2, "PanelOdstep1", vcl::Align::Top, S(kTopSpacer));
  LabelInfoKalibracji = make_line(Panel2, "LabelInfoKalibracji", kInfoHeight);
  make_panel(Panel2, "PanelOdstep2", vcl::Align::Top, S(kMiddleSpacer));
  ProgressBar1 = new vcl::ProgressBar(Panel2);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->SetMin(0);
  ProgressBar1->SetMax(100);
  ProgressBar1->SetHeight(S(kProgressHeight));
  ProgressBar1->SetAlign(vcl::Align::Top);
  LabelStatusKalibracji = make_line(Panel2, "LabelStatusKalibracji", kStatusHeight);
  LabelStatusKalibracji->SetWordWrap(true);

  // The shared pointer owns the controller; own_gui_ only remembers which one this frame made, for
  // the comparison in the destructor.
  own_gui_ = new TGuiAutoKalibracja();
  GuiAutoKalibracja().reset(own_gui_);
}

TFrameAutoKalibracja::~TFrameAutoKalibracja() {
  // A frame made later may already have put its own controller here, and that one must stay.
  if (GuiAutoKalibracja().get() == own_gui_) GuiAutoKalibracja().reset();
  model_.reset();
  delete LangTranslator;
}

void TFrameAutoKalibracja::SetLanguageFileName(const std::string& file_name) {
  LangTranslator->SetLanguageFileName(file_name);
}

// The controller gets its model last: its SetVirtualVexo reads the status label's colour, writes
// both lines and shows or hides the option panel, so it needs the controls beforehand. Without a
// points provider the controller gets an empty list.
void TFrameAutoKalibracja::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  model_ = model;
  QZVirtualVexoSource1->SetVirtualVexo(model_.get());
  QZVirtualVexoSource1->Initialize();
  TGuiAutoKalibracja& gui = *GuiAutoKalibracja();
  gui.SetLang(LangTranslator);
  gui.SetLabels(LabelInfoKalibracji, LabelStatusKalibracji, ProgressBar1);
  gui.SetButtons(ButtonStart, ButtonStop);
  gui.SetPunktyMnoznika(points_provider_ ? points_provider_() : std::vector<TLibPunktNaLinii*>());
  gui.SetCurveWriter(curve_writer_);
  gui.SetOptionControls(CheckBoxWszystkieWtrJedn, PanelOpcji);
  gui.SetVirtualVexo(model_);
}

// Has to be called regularly, because the controller polls its step timer from here.
void TFrameAutoKalibracja::Process() {
  // The frame's own controls are not refreshed: the option box keeps what
  // the installer set.
  GuiAutoKalibracja()->Process();
}
