/*
 * Lists recorder firmware images and steers one update from the user's choice to the closing of
 * the window. SetVirtualVexo writes the grid headers and subscribes to the frame's events, so that
 * ListUpdates refills both grids when a recorder is found. ButtonUpdateClick turns the selected
 * row into a reader index, hands that image's stream to the frame and starts the step timer.
 * Process polls this timer, and OnStepTimer copies the frame's progress to the gauge until the
 * frame reports that no update is running.
 */
#include "ui/recorder/GuiAktualizacjaRejestratora.h"

#include "core/firmware/CzytnikAktualizacjiRejestratora.h"
#include "core/foundation/DateTime.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/firmware/FirmwareUpdateKeys.h"
#include "ui/foundation/EngineText.h"
#include "ui/recorder/FrameRejestrator.h"
#include "ui/vcl/Gauge.h"

namespace {

namespace keys = vexo::firmware_update_keys;

// The recorder window's own texts.
constexpr const char* kKeyRecorderName = "550";         // the device's name in both grids
constexpr const char* kKeyUpdateQuestion = "555_4";     // %s: the image's version
constexpr const char* kKeyUpdateTimeElapsed = "555_5";  // the update is taken as finished
constexpr const char* kKeyPackageFilter = "555_1";      // the open dialog's filter
constexpr const char* kKeyPackageNotOpened = "555_2";   // the file is no package

// Columns 0 and 1 each take this share of the design width.
constexpr double kRecorderColumnShare = 0.3;

}  // namespace

TGuiAktualizacjaRejestratora::TGuiAktualizacjaRejestratora(TFrameRejestrator& frame, std::string firmware_folder)
    : vexo::FirmwareUpdateScreen(std::move(firmware_folder), kGridCols),
      frame_(frame),
      reader_(new TCzytnikAktualizacjiRejestratora) {
  step_timer_.SetEnabled(false);
  step_timer_.SetInterval(kStepIntervalMs);
  step_timer_.OnTimer = TNotifyEvent(this, &TGuiAktualizacjaRejestratora::OnStepTimer);
  step_timer_.Poll();
}

// The frame outlives the window, so both handlers added in SetVirtualVexo must come off its event
// lists here; one left behind would be called on a destroyed object.
TGuiAktualizacjaRejestratora::~TGuiAktualizacjaRejestratora() {
  frame_.RecorderFoundEvents.RemoveSimpleEvent(TSimpleEvent(this, &TGuiAktualizacjaRejestratora::ListUpdates));
  frame_.RecorderLostEvents.RemoveSimpleEvent(TSimpleEvent(this, &TGuiAktualizacjaRejestratora::OnRecorderLost));
}

void TGuiAktualizacjaRejestratora::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  model_ = std::move(model);
  LayOutGrids({kRecorderColumnShare, kRecorderColumnShare});
  const char* headers[kGridCols] = {keys::kKeyColumnName, keys::kKeyColumnDate, keys::kKeyColumnFirmwareVersion};
  // Row 0 of both grids holds the same headers; data starts at row 1.
  for (int col = 0; col < kGridCols; ++col) {
    info_[col][0] = vexo::ToQString(TranslateKey(headers[col]));
    packages_[col][0] = info_[col][0];
  }
  // Subscribed last, when model_ and the headers that ListUpdates relies on are in place.
  frame_.RecorderFoundEvents.AddSimpleEvent(TSimpleEvent(this, &TGuiAktualizacjaRejestratora::ListUpdates));
  frame_.RecorderLostEvents.AddSimpleEvent(TSimpleEvent(this, &TGuiAktualizacjaRejestratora::OnRecorderLost));
}

void TGuiAktualizacjaRejestratora::ListUpdates() {
  info_[0][1] = vexo::ToQString(TranslateKey(kKeyRecorderName));
  info_[1][1] = "-";
  info_[2][1] = vexo::ToQString(frame_.GetFirmwareText());
  // The scan comes before the row count is taken, since GetCount gives the number of images the
  // reader holds.
  ScanFirmwareFolder(*reader_, model_.get());
  // The grid holds 99 images; the oldest beyond them are not offered.
  const int shown = ResetPackageRows(reader_->GetCount());
  for (int i = 0; i < shown; ++i) {
    const auto index = static_cast<unsigned>(i);
    // Image 0 stands in row 1, below the header; ButtonUpdateClick undoes this shift.
    packages_[0][i + 1] = vexo::ToQString(TranslateKey(kKeyRecorderName));
    const double date = reader_->GetDate(index);
    // A date of 0 leaves the cell empty instead of showing the zero day as a real date.
    packages_[1][i + 1] = date == 0 ? QString() : vexo::ToQString(vexo::DateTimeToStr(date));
    packages_[2][i + 1] = vexo::ToQString(reader_->GetVersionText(index));
  }
  if (info_grid_) info_grid_->Invalidate();
  if (package_grid_) package_grid_->Invalidate();
}

