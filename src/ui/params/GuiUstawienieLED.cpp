/*
 * Moves level-sensor data between the controller model and the LED window. Parameter values reach
 * the lamps, signs and edits through Process, and typed voltages go back to the model from the
 * key-up handler. The controls must be handed over before SetVirtualVexo and Process, because both
 * use the edits without checking them. The parameter pointers are raw and looked up again for each
 * model, which is held here meanwhile. The sensor read events only hide the edits or set a flag;
 * Process shows them again.
 */
#include "ui/params/GuiUstawienieLED.h"

#include <QString>

#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/vexo/gen2/ParamKinds.h"
#include "core/vexo/gen8/KontrolerVexo_v8.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoComboBox_2wer.h"
#include "ui/foundation/ControlsChanger.h"
#include "ui/vcl/FormatSettings.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/MaskEdit.h"
#include "ui/vcl/Shape.h"

namespace {

// Entry i belongs to edit i and threshold i, so the order here must follow the order in which
// SetEdits receives the edits.
constexpr int kThresholdParams[TGuiUstawienieLED::kThresholds] = {150, 151, 152, 153};
constexpr int kSensorKind = 160;
constexpr int kFastReading = 1091;
constexpr int kInterval = 1100;
// Sensor kinds that need their own sensor; choosing one asks first.
constexpr double kAskedKinds[] = {10, 11};

}  // namespace

// Returned by reference so that the window can store its object here; the pointer is empty until
// then.
boost::shared_ptr<TGuiUstawienieLED>& GuiUstawienieLED() {
  static boost::shared_ptr<TGuiUstawienieLED> gui;
  return gui;
}

// The raw logic pointer can still be used here, because model_ is released only after this body
// has run.
TGuiUstawienieLED::~TGuiUstawienieLED() {
  if (logic8_) {
    logic8_->LevelSensorReadEndEvent.RemoveEvent(this, &TGuiUstawienieLED::OnLevelSensorReadEnded);
    logic8_->LevelSensorReadStartEvent.RemoveEvent(this, &TGuiUstawienieLED::OnLevelSensorReadStarted);
  }
}

void TGuiUstawienieLED::SetControls(vcl::Form* form, TQZVexoComboBox_2wer* sensor_kind, TQZVexoBitBtn* close) {
  form_ = form;
  sensor_kind_combo_ = sensor_kind;
  form->SetOnShow(vcl::NotifyEvent(this, &TGuiUstawienieLED::OnFormShow));
  form->SetOnClose(vcl::CloseEvent(this, &TGuiUstawienieLED::OnFormClose));
  sensor_kind->SetOnValueSet(TVexoValueSetEvent(this, &TGuiUstawienieLED::OnSensorKindSet));
  sensor_kind->SetParameterNumber(kSensorKind);
  TVCLControlsChanger(close).SetOnClick(TNotifyEvent(this, &TGuiUstawienieLED::OnCloseClick));
}

void TGuiUstawienieLED::SetLamps(vcl::Shape* lamp1, vcl::Shape* lamp2, vcl::Shape* lamp3, vcl::Shape* lamp4,
                                 vcl::Shape* lamp5) {
  vcl::Shape* lamps[kLamps] = {lamp1, lamp2, lamp3, lamp4, lamp5};
  for (int i = 0; i < kLamps; ++i) lamps_[i] = lamps[i];
}

void TGuiUstawienieLED::SetEdits(vcl::MaskEdit* edit1, vcl::MaskEdit* edit2, vcl::MaskEdit* edit3,
                                 vcl::MaskEdit* edit4) {
  vcl::MaskEdit* edits[kThresholds] = {edit1, edit2, edit3, edit4};
  for (int i = 0; i < kThresholds; ++i) {
    edits_[i] = edits[i];
    edits_[i]->SetOnKeyUp(vcl::KeyEvent(this, &TGuiUstawienieLED::OnThresholdKeyUp));
  }
}

