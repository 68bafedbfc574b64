#include "ui/firmware/GuiAktualizacjaSter.h"

#include <QMetaObject>
#include <QObject>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "app/KontrolerAplikacji.h"
#include "core/firmware/CzytnikAktualizacjiVexo.h"
#include "core/foundation/DateTime.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/FormatFloat.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/NotifyEventList.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/foundation/TranslateKey.h"
#include "core/link/AVirtualVexo.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "platform/volume/RawVolume.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/firmware/FirmwareUpdateKeys.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Application.h"

namespace {

namespace keys = vexo::firmware_update_keys;

// The controller window's own messages.
constexpr const char* kKeyEngineRunning = "1000_1";           // no update while the engine runs
constexpr const char* kKeyBackupSettingsQuestion = "1031_5";  // back the settings up first?
constexpr const char* kKeyRestoreBackupQuestion = "1031_6";   // keep the backup for restoring?
constexpr const char* kKeyOtherBackupQuestion = "1031_7";     // delete another controller's backup?
constexpr const char* kKeyOtherRestoreQuestion = "1031_8";    // drop another controller's factory restore?
constexpr const char* kKeyCheckAllSettings = "1829";          // older or factory settings were written
constexpr const char* kKeyNewerFirmwareOffer = "1035";        // newer firmware is there: update now?
constexpr const char* kKeyRestoreCut = "1031_9";              // the restore cut off: again at the next connection
constexpr const char* kKeyRecordNotWhole = "1031_10";         // the completed upload's record not read whole
constexpr const char* kKeyRecordNotRemoved = "1031_11";       // the completed upload's record still on disk

// Firmware build time while connected (year ... second), and the version.
constexpr int kParFirmwareYear = 35;
constexpr int kParFirmwareMajor = 41;
constexpr int kParFirmwareMinor = 42;
// The bootloader's record: model, type, board, its firmware build time and
// version (the ones that count while only the bootloader answers).
constexpr int kParBootloaderModel = 45;
constexpr int kParBootloaderType = 46;
constexpr int kParBootloaderBoard = 47;
constexpr int kParBootloaderYear = 50;
constexpr int kParBootloaderMajor = 56;
constexpr int kParBootloaderMinor = 57;
constexpr int kParLambdaKind = 120;
constexpr int kParEngineRunning = 1301;

// The first firmware major whose lambda-probe setting needs the fix after a
// restore, and the value it gets.
constexpr int kNewLambdaMajor = 8;
constexpr double kLambdaAfterRestore = 4;

// Whether the packet that writes a setting was acknowledged, or failed.
struct WriteOutcome {
  bool done = false;
  bool failed = false;
  void OnDone() { done = true; }
  void OnFailed() { failed = true; }
};

// Share of the info grid's design width each of the first three columns
// takes; the fourth takes the rest. The hardware column is wide enough for
// its header in both languages.
constexpr double kControllerColumnShares[3] = {0.27, 0.18, 0.28};

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

void DeleteFile(const std::string& path) {
  platform::RemoveFilesSynced({path});
}

std::string JoinFolder(std::string folder, const std::string& name) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name;
}

class ApplicationUpdateHost final : public vexo::IControllerUpdateHost {
 public:
  explicit ApplicationUpdateHost(TKontrolerAplikacji& application) : application_(application) {}
  void Connect() override { application_.Connect(); }
  void Disconnect() override { application_.Disconnect(); }
  void Pause() override { application_.Pause(); }
  void Resume() override { application_.Resume(); }
  bool SaveSettingsFile(const std::string& path) override { return application_.SaveSettingsFile(path); }
  std::string GetSettingsFolder() override { return application_.GetSettingsFolder(); }
  int GetMaxFirmwareMajor() override { return static_cast<int>(application_.GetInicjalizator().GetMaxVersion()); }
  TNotifyEventList* EventsConnected() override { return &application_.EventsConnected; }
  TNotifyEventList* EventsDisconnected() override { return &application_.EventsDisconnected; }

 private:
  TKontrolerAplikacji& application_;
};

}  // namespace

namespace vexo {

std::unique_ptr<IControllerUpdateHost> MakeApplicationUpdateHost(TKontrolerAplikacji& application) {
  return std::make_unique<ApplicationUpdateHost>(application);
}

}  // namespace vexo

