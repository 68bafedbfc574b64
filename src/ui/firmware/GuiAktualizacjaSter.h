#pragma once

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/ImprovedVCLTimer.h"
#include "ui/firmware/FirmwareUpdateScreen.h"
#include "ui/firmware/UpdateRestoreFiles.h"
#include "ui/foundation/ControlWrapper.h"

class QObject;
class TAVirtualVexo;
class TAVirtualVexoScalarParam;
class TCzytnikAktualizacjiVexo;
class TKontrolerAplikacji;
class TKontrolerVexo_v2;
class TNotifyEventList;
class TVexo_v2;

namespace vexo {

// What the update window asks of the application controller, besides
// holding it still.
class IControllerUpdateHost : public IApplicationPause {
 public:
  virtual void Connect() = 0;
  virtual void Disconnect() = 0;
  // Writes the controller's settings file whole (a temporary file renamed
  // over it); false, with the failure reported to the installer, when not.
  virtual bool SaveSettingsFile(const std::string& path) = 0;
  // Ends in a path separator.
  virtual std::string GetSettingsFolder() = 0;
  // The highest controller firmware major version the program supports.
  virtual int GetMaxFirmwareMajor() = 0;
  // Null when there is none.
  virtual TNotifyEventList* EventsConnected() = 0;
  virtual TNotifyEventList* EventsDisconnected() = 0;
};

// The host over the program's application controller.
std::unique_ptr<IControllerUpdateHost> MakeApplicationUpdateHost(TKontrolerAplikacji& application);

}  // namespace vexo

// The logic of the controller firmware update window: the connected
// controller's identity and firmware, the images of the packages that fit
// it, the checks and questions before an update, the backups of the
// settings and of the controller's identity, the upload driven step by step
// with its progress, the result, the settings restored when the same
// controller comes back, and the offer of newer firmware after a
// connection. GUI thread only.
class TGuiAktualizacjaSter : public vexo::FirmwareUpdateScreen {
 public:
  static constexpr int kGridCols = 4;
  static constexpr int kStepIntervalMs = 50;
  static constexpr int kOfferIntervalMs = 500;
  static constexpr const char* kSettingsBackupName = "settingsBackup.ust";
  static constexpr const char* kIdentityBackupName = "controllerIdBackup.ust";
  // Beside the backups: an upload completed into the controller the
  // identity backup names, and its restore is still due (see
  // `completed_upload_`), so that a program ended before the controller has
  // acknowledged its whole restore changes nothing.
  static constexpr const char* kUploadCompletedName = "uploadCompleted.ust";

  // `firmware_folder`: where the program's packages are ("Firmware" next to
  // the program, else in the installed data folder).
  TGuiAktualizacjaSter(vexo::IControllerUpdateHost& host, std::string firmware_folder);
  ~TGuiAktualizacjaSter() override;