void TGuiUstawienieLED::SetSignLabels(vcl::Label* sign1, vcl::Label* sign2, vcl::Label* sign3, vcl::Label* sign4) {
  vcl::Label* signs[kThresholds] = {sign1, sign2, sign3, sign4};
  for (int i = 0; i < kThresholds; ++i) signs_[i] = signs[i];
}

void TGuiUstawienieLED::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  // The previous logic is left while its model is still held: the model
  // may go with the assignment below, and its logic with it.
  auto* vexo8 = dynamic_cast<TVexo_v8*>(model.get());
  // Models that are not a TVexo_v8 give null here, and then no read events are listened to.
  TKontrolerVexo_v8* logic8 = vexo8 ? vexo8->GetKontroler8() : nullptr;
  if (logic8_ && logic8_ != logic8) {
    logic8_->LevelSensorReadEndEvent.RemoveEvent(this, &TGuiUstawienieLED::OnLevelSensorReadEnded);
    logic8_->LevelSensorReadStartEvent.RemoveEvent(this, &TGuiUstawienieLED::OnLevelSensorReadStarted);
  }
  logic8_ = logic8;
  model_ = model;
  if (logic8_) {
    logic8_->LevelSensorReadEndEvent.AddEvent(this, &TGuiUstawienieLED::OnLevelSensorReadEnded);
    logic8_->LevelSensorReadStartEvent.AddEvent(this, &TGuiUstawienieLED::OnLevelSensorReadStarted);
  }
  // A read begun by the previous model may have hidden the edits, and its end event no longer
  // arrives once its handlers are removed.
  for (vcl::MaskEdit* edit : edits_) {
    edit->SetVisible(true);
    edit->SetHint(QString::fromStdString(TranslateKey("85_H")));
  }
  // Cleared before the lookups so that none keeps pointing into the previous model, also when
  // there is no new one.
  fast_reading_ = nullptr;
  sensor_kind_ = nullptr;
  interval_ = nullptr;
  for (TAVirtualVexoScalarParam*& threshold : thresholds_) threshold = nullptr;
  if (model_) {
    model_->GetScalarParam(kFastReading, fast_reading_);
    for (int i = 0; i < kThresholds; ++i) model_->GetScalarParam(kThresholdParams[i], thresholds_[i]);
    TAVirtualVexoParamHandler* handler = nullptr;
    // The concrete type is needed for IsRising; a handler of another type leaves null, and
    // RefreshSigns then does nothing.
    if (model_->GetParamHandler(kSensorKind, handler))
      sensor_kind_ = dynamic_cast<TVXPar_CzujnikPoziomuGazu_Rodzaj*>(handler);
  }
  // An unlit lamp is painted in its panel's colour so that it blends in; the first lamp's parent
  // stands for all five.
  if (vcl::Control* panel = vcl::AsControl(lamps_[0]->GetParent())) lamp_off_color_ = panel->GetColor();
  for (vcl::MaskEdit* edit : edits_) {
    if (vcl::Control* parent = vcl::AsControl(edit->GetParent())) edit->SetColor(parent->GetColor());
  }
  if (model_) model_->GetScalarParam(kInterval, interval_);
}

void TGuiUstawienieLED::ShowWindow() {
  if (form_) form_->Show();
}

void TGuiUstawienieLED::RefreshLamps() {
  // The value counts the lit green lamps, with halves as limits: 0 lights only the red lamp, while
  // 2 turns it off and lights lamps 1 and 2 (limits 0.5 and 1.5) but not 3 (limit 2.5). The caller
  // checks interval_ for null.
  const double x = interval_->GetValue(0);
  lamps_[0]->SetBrushColor(x < 0.5 ? vcl::clRed : lamp_off_color_);
  for (int lamp = 1; lamp < kLamps; ++lamp) {
    lamps_[lamp]->SetBrushColor(x > lamp - 0.5 ? vcl::clGreen : lamp_off_color_);
  }
}