TGuiAktualizacjaSter::TGuiAktualizacjaSter(vexo::IControllerUpdateHost& host, std::string firmware_folder)
    : vexo::FirmwareUpdateScreen(std::move(firmware_folder), kGridCols),
      host_(host),
      reader_(std::make_unique<TCzytnikAktualizacjiVexo>(host.GetMaxFirmwareMajor())),
      settings_backup_(JoinFolder(host.GetSettingsFolder(), kSettingsBackupName)),
      identity_backup_(JoinFolder(host.GetSettingsFolder(), kIdentityBackupName)),
      files_(identity_backup_, JoinFolder(host.GetSettingsFolder(), kUploadCompletedName)),
      wake_context_(std::make_unique<QObject>()),
      wake_target_(std::make_shared<StepWakeTarget>()) {
  wake_target_->context = wake_context_.get();
  reader_->SetExceptionDisplay([](const std::string& message) {
    if (vcl::Application* app = vcl::Application::Instance()) app->ShowException(message);
  });
  step_timer_.SetEnabled(false);
  step_timer_.SetInterval(kStepIntervalMs);
  step_timer_.OnTimer = TNotifyEvent(this, &TGuiAktualizacjaSter::OnStepTimer);
  offer_timer_.SetEnabled(false);
  offer_timer_.SetInterval(kOfferIntervalMs);
  offer_timer_.OnTimer = TNotifyEvent(this, &TGuiAktualizacjaSter::OnOfferTimer);
  if (TNotifyEventList* connected = host_.EventsConnected()) {
    connected->AddNotifyEvent(TNotifyEvent(this, &TGuiAktualizacjaSter::OnConnected));
    connected->AddNotifyEvent(TNotifyEvent(this, &TGuiAktualizacjaSter::OnConnectionChanged));
  }
  if (TNotifyEventList* disconnected = host_.EventsDisconnected()) {
    disconnected->AddNotifyEvent(TNotifyEvent(this, &TGuiAktualizacjaSter::OnConnectionChanged));
  }
}

TGuiAktualizacjaSter::~TGuiAktualizacjaSter() {
  {
    std::lock_guard<std::mutex> lock(wake_target_->mutex);
    wake_target_->context = nullptr;
  }
  // Steps posted but not yet run go with their context.
  wake_context_.reset();
  if (TNotifyEventList* connected = host_.EventsConnected()) {
    connected->RemoveNotifyEvent(TNotifyEvent(this, &TGuiAktualizacjaSter::OnConnected));
    connected->RemoveNotifyEvent(TNotifyEvent(this, &TGuiAktualizacjaSter::OnConnectionChanged));
  }
  if (TNotifyEventList* disconnected = host_.EventsDisconnected()) {
    disconnected->RemoveNotifyEvent(TNotifyEvent(this, &TGuiAktualizacjaSter::OnConnectionChanged));
  }
  if (subscribed_logic_) {
    subscribed_logic_->EventSettingsWritten.RemoveEvent(this, &TGuiAktualizacjaSter::OnSettingsWritten);
    subscribed_logic_->EventSettingsWritten.RemoveEvent(this, &TGuiAktualizacjaSter::FinishSettingsRestore);
  }
}

void TGuiAktualizacjaSter::SetForm(vcl::Form* form) {
  vexo::FirmwareUpdateScreen::SetForm(form);
  form_wrapper_.SetControl(form);
}

void TGuiAktualizacjaSter::SetAutoNotify(bool on) {
  auto_notify_ = on;
}

TKontrolerVexo_v2* TGuiAktualizacjaSter::Logic() const {
  return vexo_v2_ ? vexo_v2_->GetKontroler() : nullptr;
}

TAVirtualVexoScalarParam* TGuiAktualizacjaSter::Scalar(int number) const {
  TAVirtualVexoScalarParam* param = nullptr;
  if (!model_ || !model_->GetScalarParam(number, param)) return nullptr;
  return param;
}

double TGuiAktualizacjaSter::Value(int number) const {
  const TAVirtualVexoScalarParam* param = Scalar(number);
  return param ? param->GetFirstValue() : 0;
}

int TGuiAktualizacjaSter::CurrentMajor() const {
  const bool connected = model_ && model_->IsConnected();
  return static_cast<int>(Value(connected ? kParFirmwareMajor : kParBootloaderMajor));
}

int TGuiAktualizacjaSter::CurrentMinor() const {
  const bool connected = model_ && model_->IsConnected();
  return static_cast<int>(Value(connected ? kParFirmwareMinor : kParBootloaderMinor));
}

