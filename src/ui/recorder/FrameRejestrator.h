#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/NotifyEventList.h"
#include "core/foundation/VirtualVexoTimeCounter.h"
#include "core/recorder/EventLog.h"
#include "core/recorder/RecorderMailbox.h"
#include "platform/volume/VolumeList.h"
#include "ui/params/DesignScale.h"
#include "ui/vcl/DrawGrid.h"
#include "ui/vcl/Events.h"
#include "ui/vcl/Frame.h"

class IOscyloskopRejestratora;
class TAVirtualVexo;
class TSerializacjaDanych;
class TZdarzenieRekordu;

namespace vexo {
class IniFile;
class ITimer;
}  // namespace vexo

namespace vcl {
class Button;
class Canvas;
class GroupBox;
class Label;
class Panel;
class SpeedButton;
class Splitter;
class StringGrid;
}  // namespace vcl

// The data recorder tab. It looks for the recorder drive by its volume
// label (or uses a folder the installer chooses), shows whether a recorder
// is there, its firmware version and the time it was set to, reports the
// recorder's last error, lists the recordings and their marked events,
// opens a recording in the oscilloscope below, and hands a firmware image
// to the recorder. It talks to the recorder only through the mailbox files
// on its drive. GUI thread only.
class TFrameRejestrator : public vcl::Frame {
 public:
  static constexpr int kDesignWidth = 780;
  static constexpr int kDesignHeight = 520;
  static constexpr int kPanelDesignHeight = 300;
  static constexpr int kPanelMinHeight = 170;
  static constexpr int kSplitterMinSize = 100;
  static constexpr int kRefreshIntervalMs = 1000;
  static constexpr double kDriveListSettleSeconds = 10.0;
  static constexpr double kBlinkSeconds = 0.3;
  static constexpr double kFirmwareUpdateSeconds = 10.0;
  // The error the recorder acknowledges without asking.
  static constexpr int kErrorAcknowledgedByItself = 125;

  // `volumes`: the system's mounted volumes when null. `io`: the files the
  // mailbox reads and writes.
  explicit TFrameRejestrator(QWidget* owner = nullptr, vexo::params::DesignScale scale = vexo::params::DesignScale(),
                             const platform::IVolumeList* volumes = nullptr,
                             vexo::recorder::IMailboxIo& io = vexo::recorder::SystemMailboxIo());
  ~TFrameRejestrator() override;

  // The oscilloscope's playback the main window connects (may be null).
  void SetOscyloskop(IOscyloskopRejestratora* oscilloscope) { oscilloscope_ = oscilloscope; }
  // What ButtonFolder asks for; the system's folder picker unless replaced.
  void SetFolderPicker(std::function<std::string()> picker) { folder_picker_ = std::move(picker); }
  // What ButtonAktualizacja opens.
  void SetFirmwareWindowOpener(std::function<void()> opener) { firmware_window_opener_ = std::move(opener); }

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  // The captions in the language of the program's texts.
  void SetLanguageFileName(const std::string& file_name);
  void Process() {}
  void Activate();
  void Deactivate();
  void LoadSettings(vexo::IniFile& ini);
  void SaveSettings(vexo::IniFile& ini);
  std::string GetFirmwareText() const;
  // False when the image could not be written whole to the recorder (no
  // update command is sent then) or in folder mode.
  bool StartFirmwareUpdate(boost::shared_ptr<TSerializacjaDanych> image);
  bool IsFirmwareUpdateRunning();
  int GetFirmwareUpdateProgress();
  void RefreshStatusNow();
  void SendCommand254();

  // The oscilloscope's notifications.
  void OnRecorderFileShown();
  void OnPlaybackStopped();

  // The search and the refresh.
  void FindRecorder();
  std::vector<std::string> GetDriveList() const;
  void OnDriveListSettled();
  void OnBlinkTimeout();
  void TimerRefresStatusTimer(void* sender);
  void ReadRecordings();