void TGuiUstawienieLED::RefreshSigns() {
  if (!sensor_kind_) return;
  const QString sign = sensor_kind_->IsRising() ? QStringLiteral(">") : QStringLiteral("<");
  for (vcl::Label* label : signs_) label->SetCaption(sign);
}

void TGuiUstawienieLED::RefreshEdits() {
  for (int i = 0; i < kThresholds; ++i) {
    if (!thresholds_[i]) continue;
    vcl::MaskEdit* edit = edits_[i];
    // The text may be replaced while the user is typing, so the caret or the selection is noted
    // first and put back afterwards.
    const int caret = edit->cursorPosition();
    const int selection_start = edit->GetSelStart();
    const int selection_length = edit->GetSelLength();
    // Uses the same locale as the parsing in OnThresholdKeyUp, so a written text can be read back:
    // 1.5 is shown with two decimals.
    edit->SetText(vcl::NumberLocale().toString(thresholds_[i]->GetValue(0), 'f', 2));
    if (selection_length > 0) {
      edit->SetSelStart(selection_start);
      edit->SetSelLength(selection_length);
    } else {
      edit->setCursorPosition(caret);
    }
  }
}

void TGuiUstawienieLED::Process() {
  if (interval_ && interval_->IsChanged()) RefreshLamps();
  RefreshSigns();
  bool threshold_changed = false;
  // The |= does not short-circuit, so each threshold present is asked, even after one has reported
  // a change.
  for (TAVirtualVexoScalarParam* threshold : thresholds_) threshold_changed |= threshold && threshold->IsChanged();
  if (threshold_changed) RefreshEdits();
  // Comes after RefreshEdits, so the edits reappear with the new values already in them.
  if (reshow_edits_) {
    reshow_edits_ = false;
    for (vcl::MaskEdit* edit : edits_) edit->SetVisible(true);
  }
}

void TGuiUstawienieLED::OnFormShow(QObject*) {
  // Nonzero only while the window is shown; OnFormClose writes the 0 that ends it.
  if (fast_reading_) fast_reading_->SetFirstValue(1);
  // Process rewrites the edits only after a change, so opening the window fills them explicitly.
  RefreshEdits();
}

void TGuiUstawienieLED::OnFormClose(QObject*, vcl::CloseAction&) {
  if (fast_reading_) fast_reading_->SetFirstValue(0);
}

void TGuiUstawienieLED::OnCloseClick(void*) {
  if (form_) form_->Close();
}

void TGuiUstawienieLED::OnLevelSensorReadStarted() {
  for (vcl::MaskEdit* edit : edits_) {
    if (edit) edit->SetVisible(false);
  }
}

void TGuiUstawienieLED::OnLevelSensorReadEnded() {
  reshow_edits_ = true;
}

void TGuiUstawienieLED::OnThresholdKeyUp(QObject* sender, int&, vcl::ShiftState) {
  for (int i = 0; i < kThresholds; ++i) {
    if (static_cast<QObject*>(edits_[i]) != sender || !thresholds_[i]) continue;
    QString text = edits_[i]->GetText();
    // Blank positions count as zeros: " 1.5" becomes "01.5" and is read as 1.5.
    text.replace(QChar(' '), QChar('0'));
    bool ok = false;
    const double value = vcl::NumberLocale().toDouble(text, &ok);
    // Text that does not parse as a number leaves the parameter as it was.
    if (ok) thresholds_[i]->SetValue(0, value);
  }
}

void TGuiUstawienieLED::OnSensorKindSet(bool& AllowChange, double& NewValue) {
  for (double asked : kAskedKinds) {
    // Both kinds are small whole numbers, exact as doubles, so comparing directly works. Without a
    // DialogBox the choice goes through unasked.
    if (NewValue != asked || !DialogBox) continue;
    const int answer = DialogBox->Show(TDialogBox::kWarning, TranslateKey("80_V1"), vexo::message_box::kOkCancel);
    // Only Cancel refuses the change; other answers leave AllowChange as the caller set it.
    if (answer == vexo::message_box::kIdCancel) AllowChange = false;
  }
}