void TGuiAktualizacjaSter::SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) {
  auto* vexo_v2 = dynamic_cast<TVexo_v2*>(model.get());
  TKontrolerVexo_v2* logic = vexo_v2 ? vexo_v2->GetKontroler() : nullptr;
  // The handlers leave the old logic while its model is still held: the
  // model may go with the assignment below.
  if (logic != subscribed_logic_) {
    if (subscribed_logic_) {
      subscribed_logic_->EventSettingsWritten.RemoveEvent(this, &TGuiAktualizacjaSter::OnSettingsWritten);
      subscribed_logic_->EventSettingsWritten.RemoveEvent(this, &TGuiAktualizacjaSter::FinishSettingsRestore);
      restore_subscribed_ = false;
    }
    subscribed_logic_ = logic;
  }
  model_ = std::move(model);
  vexo_v2_ = vexo_v2;
  if (logic) logic->EventSettingsWritten.AddEvent(this, &TGuiAktualizacjaSter::OnSettingsWritten);

  LayOutControllerGrids();
  try {
    ReadControllerData();
  } catch (const std::exception& error) {
    if (vcl::Application* app = vcl::Application::Instance()) app->ShowException(error.what());
  }
  const bool connected = model_ && model_->IsConnected();
  info_[0][1] = logic ? vexo::ToQString(logic->GetDisplayName()) : QString();
  info_[1][1] = vexo::ToQString(vexo::FormatFloat(Value(kParBootloaderModel), "0") + "." +
                                vexo::FormatFloat(Value(kParBootloaderType), "0") + "." +
                                vexo::FormatFloat(Value(kParBootloaderBoard), "0"));
  info_[2][1] = vexo::ToQString(vexo::DateTimeToStr(firmware_build_time_));
  info_[3][1] =
      vexo::ToQString(vexo::FormatFloat(Value(connected ? kParFirmwareMajor : kParBootloaderMajor), "0") + "." +
                      vexo::FormatFloat(Value(connected ? kParFirmwareMinor : kParBootloaderMinor), "0"));

  ScanFirmwareFolder(*reader_, model_.get());
  FillPackageGrid();

  offer_timer_.SetEnabled(true);
  offer_timer_.Poll();
  if (info_grid_) info_grid_->Repaint();
  if (package_grid_) package_grid_->Repaint();
}

void TGuiAktualizacjaSter::LayOutControllerGrids() {
  LayOutGrids({kControllerColumnShares[0], kControllerColumnShares[1], kControllerColumnShares[2]});
  const char* headers[kGridCols] = {keys::kKeyColumnName, keys::kKeyColumnHardwareVersion, keys::kKeyColumnDate,
                                    keys::kKeyColumnFirmwareVersion};
  for (int col = 0; col < kGridCols; ++col) {
    info_[col][0] = vexo::ToQString(TranslateKey(headers[col]));
    packages_[col][0] = info_[col][0];
  }
}

void TGuiAktualizacjaSter::ReadControllerData() {
  if (!model_) return;
  const int first = model_->IsConnected() ? kParFirmwareYear : kParBootloaderYear;
  const int year = static_cast<int>(Value(first));
  if (year != 0) {
    firmware_build_time_ =
        vexo::EncodeDate(year, static_cast<int>(Value(first + 1)), static_cast<int>(Value(first + 2))) +
        vexo::EncodeTime(static_cast<int>(Value(first + 3)), static_cast<int>(Value(first + 4)),
                         static_cast<int>(Value(first + 5)), 0);
  }
}

void TGuiAktualizacjaSter::FillPackageGrid() {
  // The grid holds 99 images; the oldest beyond them are not offered.
  const int shown = ResetPackageRows(reader_->GetCount());
  const auto* names = dynamic_cast<const TAVirtualVexoParamWithString*>(Scalar(kParBootloaderModel));
  for (int i = 0; i < shown; ++i) {
    const auto index = static_cast<unsigned>(i);
    const double code = reader_->GetModel(index);
    packages_[0][i + 1] = vexo::ToQString(names ? names->GetTextOfValue(code) : vexo::FormatFloat(code, "0"));
    packages_[1][i + 1] = vexo::ToQString(reader_->GetHardwareText(index));
    packages_[2][i + 1] = vexo::ToQString(vexo::DateTimeToStr(reader_->GetDate(index)));
    packages_[3][i + 1] = vexo::ToQString(reader_->GetVersionText(index));
  }
}

void TGuiAktualizacjaSter::ShowForm() {
  if (!form_ || form_->isVisible() || !model_) return;
  TKontrolerVexo_v2* logic = Logic();
  if (model_->IsConnected() || (logic && logic->IsChannelOpen())) form_->ShowModal();
}

