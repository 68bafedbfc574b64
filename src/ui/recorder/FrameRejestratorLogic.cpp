// The recorder tab's behaviour: the search for the recorder, the status
// refresh, the recordings, opening and deleting them, and the firmware
// hand-over.
#include <QApplication>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/foundation/DateTime.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/SerializacjaDanych.h"
#include "core/foundation/TimerScheduler.h"
#include "core/foundation/TranslateKey.h"
#include "core/recorder/RekordRejestratora.h"
#include "platform/clock/WallClock.h"
#include "platform/volume/DriveFolder.h"
#include "ui/foundation/EngineText.h"
#include "ui/recorder/FrameRejestrator.h"
#include "ui/recorder/OscyloskopRejestratora.h"
#include "ui/vcl/Button.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/Panel.h"
#include "ui/vcl/Screen.h"
#include "ui/vcl/SpeedButton.h"

namespace recorder = vexo::recorder;

namespace {

constexpr int kKeyReturn = 0x0D;
constexpr int kKeyDelete = 0x2E;

// The messages of the recorder tab.
constexpr const char* kKeyErrorAcknowledgedByItself = "558";  // error 125, acknowledged without asking
constexpr const char* kKeyAcknowledgeErrorQuestion = "557";   // %s: the recorder's error text
constexpr const char* kKeyNoRawAccess = "550_RAW";            // %s: the drive's device this user may not read
constexpr const char* kKeyDeleteRecordingQuestion = "567";    // %s: the recording's name
constexpr const char* kKeyDeleteAllQuestion = "569";          // every recording and the event log

bool FolderHasRecordings(const platform::DriveFolder& folder) {
  try {
    return !recorder::ListOscFiles(folder).empty();
  } catch (const std::exception&) {
    return false;
  }
}

// The file name of a recording's path: the recordings are files of the
// data folder itself.
std::string FileName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

}  // namespace

std::vector<std::string> TFrameRejestrator::GetDriveList() const {
  std::vector<std::string> drives;
  for (const platform::MountedVolume& volume : volumes_->List()) drives.push_back(volume.root);
  return drives;
}

void TFrameRejestrator::FindRecorder() {
  const bool was_present = present_;
  if (folder_mode_) {
    present_ = false;
    drive_root_.clear();
    mailbox_.SetRawDevice("");
    data_folder_ = user_folder_;
    LabelFirmware->SetCaption("-");
    LabelData->SetCaption("-");
    const platform::DriveFolder chosen(user_folder_);
    present_ = FolderHasRecordings(chosen) || chosen.Find(recorder::kEventLogName).IsOpen();
  } else {
    const std::vector<platform::MountedVolume> volumes = volumes_->List();
    std::vector<std::string> drives;
    for (const platform::MountedVolume& volume : volumes) drives.push_back(volume.root);
    if (present_) {
      last_seen_drives_ = drives;
      settled_drives_ = drives;
    } else if (drives != last_seen_drives_) {
      drive_list_counter_.Restart();
      last_seen_drives_ = drives;
    }
    if (present_ || rescan_wanted_) {
      rescan_wanted_ = false;
      present_ = false;
      drive_root_.clear();
      data_folder_.clear();
      mailbox_.SetRawDevice("");
      for (const std::string& drive : settled_drives_) {
        const auto volume = std::find_if(volumes.begin(), volumes.end(),
                                         [&](const platform::MountedVolume& v) { return v.root == drive; });
        if (volume == volumes.end()) continue;
        // The whole label, case and all; a label with a blank never matches.
        if (volume->label.find(' ') != std::string::npos || volume->label != recorder::kVolumeLabel) continue;
        if (!mailbox_.CheckSettingsFolder(drive, recorder::kSettingsFolder)) continue;
        present_ = true;
        drive_root_ = drive;
        data_folder_ = drive_root_ + recorder::kDataFolder;
        mailbox_.SetRawDevice(volume->device);
        break;
      }
    }
  }
  if (present_ != was_present) {
    changed_ = true;
    mailbox_.SetRawModeOff();
  }
}