  void SetForm(vcl::Form* form) override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model) override;
  void Process() override;
  void ShowForm();
  void SetAutoNotify(bool on);

  // Handlers.
  void FormShow(QObject* sender) override;
  void FormClose(QObject* sender, vcl::CloseAction& action) override;
  void ButtonUpdateClick(QObject* sender) override;
  void ButtonLoadClick(QObject* sender) override;
  void OnStepTimer(void* sender);
  void OnOfferTimer(void* sender);
  void OnConnected(void* sender);
  void OnConnectionChanged(void* sender);
  void OnSettingsWritten();
  // The settings block of the restore's settings backup was acknowledged:
  // the rest of the restore follows in `Process`. A settings write of
  // anything else is no restore.
  void FinishSettingsRestore();

  // What tests and diagnostics read.
  TCzytnikAktualizacjiVexo& GetReader() const { return *reader_; }
  std::string GetSettingsBackupPath() const { return settings_backup_; }
  std::string GetIdentityBackupPath() const { return identity_backup_; }
  std::string GetUploadCompletedPath() const { return files_.GetRecordPath(); }
  bool IsKeepBackup() const { return keep_backup_; }
  bool IsStepTimerOn() const { return step_timer_.GetEnabled(); }
  // What the controller logic calls from the port's worker thread when a
  // segment's exchange has ended: the next step is posted to this window's
  // thread and runs there at once, the step timer counting on from it.
  std::function<void()> MakeStepWake();
  double GetFirmwareBuildTime() const { return firmware_build_time_; }

 private:
  // The chosen image's index now, while the controller may still be
  // updated; none when it is not.
  std::optional<unsigned> FindChosenImage(const ChosenImage& chosen) const;
  // The backups the installer chose, whole on disk, the controller and the
  // chosen image still there: then the upload starts. `identify`: the
  // controller runs its firmware and tells its serial number, which the
  // identity backup records. An update that does not start leaves the
  // window ready for another try.
  void BackUpAndStart(const ChosenImage& chosen, bool make_settings_backup, bool identify);
  // The identity backup, whole on disk; false, and the installer told, when
  // it is not. The restore the old identity named goes with it.
  bool SaveIdentityBackup(TKontrolerVexo_v2& logic);
  // What the backups on disk hold for a controller other than the connected
  // one: the identity backup names another controller, with or without its
  // settings backup.
  enum class OtherControllersRestore { kNone, kSettings, kFactorySettings };
  OtherControllersRestore FindRestoreOfAnotherController(TKontrolerVexo_v2& logic) const;
  // At an update's end: the backups it made stay only when a segment left
  // for the controller, whose firmware (and so its settings) may be gone;
  // backups an earlier attempt left always stay. Only an upload that
  // `completed` arms a restore; one that did not leaves an earlier upload's
  // restore as it was.
  void SettleBackups(bool completed);
  // The current upload completed: its restore is due, in this run and on
  // disk beside the backups with what it brings besides the settings.
  void RecordCompletedUpload();
  // The record removed, or the installer told that it could not be.
  void RemoveRecordOrTell();
  void ForgetBackupsUnlessSent();
  // One step of a running update; `reported` turns true once its result
  // message is due.
  void Step(bool& reported);
  // An update that failed on an error: ended as failed, the error shown.
  void EndUpdateAfterError(std::exception_ptr error, bool reported);
  void LayOutControllerGrids();
  void ReadControllerData();
  void FillPackageGrid();
  void RaiseAndRepaint();
  int CurrentMajor() const;
  int CurrentMinor() const;
  double Value(int number) const;
  TAVirtualVexoScalarParam* Scalar(int number) const;
  TKontrolerVexo_v2* Logic() const;
  void DeleteBackups();
  // At a connection: the restore starts when the backups were made of the
  // connected controller, within the hour after them or after an upload
  // that completed into it.
  void RestoreIfDue();
  // A restore under way: cut off with the link, finished once its settings
  // are written.
  void CarryOnRestore();
  // The restore's last steps: the lambda-probe fix acknowledged, then the
  // backups and the record gone. False, the restore cut off, when the fix
  // did not go in.
  bool CompleteRestore();
  // The restore stopped before the controller acknowledged all of it: it
  // stays due for the next connection of that controller, and the
  // installer is told.
  void CutRestore();
  // Lambda-probe kind 4 written and acknowledged by the controller.
  bool SendLambdaFix();
  // A message box whose text names the file at `path`.
  static void ShowBoxAbout(std::uint8_t type, const char* key, const std::string& path);

  vexo::IControllerUpdateHost& host_;
  boost::shared_ptr<TAVirtualVexo> model_;
  TVexo_v2* vexo_v2_ = nullptr;
  double firmware_build_time_ = 0;
  std::unique_ptr<TCzytnikAktualizacjiVexo> reader_;
  std::string settings_backup_;
  std::string identity_backup_;
  vexo::UpdateRestoreFiles files_;
  bool keep_backup_ = false;
  bool lambda_fix_ = false;
  bool message_1829_ = false;
  // Messages due once no box is open: a restore cut off, a record not
  // read whole.
  bool message_restore_cut_ = false;
  bool message_record_unread_ = false;
  int captured_controller_major_ = 0;
  int captured_controller_minor_ = 0;
  int captured_package_major_ = 0;
  int captured_package_minor_ = 0;
  bool restore_check_due_ = false;
  // An upload completed into the controller the identity backup names, and
  // its restore is still due: until that controller has acknowledged the
  // whole restore, or an update writes another identity. Other controllers
  // connecting meanwhile leave it. Kept on disk as well, for the next run.
  std::optional<vexo::UpdateRestoreFiles::CompletedUpload> completed_upload_;
  // The current upload's every segment was acknowledged and recorded.
  bool upload_recorded_ = false;
  // The restore under way, on the model it started on, and what it brings.
  enum class RestoreStep { kNone, kFactorySettings, kSettingsSent, kSettingsWritten, kLambdaFix };
  RestoreStep restore_step_ = RestoreStep::kNone;
  boost::weak_ptr<TAVirtualVexo> restore_model_;
  vexo::UpdateRestoreFiles::CompletedUpload restoring_;
  // The current update asked the controller logic for its upload.
  bool upload_asked_ = false;
  // The current update backed up a controller running its firmware: the
  // backups on disk are its own, not an earlier attempt's.
  bool backups_made_ = false;
  TImprovedVCLTimer step_timer_;
  bool offer_armed_ = false;
  TImprovedVCLTimer offer_timer_;
  bool auto_notify_ = false;
  TVCLControlWrapper form_wrapper_;
  // Where the worker thread posts the early steps; cut off, under its lock,
  // before this window goes, so that no post can reach a freed window.
  struct StepWakeTarget {
    std::mutex mutex;
    QObject* context = nullptr;
  };
  std::unique_ptr<QObject> wake_context_;
  std::shared_ptr<StepWakeTarget> wake_target_;
  // The model whose controller logic carries this window's settings-written
  // handlers, so they leave it before it goes or changes.
  TKontrolerVexo_v2* subscribed_logic_ = nullptr;
  bool restore_subscribed_ = false;
};