void TGuiAktualizacjaSter::FormShow(QObject*) {
  ShowProgress(0);
  SetControlsEnabled(true);
  TKontrolerVexo_v2* logic = Logic();
  if (model_ && (!logic || !logic->IsChannelOpen())) form_->Close();
}

void TGuiAktualizacjaSter::RaiseAndRepaint() {
  if (!form_) return;
  form_->BringToFront();
  form_->Repaint();
  if (QWidget* main = form_->parentWidget()) main->repaint();
}

void TGuiAktualizacjaSter::DeleteBackups() {
  DeleteFile(settings_backup_);
  DeleteFile(identity_backup_);
}

std::optional<unsigned> TGuiAktualizacjaSter::FindChosenImage(const ChosenImage& chosen) const {
  TKontrolerVexo_v2* logic = Logic();
  if (!model_ || !logic || logic->IsFirmwareUploadRunning() || !logic->IsWriteAllowed()) return std::nullopt;
  return FindImage(*reader_, chosen);
}

void TGuiAktualizacjaSter::ButtonUpdateClick(QObject*) {
  TKontrolerVexo_v2* logic = Logic();
  if (!model_ || !logic || !package_grid_) return;
  const int row_index = package_grid_->GetRow() - 1;
  if (logic->IsFirmwareUploadRunning() || !logic->IsWriteAllowed()) return;
  if (Value(kParEngineRunning) == 1) {
    ShowBox(TDialogBox::kInformation, kKeyEngineRunning, vexo::message_box::kOk);
    return;
  }
  if (row_index < 0 || row_index >= reader_->GetCount()) return;
  // Every question runs a message loop in which a reconnection may bind
  // another model and rebuild the list: after each, the controller and the
  // chosen image are looked up again, and the update ends quietly when
  // either is gone.
  const ChosenImage chosen = DescribeImage(*reader_, static_cast<unsigned>(row_index));
  if (firmware_build_time_ > chosen.date) {
    if (ShowBox(TDialogBox::kWarning, keys::kKeyDeviceFirmwareNewer, vexo::message_box::kYesNo) !=
        vexo::message_box::kIdYes) {
      return;
    }
    if (!FindChosenImage(chosen)) return;
    logic = Logic();
  }

  bool make_settings_backup = false;
  // Only the bootloader answers (held for an update, or found so by the
  // recognition): it has no settings to back up, and the serial number it
  // reports names no controller. Whatever backups an earlier attempt made
  // stay: their identity names the controller they are of, which gets its
  // restore when it is the one this update brings back.
  const bool in_bootloader = logic->IsUpdateMode() || logic->IsBootloaderLink();
  const bool identify = !in_bootloader && model_->IsConnected();
  if (identify) {
    // The backup of a controller whose update failed midway may be the only
    // copy of its settings; without a settings backup its identity alone
    // brings it the factory settings and what its new firmware needs once
    // its update completes. This update writes its own identity over that:
    // it goes only when the installer agrees.
    const OtherControllersRestore other = FindRestoreOfAnotherController(*logic);
    if (other != OtherControllersRestore::kNone) {
      const char* question =
          other == OtherControllersRestore::kSettings ? kKeyOtherBackupQuestion : kKeyOtherRestoreQuestion;
      if (ShowBox(TDialogBox::kQuestion, question, vexo::message_box::kYesNo) != vexo::message_box::kIdYes) {
        return;
      }
      if (!FindChosenImage(chosen)) return;
    }
    const int answer = ShowBox(TDialogBox::kQuestion, kKeyBackupSettingsQuestion, vexo::message_box::kYesNoCancel);
    if (answer != vexo::message_box::kIdYes && answer != vexo::message_box::kIdNo) return;
    if (!FindChosenImage(chosen)) return;
    // An older backup, maybe of another car, goes either way: kept after a
    // No, the restore after the update would write it into this controller.
    if (answer == vexo::message_box::kIdYes) RaiseAndRepaint();
    DeleteFile(settings_backup_);
    make_settings_backup = answer == vexo::message_box::kIdYes;
  } else if (FileExists(settings_backup_)) {
    // Also for a controller in its bootloader: after an update that failed
    // midway the backup made before it holds the only copy of the
    // controller's settings, so it is offered for restoring, neither
    // deleted nor replaced by a backup of what the bootloader reports.
    const int answer = ShowBox(TDialogBox::kQuestion, kKeyRestoreBackupQuestion, vexo::message_box::kYesNoCancel);
    if (answer != vexo::message_box::kIdYes && answer != vexo::message_box::kIdNo) return;
    if (!FindChosenImage(chosen)) return;
    keep_backup_ = answer == vexo::message_box::kIdYes;
    // Without the settings backup the controller gets its factory
    // settings after the update, as after one without a backup: its
    // identity stays for that.
    if (!keep_backup_) DeleteFile(settings_backup_);
  }
  if (!FindChosenImage(chosen)) return;

  SetControlsEnabled(false);
  RaiseAndRepaint();
  try {
    BackUpAndStart(chosen, make_settings_backup, identify);
  } catch (...) {
    EndUpdateAfterError(std::current_exception(), false);
  }
}