void TFrameRejestrator::OnDriveListSettled() {
  rescan_wanted_ = true;
  settled_drives_ = last_seen_drives_;
}

void TFrameRejestrator::OnBlinkTimeout() {
  if (!present_) blink_counter_.Start();
  LabelStatus->SetVisible(!LabelStatus->GetVisible());
}

void TFrameRejestrator::Activate() {
  TimerRefresStatus->SetEnabled(true);
  TimerRefresStatusTimer(TimerRefresStatus.get());
  FrameResize(this);
}

void TFrameRejestrator::Deactivate() {
  TimerRefresStatus->SetEnabled(false);
}

void TFrameRejestrator::TimerRefresStatusTimer(void*) {
  if (!isVisible() || !TimerRefresStatus->GetEnabled()) return;
  TimerRefresStatus->SetEnabled(false);
  FindRecorder();
  if (changed_) {
    changed_ = false;
    mailbox_.ReadConfigDat(present_);
    ReadRecordings();
    if (present_) {
      ShowPresent();
    } else {
      ShowAbsent();
    }
  }
  TimerRefresStatus->SetEnabled(true);
}

void TFrameRejestrator::ShowPresent() {
  SetStatusText(true);
  ButtonClear->SetEnabled(true);
  ButtonAktualizacja->SetEnabled(!folder_mode_);
  LabelStatus->SetVisible(true);
  blink_counter_.Stop();

  if (!mailbox_.SendCommand(recorder::kCommandFirmwareVersion)) {
    LabelFirmware->SetCaption("-");
  } else if (recorder::Bytes data; mailbox_.ReadResponseData(data)) {
    mailbox_.SetFirmwareVersion(data[0], data[1]);
    mailbox_.SetRawModeByFirmware(data[0], data[1]);
    if (mailbox_.IsRawMode() && mailbox_.IsRawVolumeDenied()) KeepFileModeWithoutRawAccess();
    LabelFirmware->SetCaption(QString::number(data[0]) + "." + QString::number(data[1]));
  }

  const platform::LocalDateTime now = platform::GetLocalDateTime();
  const recorder::Bytes clock = {static_cast<std::uint8_t>(now.day),        static_cast<std::uint8_t>(now.month),
                                 static_cast<std::uint8_t>(now.year % 100), static_cast<std::uint8_t>(now.hour),
                                 static_cast<std::uint8_t>(now.minute),     static_cast<std::uint8_t>(now.second)};
  if (mailbox_.SendCommand(recorder::kCommandSetClock, clock)) {
    double stamp = 0;
    try {
      stamp = vexo::EncodeDateTime(now);
    } catch (const EConvertError&) {
      stamp = 0;
    }
    LabelData->SetCaption(vexo::ToQString(vexo::DateTimeToStr(stamp)));
  } else {
    LabelData->SetCaption("-");
  }
  mailbox_.SendCommand(recorder::kCommandAfterClock);

  int code = 0;
  std::string text;
  if (mailbox_.ReadLastError(code, text)) {
    if (code == kErrorAcknowledgedByItself) {
      SendCommand254();
      if (DialogBox) {
        DialogBox->Show(TDialogBox::kWarning, TranslateKey(kKeyErrorAcknowledgedByItself), vexo::message_box::kOk);
      }
    } else if (DialogBox) {
      DialogBox->AddTextArgument("%s", text);
      if (DialogBox->Show(TDialogBox::kWarning, TranslateKey(kKeyAcknowledgeErrorQuestion),
                          vexo::message_box::kYesNo) == vexo::message_box::kIdYes) {
        SendCommand254();
      }
    }
  }
  RecorderFoundEvents.Fire(this);
}

// Without read access to the drive's device every answer in raw mode
// would time out and the tab would show dashes without a reason: the
// answers stay in the answer file, and the installer is told once why.
void TFrameRejestrator::KeepFileModeWithoutRawAccess() {
  mailbox_.SetRawModeOff();
  if (raw_access_denied_told_ || !DialogBox) return;
  raw_access_denied_told_ = true;
  DialogBox->AddTextArgument("%s", mailbox_.GetRawDevice());
  DialogBox->Show(TDialogBox::kWarning, TranslateKey(kKeyNoRawAccess), vexo::message_box::kOk);
}