// Blocks a new start but leaves the step timer alone, so an update already being followed still
// reaches its end in OnStepTimer.
void TGuiAktualizacjaRejestratora::OnRecorderLost() {
  if (update_button_) update_button_->SetEnabled(false);
}

// A window already on the screen is left as it is, so a repeated call starts no second modal loop.
void TGuiAktualizacjaRejestratora::ShowForm() {
  if (form_ && !form_->isVisible()) form_->ShowModal();
}

void TGuiAktualizacjaRejestratora::ButtonUpdateClick(QObject*) {
  if (!package_grid_) return;
  // Row 1 gives index 0. The header row gives -1, which the range check below turns away, as it
  // does any row past the last image.
  const int index = package_grid_->GetRow() - 1;
  if (frame_.IsFirmwareUpdateRunning()) return;
  if (index < 0 || index >= reader_->GetCount()) return;
  const auto image = static_cast<unsigned>(index);
  // The version must be handed over before the box is shown, as it fills the %s of the question.
  if (DialogBox) DialogBox->AddTextArgument("%s", reader_->GetVersionText(image));
  if (ShowBox(TDialogBox::kQuestion, kKeyUpdateQuestion, vexo::message_box::kYesNo) != vexo::message_box::kIdYes) {
    return;
  }
  // The controls stay locked until the start fails below or OnStepTimer sees the update end.
  SetControlsEnabled(false);
  if (gauge_) {
    gauge_->SetProgress(1);
    // repaint draws at once instead of waiting for the event loop, so the first step is visible
    // before StartFirmwareUpdate is entered.
    gauge_->repaint();
  }
  if (!frame_.StartFirmwareUpdate(reader_->GetImageStream(image))) {
    // The image could not be put on the recorder whole (the drive full,
    // read-only or pulled): no update was started.
    ShowProgress(0);
    SetControlsEnabled(true);
    ShowBox(TDialogBox::kError, keys::kKeyUpdateFailed, vexo::message_box::kOk);
    return;
  }
  // Started only after a successful start: OnStepTimer takes "not running" for "finished" and
  // would otherwise report an end at its first tick.
  step_timer_.SetEnabled(true);
}

void TGuiAktualizacjaRejestratora::OnStepTimer(void*) {
  if (frame_.IsFirmwareUpdateRunning()) {
    ShowProgress(frame_.GetFirmwareUpdateProgress());
    return;
  }
  // Switched off before the box opens, so that a poll while the box waits cannot enter this branch
  // again and open another one.
  step_timer_.SetEnabled(false);
  ShowProgress(100);
  const bool visible = form_ && form_->isVisible();
  if (visible) ShowBox(TDialogBox::kInformation, kKeyUpdateTimeElapsed, vexo::message_box::kOk);
  SetControlsEnabled(true);
  // Visibility is read afresh because the window may have been closed while the box was open. A
  // hidden window gets no box, but its controls are unlocked all the same.
  if (form_ && form_->isVisible()) form_->Close();
}

void TGuiAktualizacjaRejestratora::ButtonLoadClick(QObject*) {
  LoadChosenPackage(*reader_, kKeyPackageFilter, kKeyPackageNotOpened, [this] { ListUpdates(); });
}

void TGuiAktualizacjaRejestratora::FormShow(QObject*) {
  // If an update is still running when the window is shown again, the next timer tick puts the
  // frame's progress back on the gauge.
  ShowProgress(0);
}

void TGuiAktualizacjaRejestratora::FormClose(QObject*, vcl::CloseAction&) {
  // An update that runs goes on; the recorder finishes it by itself.
}

void TGuiAktualizacjaRejestratora::Process() {
  step_timer_.Poll();
}