void TGuiAktualizacjaSter::BackUpAndStart(const ChosenImage& chosen, bool make_settings_backup, bool identify) {
  upload_asked_ = false;
  upload_recorded_ = false;
  backups_made_ = identify;
  const auto stop = [this] {
    SettleBackups(false);
    EnableControls(reader_->GetCount());
  };
  // The backup the installer asked for is whole on disk before anything is
  // sent, or nothing is: the host has told the installer why not.
  if (make_settings_backup) {
    const bool saved = host_.SaveSettingsFile(settings_backup_);
    RaiseAndRepaint();
    if (!saved) {
      stop();
      return;
    }
  }
  // Without the identity a settings backup cannot be matched to this
  // controller afterwards: an update whose backup was asked for does not
  // start; without one it goes on, as with no backup.
  TKontrolerVexo_v2* identified = Logic();
  if (identify && identified && !SaveIdentityBackup(*identified) && make_settings_backup) {
    stop();
    return;
  }
  // Both backups may have run a message loop (the settings are read from
  // the controller first; a failure is shown in a box): what is sent is
  // looked up now.
  const std::optional<unsigned> found = FindChosenImage(chosen);
  if (!found) {
    stop();
    return;
  }

  TKontrolerVexo_v2& logic = *Logic();
  captured_controller_major_ = CurrentMajor();
  captured_controller_minor_ = CurrentMinor();
  captured_package_major_ = chosen.major;
  captured_package_minor_ = chosen.minor;
  lambda_fix_ = captured_controller_major_ < kNewLambdaMajor && captured_package_major_ >= kNewLambdaMajor &&
                Value(kParLambdaKind) == 0;
  HoldApplication(host_);
  RaiseAndRepaint();
  logic.SetFirmwareStepWake(MakeStepWake());
  upload_asked_ = true;
  logic.StartFirmwareUpload(static_cast<double>(chosen.model), reader_->GetImage(*found));
  RaiseAndRepaint();
  step_timer_.SetEnabled(true);
}

bool TGuiAktualizacjaSter::SaveIdentityBackup(TKontrolerVexo_v2& logic) {
  // An older backup that could not be replaced must not stay behind to
  // match this controller, nor the record of the completed upload whose
  // restore it named: this controller's connection would take that restore.
  DeleteFile(identity_backup_);
  completed_upload_.reset();
  RemoveRecordOrTell();
  return files_.WriteIdentity({vexo::Now(), logic.GetSerialNumberText()});
}

TGuiAktualizacjaSter::OtherControllersRestore TGuiAktualizacjaSter::FindRestoreOfAnotherController(
    TKontrolerVexo_v2& logic) const {
  // Only an identity that names a controller makes a restore of it; a
  // settings backup without one goes back into no controller.
  const std::optional<vexo::UpdateRestoreFiles::Identity> identity = files_.ReadIdentity();
  if (!identity || identity->serial == logic.GetSerialNumberText()) return OtherControllersRestore::kNone;
  return FileExists(settings_backup_) ? OtherControllersRestore::kSettings : OtherControllersRestore::kFactorySettings;
}

void TGuiAktualizacjaSter::SettleBackups(bool completed) {
  ForgetBackupsUnlessSent();
  // A backup kept for this update waits, on disk, for the next attempt;
  // it is restored only when an upload completes, into the controller whose
  // identity it carries.
  keep_backup_ = false;
  // The restore of an upload whose every segment was acknowledged was
  // recorded then, and stays due whatever ended the update afterwards.
  if (completed && !upload_recorded_) RecordCompletedUpload();
  upload_recorded_ = false;
}

void TGuiAktualizacjaSter::RecordCompletedUpload() {
  upload_recorded_ = true;
  completed_upload_ =
      vexo::UpdateRestoreFiles::CompletedUpload{captured_controller_major_, captured_package_major_, lambda_fix_};
  // Due in this run even when the record cannot be written; only a restart
  // before the controller has its restore would lose it.
  files_.WriteRecord(*completed_upload_);
}