void TFrameRejestrator::ShowAbsent() {
  raw_access_denied_told_ = false;
  StopPlayback();
  opened_row_ = -1;
  selected_row_ = -1;
  StringGrid->Invalidate();
  SetStatusText(false);
  LabelFirmware->SetCaption("-");
  LabelData->SetCaption("-");
  ButtonOtworz->SetEnabled(false);
  ButtonClear->SetEnabled(false);
  ButtonAktualizacja->SetEnabled(false);
  LabelStatus->SetVisible(false);
  blink_counter_.Start();
  RecorderLostEvents.Fire(this);
}

void TFrameRejestrator::StopPlayback() {
  if (PanelOscyloskop->GetVisible() && oscilloscope_) oscilloscope_->StopOdtwarzania();
}

void TFrameRejestrator::RefreshStatusNow() {
  mailbox_.SetNoReply();
  present_ = false;
  changed_ = true;
  TimerRefresStatusTimer(TimerRefresStatus.get());
}

void TFrameRejestrator::SendCommand254() {
  RefreshStatusNow();
  mailbox_.SendCommand(recorder::kCommandErrorHandled);
}

std::string TFrameRejestrator::GetFirmwareText() const {
  return LabelFirmware->GetCaption().toStdString();
}

bool TFrameRejestrator::StartFirmwareUpdate(boost::shared_ptr<TSerializacjaDanych> image) {
  if (folder_mode_ || !image) return false;
  StopPlayback();
  recorder::Bytes bytes;
  try {
    image->SetPosition(0);
    bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(image->GetSize(), 0)));
    if (!bytes.empty()) image->ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
  } catch (const std::exception&) {
    return false;
  }
  // The recorder flashes whatever the file holds when told to: the update
  // command goes only after the whole image is on its drive, and only to
  // the recorder that the search recognised.
  if (!present_ || drive_root_.empty() || !mailbox_.IsMailboxRecognised()) return false;
  const platform::DriveFolder settings(platform::DriveFolder(drive_root_), recorder::kSettingsFolder);
  if (!settings.WriteWholeFileSynced(recorder::kFirmwareImage, bytes)) return false;
  mailbox_.SetNoReply();
  mailbox_.SendCommand(recorder::kCommandStartUpdate);
  present_ = false;
  changed_ = true;
  TimerRefresStatusTimer(TimerRefresStatus.get());
  firmware_update_counter_.SetInterval(kFirmwareUpdateSeconds);
  firmware_update_counter_.Start();
  return true;
}

bool TFrameRejestrator::IsFirmwareUpdateRunning() {
  return firmware_update_counter_.IsCounting();
}

int TFrameRejestrator::GetFirmwareUpdateProgress() {
  const double interval = firmware_update_counter_.GetInterval();
  if (interval <= 0) return 100;
  const double progress = firmware_update_counter_.GetElapsedTime() / interval * 99.0 + 1.0;
  return static_cast<int>(std::min(progress, 100.0));
}

void TFrameRejestrator::ShowException(const std::string& message) const {
  if (DialogBox) DialogBox->ShowMessageBox(message, "", vexo::message_box::kOk | vexo::message_box::kIconError);
}

void TFrameRejestrator::ReadRecordings() {
  grid_rows_.clear();
  if (!present_) {
    recordings_.clear();
  } else {
    recorder::RecordingsSource source = Source();
    source.show_exception = [this](const std::string& message) { ShowException(message); };
    try {
      recordings_ = recorder::ReadRecordingList(source);
    } catch (const std::exception&) {
      // A folder that cannot be listed or a log that cannot be read (the
      // drive pulled meanwhile): no recordings, no message.
      recordings_.clear();
    }
    grid_rows_ = recorder::GridRows(recordings_);
  }
  StringGrid->SetRowCount(static_cast<int>(grid_rows_.size()) + 1);
  if (selected_row_ > static_cast<int>(grid_rows_.size())) selected_row_ = -1;
  if (opened_row_ > static_cast<int>(grid_rows_.size())) opened_row_ = -1;
  StringGrid->Invalidate();
}