  // Handlers of the design.
  void FrameResize(QObject* sender);
  void StringGridDrawCell(QObject* sender, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                          vcl::GridDrawState state);
  void StringGridSelectCell(QObject* sender);
  void StringGridDblClick();
  void StringGridKeyDown(QObject* sender, int& key, vcl::ShiftState shift);
  void ButtonOtworzClick(QObject* sender);
  void ButtonZamknijClick(QObject* sender);
  void ButtonClearClick(QObject* sender);
  void ButtonAktualizacjaClick(QObject* sender);
  void ButtonAutoClick(QObject* sender);
  void ButtonFolderClick(QObject* sender);

  TNotifyEventList RecorderFoundEvents;
  TNotifyEventList RecorderLostEvents;

  // What tests and the firmware window read.
  vexo::recorder::RecorderMailbox& GetMailbox() { return mailbox_; }
  bool IsPresent() const { return present_; }
  bool IsFolderMode() const { return folder_mode_; }
  const std::string& GetDriveRoot() const { return drive_root_; }
  const std::string& GetDataFolder() const { return data_folder_; }
  const vexo::recorder::Recordings& GetRecordings() const { return recordings_; }
  const std::vector<TZdarzenieRekordu*>& GetGridRows() const { return grid_rows_; }
  int GetSelectedRow() const { return selected_row_; }
  int GetOpenedRow() const { return opened_row_; }
  vexo::ITimer& GetRefreshTimer() { return *TimerRefresStatus; }
  // Selects a grid row as a click on it does.
  void SelectRow(int row);

  // Components of the design.
  vcl::Panel* PanelRejestrator;
  vcl::GroupBox* GroupBox1;
  vcl::Label* Label2;
  vcl::Label* LabelStatus;
  vcl::Label* Label3;
  vcl::Label* LabelFirmware;
  vcl::Label* Label6;
  vcl::Label* LabelData;
  vcl::GroupBox* GroupBox2;
  vcl::SpeedButton* ButtonAuto;
  vcl::SpeedButton* ButtonFolder;
  vcl::Button* ButtonAktualizacja;
  vcl::StringGrid* StringGrid;
  vcl::Panel* Panel1;
  vcl::Button* ButtonClear;
  vcl::Button* ButtonOtworz;
  vcl::Button* ButtonZamknij;
  vcl::Splitter* SplitterMapyIOsc;
  vcl::Panel* PanelOscyloskop;
  std::unique_ptr<vexo::ITimer> TimerRefresStatus;

 protected:
  // A double click in the grid's rows.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void ApplyCaptions();
  void SetStatusText(bool present);
  void ShowPresent();
  void ShowAbsent();
  void KeepFileModeWithoutRawAccess();
  void StopPlayback();
  void OpenRow();
  void DeleteSelectedRecording();
  bool HasRecording(const std::string& name, const std::string& file) const;
  // Where the recordings are: the drive, or the chosen folder.
  vexo::recorder::RecordingsSource Source() const;
  TZdarzenieRekordu* RowEvent(int row) const;
  void DrawArrow(vcl::Canvas& canvas, int left, int top) const;
  void DrawWrapped(vcl::Canvas& canvas, const QRect& rect, const QString& text) const;
  void ShowException(const std::string& message) const;

  vexo::params::DesignScale S;
  const platform::IVolumeList* volumes_;
  vexo::recorder::RecorderMailbox mailbox_;
  IOscyloskopRejestratora* oscilloscope_ = nullptr;
  std::function<std::string()> folder_picker_;
  std::function<void()> firmware_window_opener_;

  bool present_ = false;
  bool changed_ = true;
  bool folder_mode_ = false;
  std::string user_folder_;
  std::string data_folder_;
  std::string drive_root_;
  bool rescan_wanted_ = false;
  std::vector<std::string> last_seen_drives_;
  std::vector<std::string> settled_drives_;
  // The block device of each mounted drive root, from the last search.
  std::vector<platform::MountedVolume> volumes_seen_;
  vexo::recorder::Recordings recordings_;
  std::vector<TZdarzenieRekordu*> grid_rows_;
  int selected_row_ = -1;
  int opened_row_ = -1;
  bool open_guard_ = true;
  bool panel_shown_ = false;
  // The installer was told, since the recorder was found, that its raw
  // volume cannot be read.
  bool raw_access_denied_told_ = false;
  TVirtualVexoTimeCounter drive_list_counter_;
  TVirtualVexoTimeCounter blink_counter_;
  TVirtualVexoTimeCounter firmware_update_counter_;
};