void TGuiAktualizacjaSter::RemoveRecordOrTell() {
  if (!files_.RemoveRecord()) ShowBoxAbout(TDialogBox::kError, kKeyRecordNotRemoved, files_.GetRecordPath());
}

void TGuiAktualizacjaSter::ShowBoxAbout(std::uint8_t type, const char* key, const std::string& path) {
  if (DialogBox) DialogBox->AddTextArgument("%s", path);
  ShowBox(type, key, vexo::message_box::kOk);
}

void TGuiAktualizacjaSter::ForgetBackupsUnlessSent() {
  // An update refused, or ended before its first segment, left the
  // controller with its firmware and settings: its identity would have the
  // next connection write a backup or the factory settings over them, and a
  // settings backup left behind would be written into whichever controller
  // a later update matches. When the logic is gone nobody can tell, and the
  // backups stay as after an update that failed midway. Backups an earlier
  // attempt made belong to that update and stay with it.
  TKontrolerVexo_v2* logic = Logic();
  const bool sent = upload_asked_ && (!logic || logic->IsFirmwareSegmentSent());
  upload_asked_ = false;
  if (!sent && backups_made_) DeleteBackups();
  backups_made_ = false;
}

std::function<void()> TGuiAktualizacjaSter::MakeStepWake() {
  TImprovedVCLTimer* timer = &step_timer_;
  return [target = wake_target_, timer] {
    std::lock_guard<std::mutex> lock(target->mutex);
    if (!target->context) return;
    // A tick of a timer that is off does nothing: a wake after the upload
    // ended runs no step.
    QMetaObject::invokeMethod(
        target->context, [timer] { timer->TimerTick(nullptr); }, Qt::QueuedConnection);
  };
}

void TGuiAktualizacjaSter::OnStepTimer(void*) {
  bool reported = false;
  try {
    Step(reported);
  } catch (...) {
    EndUpdateAfterError(std::current_exception(), reported);
  }
}

void TGuiAktualizacjaSter::Step(bool& reported) {
  TKontrolerVexo_v2* logic = Logic();
  if (!model_ || !logic) return;
  logic->Process();
  // Every segment acknowledged: the controller holds the whole image and
  // starts it whatever becomes of this program during the wind-down, so
  // its restore is recorded now. No step runs while a failure to write the
  // record is shown.
  if (upload_asked_ && !upload_recorded_ && logic->IsFirmwareUploadOk()) {
    const bool stepping = step_timer_.GetEnabled();
    step_timer_.SetEnabled(false);
    RecordCompletedUpload();
    step_timer_.SetEnabled(stepping);
  }
  if (logic->IsFirmwareUploadFinished()) {
    step_timer_.SetEnabled(false);
    const bool ok = logic->IsFirmwareUploadOk();
    SettleBackups(ok);
    // The application runs again whatever becomes of the connection.
    try {
      if (ok) {
        host_.Connect();
      } else {
        host_.Disconnect();
      }
    } catch (...) {
      ReleaseApplication();
      throw;
    }
    ReleaseApplication();
    reported = true;
    if (ok) {
      ShowBox(TDialogBox::kInformation, keys::kKeyUpdateFinished, vexo::message_box::kOk);
    } else {
      ShowBox(TDialogBox::kError, keys::kKeyUpdateFailed, vexo::message_box::kOk);
    }
    form_wrapper_.CloseDelayed();
  } else {
    ShowProgress(static_cast<int>(logic->GetFirmwareUploadProgress()));
    KeepInFront();
  }
}

void TGuiAktualizacjaSter::EndUpdateAfterError(std::exception_ptr error, bool reported) {
  // The step timer would run the step that failed again every 50 ms: the
  // update ends here as failed, the error shown once, and the installer
  // keeps the window with its controls to try again.
  GiveUpUpdate(error, reported, reader_->GetCount(), [this] {
    step_timer_.SetEnabled(false);
    TKontrolerVexo_v2* logic = Logic();
    try {
      if (logic && logic->IsFirmwareUploadRunning()) logic->AbortFirmwareUpload();
    } catch (...) {
      // The upload is given up either way.
    }
    SettleBackups(false);
    // The controller may be left in its bootloader: the link is let go.
    if (IsApplicationHeld()) host_.Disconnect();
  });
}