recorder::RecordingsSource TFrameRejestrator::Source() const {
  recorder::RecordingsSource source;
  source.folder_mode = folder_mode_;
  source.root = folder_mode_ ? user_folder_ : drive_root_;
  source.data_folder = folder_mode_ ? std::string() : std::string(recorder::kDataFolder);
  return source;
}

void TFrameRejestrator::SelectRow(int row) {
  if (row < StringGrid->GetFixedRows()) {
    // The header row is never the grid's current row; it is selected only
    // as "no recording".
    selected_row_ = row;
    ButtonOtworz->SetEnabled(false);
    StringGrid->Invalidate();
    return;
  }
  StringGrid->SetRow(row);
  StringGridSelectCell(StringGrid);
}

void TFrameRejestrator::StringGridSelectCell(QObject*) {
  selected_row_ = StringGrid->GetRow();
  ButtonOtworz->SetEnabled(selected_row_ > 0 && RowEvent(selected_row_) != nullptr);
  StringGrid->Invalidate();
}

void TFrameRejestrator::StringGridDblClick() {
  if (selected_row_ > 0) OpenRow();
}

void TFrameRejestrator::StringGridKeyDown(QObject*, int& key, vcl::ShiftState) {
  if (key == kKeyDelete) {
    DeleteSelectedRecording();
  } else if (key == kKeyReturn) {
    OpenRow();
  }
}

void TFrameRejestrator::ButtonOtworzClick(QObject*) {
  OpenRow();
}

void TFrameRejestrator::OpenRow() {
  if (!open_guard_) return;
  open_guard_ = false;
  vcl::HourGlassCursor hourglass;
  TZdarzenieRekordu* event = RowEvent(selected_row_);
  const TZdarzenieRekordu* opened = RowEvent(opened_row_);
  const auto move_to_mark = [this](const TZdarzenieRekordu* row_event) {
    if (row_event->type == TZdarzenieRekordu::kMarkedEvent && oscilloscope_) {
      oscilloscope_->SetPozycja(static_cast<double>(row_event->parameter));
    }
  };
  if (selected_row_ < 1 || !event) {
    if (oscilloscope_) oscilloscope_->StopOdtwarzania();
  } else if (opened && opened->owner == event->owner) {
    opened_row_ = selected_row_;
    move_to_mark(event);
  } else if (oscilloscope_ && oscilloscope_->LoadFromFile(event->owner->file)) {
    opened_row_ = selected_row_;
    move_to_mark(event);
    if (StringGrid->isVisible()) StringGrid->SetFocus();
  } else {
    opened_row_ = -1;
  }
  StringGrid->Invalidate();
  open_guard_ = true;
}

void TFrameRejestrator::ButtonZamknijClick(QObject*) {
  StopPlayback();
}

void TFrameRejestrator::OnRecorderFileShown() {
  PanelOscyloskop->SetVisible(true);
  ButtonZamknij->SetEnabled(true);
}

void TFrameRejestrator::OnPlaybackStopped() {
  PanelOscyloskop->SetVisible(false);
  ButtonZamknij->SetEnabled(false);
  opened_row_ = -1;
  StringGrid->Invalidate();
}

// The status refresh goes on while a question is open, and a drive pulled
// meanwhile frees the recordings and empties the data folder: across a
// question only names are kept, and the answer acts only on what is still
// there under the same name afterwards.
bool TFrameRejestrator::HasRecording(const std::string& name, const std::string& file) const {
  return present_ && std::any_of(recordings_.begin(), recordings_.end(),
                                 [&](const std::shared_ptr<TRekordRejestratora>& recording) {
                                   return recording->name == name && recording->file == file;
                                 });
}

void TFrameRejestrator::DeleteSelectedRecording() {
  const TZdarzenieRekordu* event = RowEvent(selected_row_);
  if (selected_row_ < 1 || !event || !DialogBox) return;
  const std::string name = event->owner->name;
  const std::string file = event->owner->file;
  DialogBox->AddTextArgument("%s", name);
  if (DialogBox->Show(TDialogBox::kQuestion, TranslateKey(kKeyDeleteRecordingQuestion), vexo::message_box::kYesNo) !=
      vexo::message_box::kIdYes) {
    return;
  }
  if (!HasRecording(name, file)) return;
  const recorder::RecordingsSource source = Source();
  const platform::DriveFolder data(platform::DriveFolder(source.root), source.data_folder);
  if (!data.Find(FileName(file)).IsOpen()) return;
  if (selected_row_ > 0 && selected_row_ == opened_row_ && oscilloscope_) oscilloscope_->StopOdtwarzania();
  const std::string log = data_folder_ + "/" + recorder::kEventLogName;
  int write_error = 0;
  if (!recorder::RemoveLogLines(data, name, &write_error)) {
    // The log could not be read or written back (a full drive has no room
    // for its new copy): nothing is deleted, and the system's reason for a
    // failed write is told as a failed save tells it.
    ShowException(write_error != 0 ? "Cannot create file \"" + log + "\". " + std::strerror(write_error)
                                   : "Cannot open file \"" + log + "\"");
    return;
  }
  // Flushed at once: the recorder reads this drive itself, and the drive
  // may be pulled as soon as the list shows the recording gone.
  data.RemoveFilesSynced({FileName(file)});
  ReadRecordings();
}

void TFrameRejestrator::ButtonClearClick(QObject*) {
  if (!present_ || !DialogBox) return;
  const std::string folder = data_folder_;
  if (DialogBox->Show(TDialogBox::kQuestion, TranslateKey(kKeyDeleteAllQuestion),
                      vexo::message_box::kYesNo | vexo::message_box::kDefaultButton2) != vexo::message_box::kIdYes) {
    return;
  }
  if (!present_ || folder.empty() || data_folder_ != folder) return;
  const recorder::RecordingsSource source = Source();
  const platform::DriveFolder data(platform::DriveFolder(source.root), source.data_folder);
  if (!data.IsOpen()) return;
  ButtonZamknijClick(this);
  vcl::HourGlassCursor hourglass;
  if (selected_row_ == opened_row_ && selected_row_ > 0 && oscilloscope_) oscilloscope_->StopOdtwarzania();
  std::vector<std::string> files;
  // A link under the log's name is no log: the link stays, and what it
  // names is never touched.
  if (data.Find(recorder::kEventLogName).IsOpen()) files.push_back(recorder::kEventLogName);
  try {
    const std::vector<std::string> recordings = recorder::ListOscFiles(data);
    files.insert(files.end(), recordings.begin(), recordings.end());
  } catch (const std::exception&) {
    // The folder went away: there is nothing left to delete.
  }
  data.RemoveFilesSynced(files);
  ReadRecordings();
}

void TFrameRejestrator::ButtonAktualizacjaClick(QObject*) {
  if (firmware_window_opener_) firmware_window_opener_();
}

void TFrameRejestrator::ButtonAutoClick(QObject*) {
  user_folder_.clear();
  folder_mode_ = false;
  present_ = false;
  rescan_wanted_ = true;
  changed_ = true;
  mailbox_.SetRawModeOff();
  FindRecorder();
}

void TFrameRejestrator::ButtonFolderClick(QObject*) {
  const std::string folder = folder_picker_ ? folder_picker_() : std::string();
  if (!folder.empty()) {
    user_folder_ = folder + "/";
    present_ = false;
    folder_mode_ = true;
    FindRecorder();
    return;
  }
  user_folder_.clear();
  folder_mode_ = false;
  present_ = false;
  rescan_wanted_ = true;
  changed_ = true;
  mailbox_.SetRawModeOff();
  ButtonAuto->SetDown(true);
  FindRecorder();
}