void TGuiAktualizacjaSter::FormClose(QObject*, vcl::CloseAction&) {
  TKontrolerVexo_v2* logic = Logic();
  if (!model_ || !logic || !logic->IsFirmwareUploadRunning()) return;
  // Every segment acknowledged: the controller has the whole image and
  // starts it once the upload has wound down. The update goes on to its
  // end, which reports it successful, with the window closed.
  if (logic->IsFirmwareUploadOk()) return;
  logic->AbortFirmwareUpload();
  logic->Process();
  ShowProgress(static_cast<int>(logic->GetFirmwareUploadProgress()));
  host_.Disconnect();
  ReleaseApplication();
}

void TGuiAktualizacjaSter::Process() {
  step_timer_.Poll();
  CarryOnRestore();
  if (restore_check_due_) {
    restore_check_due_ = false;
    RestoreIfDue();
  }
  if (message_restore_cut_ && !ShowsAnyBox()) {
    message_restore_cut_ = false;
    ShowBox(TDialogBox::kWarning, kKeyRestoreCut, vexo::message_box::kOk);
  }
  if (message_record_unread_ && !ShowsAnyBox()) {
    message_record_unread_ = false;
    ShowBoxAbout(TDialogBox::kWarning, kKeyRecordNotWhole, files_.GetRecordPath());
  }
  if (message_1829_ && !ShowsAnyBox()) {
    message_1829_ = false;
    ShowBox(TDialogBox::kInformation, kKeyCheckAllSettings, vexo::message_box::kOk);
  }
}

void TGuiAktualizacjaSter::RestoreIfDue() {
  TKontrolerVexo_v2* logic = Logic();
  if (!model_ || !logic || !vexo_v2_ || !model_->IsConnected() || restore_step_ != RestoreStep::kNone) return;
  // A backup, a kept one too, goes back only into the controller it was
  // made of, whose serial number the identity backup holds; an identity
  // backup that is missing or shorter than its two values matches no
  // controller. Any other controller leaves the backups and the record of
  // a completed upload as they are. The backup goes back within the hour
  // after it was made, or at any connection after an upload that completed,
  // however long after the backup that upload came (a retry from the
  // bootloader).
  const std::optional<vexo::UpdateRestoreFiles::Identity> identity = files_.ReadIdentity();
  if (!identity || identity->serial != logic->GetSerialNumberText()) return;
  using RecordState = vexo::UpdateRestoreFiles::RecordState;
  const vexo::UpdateRestoreFiles::Record record = files_.ReadRecord();
  const bool after_upload = completed_upload_ || record.state != RecordState::kNone;
  if (!after_upload && vexo::Now() >= identity->time + vexo::EncodeTime(1, 0, 0, 0)) return;

  // What the record on disk holds replaces what this run remembers of the
  // update: after a restart that is all there is. A record not read whole
  // that this run did not write brings the backup alone, and the installer
  // is told what is missing.
  if (record.state == RecordState::kWhole) {
    completed_upload_ = record.upload;
  } else if (record.state == RecordState::kNotWhole && !completed_upload_) {
    message_record_unread_ = true;
  }
  restoring_ = completed_upload_.value_or(vexo::UpdateRestoreFiles::CompletedUpload{});
  // Due until the controller has acknowledged the whole restore: a restore
  // cut off by a lost link or an ended program is made again at the next
  // connection of this controller, however long after the backup.
  completed_upload_ = restoring_;
  if (record.state != RecordState::kWhole) files_.WriteRecord(restoring_);
  restore_model_ = model_;

  if (FileExists(settings_backup_)) {
    TSerializacjaDanych settings;
    settings.LoadFromFile(settings_backup_);
    if (!restore_subscribed_) {
      logic->EventSettingsWritten.AddEvent(this, &TGuiAktualizacjaSter::FinishSettingsRestore);
      restore_subscribed_ = true;
    }
    restore_step_ = RestoreStep::kSettingsSent;
    logic->AllowTypeMismatchOnce();
    // A backup the load refuses changed nothing; it is tried again at the
    // next connection.
    if (!vexo_v2_->LoadSettings(settings) && restore_step_ == RestoreStep::kSettingsSent) {
      restore_step_ = RestoreStep::kNone;
    }
  } else {
    restore_step_ = RestoreStep::kFactorySettings;
    if (!vexo_v2_->RestoreFactorySettings()) {
      CutRestore();
    } else if (CompleteRestore() && restoring_.controller_major < kNewLambdaMajor &&
               restoring_.package_major >= kNewLambdaMajor) {
      message_1829_ = true;
    }
  }
  model_->InitializeParams();
}

void TGuiAktualizacjaSter::FinishSettingsRestore() {
  if (restore_step_ == RestoreStep::kSettingsSent) restore_step_ = RestoreStep::kSettingsWritten;
}

void TGuiAktualizacjaSter::CarryOnRestore() {
  if (restore_step_ == RestoreStep::kNone) return;
  const bool same_link = model_ && restore_model_.lock() == model_ && model_->IsConnected();
  // Settings acknowledged with nothing more to send are a whole restore
  // also when the link went right after.
  if (restore_step_ == RestoreStep::kSettingsWritten && (same_link || !restoring_.lambda_fix)) {
    CompleteRestore();
  } else if (!same_link) {
    CutRestore();
  }
}

bool TGuiAktualizacjaSter::CompleteRestore() {
  // The wait for the fix lets the application run, and this window's
  // processing with it: the restore is not finished twice.
  restore_step_ = RestoreStep::kLambdaFix;
  if (restoring_.lambda_fix && !SendLambdaFix()) {
    CutRestore();
    return false;
  }
  restore_step_ = RestoreStep::kNone;
  restore_model_.reset();
  completed_upload_.reset();
  keep_backup_ = false;
  RemoveRecordOrTell();
  DeleteBackups();
  return true;
}

void TGuiAktualizacjaSter::CutRestore() {
  restore_step_ = RestoreStep::kNone;
  restore_model_.reset();
  message_restore_cut_ = true;
}

bool TGuiAktualizacjaSter::SendLambdaFix() {
  // Held: a lost link during the wait may have the application let go of
  // the model.
  const boost::shared_ptr<TAVirtualVexo> model = model_;
  TVexo_v2* vexo_v2 = vexo_v2_;
  TAVirtualVexoScalarParam* lambda = Scalar(kParLambdaKind);
  if (!model || !vexo_v2 || !lambda) return false;
  auto* hard = dynamic_cast<TVirtualVexoHardParameter*>(lambda);
  auto* packet = hard ? dynamic_cast<TVXTransmissionCombinedPacket_v2*>(hard->GetOwnerPacket()) : nullptr;
  if (!packet) return false;
  WriteOutcome outcome;
  packet->OnDone.AddEvent(&outcome, &WriteOutcome::OnDone);
  packet->OnFailed.AddEvent(&outcome, &WriteOutcome::OnFailed);
  lambda->SetFirstValue(kLambdaAfterRestore);
  vexo_v2->WaitWhileWorking(*vexo_v2->GetMainQueue(), *packet, false);
  packet->OnDone.RemoveEvent(&outcome, &WriteOutcome::OnDone);
  packet->OnFailed.RemoveEvent(&outcome, &WriteOutcome::OnFailed);
  return outcome.done && !outcome.failed && model->IsConnected();
}

void TGuiAktualizacjaSter::OnSettingsWritten() {
  TKontrolerVexo_v2* logic = Logic();
  // A generation-9 model is a generation-8 one as well.
  if (logic && dynamic_cast<TVexo_v8*>(model_.get()) && logic->GetLoadedSettingsFamily() < kNewLambdaMajor) {
    message_1829_ = true;
  }
}

void TGuiAktualizacjaSter::OnConnected(void*) {
  offer_armed_ = true;
}

void TGuiAktualizacjaSter::OnConnectionChanged(void*) {
  restore_check_due_ = true;
}

void TGuiAktualizacjaSter::OnOfferTimer(void*) {
  if ((form_ && form_->isVisible()) || !auto_notify_ || !offer_armed_ || ShowsAnyBox()) return;
  offer_armed_ = false;
  const int major = CurrentMajor();
  const int minor = CurrentMinor();
  for (int i = 0; i < reader_->GetCount() && i < kPackageRows - 1; ++i) {
    const auto index = static_cast<unsigned>(i);
    const int image_major = reader_->GetMajor(index);
    if (image_major > major || (image_major == major && reader_->GetMinor(index) > minor)) {
      if (ShowBox(TDialogBox::kInformation, kKeyNewerFirmwareOffer, vexo::message_box::kYesNo) ==
          vexo::message_box::kIdYes) {
        if (package_grid_) package_grid_->SetRow(i + 1);
        if (form_) form_->ShowModal();
      }
      return;
    }
  }
}

void TGuiAktualizacjaSter::ButtonLoadClick(QObject*) {
  // The package read joins the folder's: the list is built again.
  LoadChosenPackage(*reader_, keys::kKeyPackageFilter, keys::kKeyPackageNotOpened, [this] { SetVirtualVexo(model_); });
}
