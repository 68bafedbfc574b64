#pragma once

// Controller logic of generation 2: the behaviour that spans parameters (link watch, write guard, presets, queries).

#include <array>
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/foundation/VirtualVexoEvent.h"
#include "core/foundation/VirtualVexoTimeCounter.h"
#include "core/vexo/gen2/SettingsFile.h"

class TAVirtualVexo2DParam;
class TAVirtualVexoCommPort;
class TAVirtualVexoCommPortSocket;
class TAVirtualVexoScalarParam;
class TInicjalizatorWersji;
class TSerializacjaDanych;
class TVirtualVexoInternalParam;
class TVirtualVexoTransmissionPacket;
class TVirtualVexoTransmissionQueue_v2;

class TVexo_v2;

namespace vexo::logic2 {
struct InjectorPreset;
}

// The controller logic of a generation-2 controller and the base of the logic
// of every later generation: the behaviour that spans parameters. It watches
// the link, guards settings writes by the PC that last changed the
// controller, keeps the time records of the controller's information area,
// reports complete sample cycles, derives the controller type code and adapts
// the parameter table to it, presets settings that depend on the installer's
// choices, collects the map points the controller reports and answers the
// screens' small queries.
//
// The model creates the logic, attaches it once and owns it for its whole
// life; a new model (after every identification) brings a new logic, so
// every flag, record lock and once-per-connection pass starts afresh. The
// model runs Process once per tick after its queue pumps and its decode pass.
// Everything runs on the GUI thread.
class TKontrolerVexo_v2 {
 public:
  // The link time-out every new logic starts with, in seconds.
  static constexpr int kDefaultLinkTimeoutSeconds = 3;
  // Ticks of Process that must pass after the last exchange before silence
  // counts as a lost link.
  static constexpr std::uint32_t kSilentTicksBeforeTimeout = 40;

  TKontrolerVexo_v2();
  virtual ~TKontrolerVexo_v2();
  TKontrolerVexo_v2(const TKontrolerVexo_v2&) = delete;
  TKontrolerVexo_v2& operator=(const TKontrolerVexo_v2&) = delete;

  // Version and parameter availability (on the version-changed event and the
  // cylinder-variant parameter).
  virtual void OnVersionChanged();
  // Own channel flag off; the channel and the port reference stay.
  virtual void CloseChannel();
  // Presets that keep dependent settings consistent after a local change.
  virtual void KeepWorkingPressureAboveMinimum();
  virtual void KeepMinimumPressureBelowWorking();
  virtual void OnGasLevelSensorChanged();
  virtual void UpdateTypeTexts();
  virtual void UpdateCylinderTexts();
  // The after-recognition step, run once per logic by the recognition that
  // built its model and attached it to the port: the cylinder texts are
  // refreshed. Later generations finish their requests by firmware here.
  virtual void OnRecognised();
  // The sample-cycle handshake: a live frame, then a decode pass.
  virtual void OnCycleStart();
  virtual void OnCycleEnd();
  // Parameter 1010 from the first cylinder with a petrol injection time.
  virtual void SelectFirstActive();
  // Link supervision.
  virtual void RestartTimeout();
  virtual void OnMainQueueFailed();
  virtual void OnConnectionTimeout();
  virtual void OnInjectorTypeChanged();
  virtual void RememberConnectionCode();
  virtual void CheckConnectionCode();
  // Time records and the write permission.
  virtual void ValidateTimeRecords();
  virtual void UpdateWorkTime();
  virtual void WriteConnectionRecord();
  virtual bool IsTimeRecordSet(TAVirtualVexoScalarParam* record);
  virtual void CheckPcId();
  virtual void MarkChannelOpen();
  // Settings written after a settings-file load.
  virtual void OnSettingsSent();
  // Clears the send-pending mark of every parameter with controller memory.
  virtual void ClearSendPendingAll();
  // Map-point collection.
  virtual void PrepareMapCollection();
  virtual void CollectMapPoints();

  // Attaches the logic to its model; `owner` is the version initializer that
  // set the model up (may be null). Throws "error! TKontrolerVexo_v2" when
  // the model's main queue is not a generation-2 queue.
  virtual void Attach(TVexo_v2* model, TInicjalizatorWersji* owner);
  // Once per tick, after the model's queue pumps and decode pass.
  virtual void Process();
  virtual bool IsAttached();

  // Controller type code (see core/vexo/ControllerTypes.h), from the
  // bootloader's identification.
  virtual std::uint8_t GetTypSterownika();
  // The type code of an identity record: controller model, controller type,
  // board version, cylinder variant (a longer record may follow).
  virtual std::uint8_t TypeFromIdentity(const std::int32_t* identity);
  // Takes an identity while no controller is connected.
  virtual void ApplyIdentity(const std::int32_t* identity);
  // Marks an unconnected model as a controller seen through its bootloader.
  virtual void SetBootloaderType();
  virtual std::string GetModelName();
  // The text of the status bar: display name, firmware version, hardware and
  // firmware build time.
  virtual std::string GetVersionText();
  virtual bool IsTypeWithExtendedFeatures();

  virtual bool IsCycleComplete();
  virtual void ClearCycleComplete();
  // Accepts this PC for writing settings; nothing revokes it.
  virtual void GrantWrites();
  // The link time-out for this and every later logic.
  virtual void SetTimeout(int seconds);
  // The model's port.
  virtual boost::shared_ptr<TAVirtualVexoCommPort> GetCommPort();
  virtual void SetBootloaderLink(bool bootloaderLink);
  virtual bool IsBootloaderLink();
  // An own logical channel on the model's port, or on a given one.
  virtual void OpenChannel();
  virtual void SetCommPort(boost::shared_ptr<TAVirtualVexoCommPort> port);
  virtual bool IsChannelOpen();

  // ---- Firmware upload -------------------------------------------------------
  // The image travels in segments of this many bytes, each followed by its
  // 8-bit sum and acknowledged by the single byte 0x00.
  static constexpr std::size_t kFirmwareSegmentBytes = 272;
  static constexpr std::uint8_t kSegmentAck = 0x00;
  // Sends of one segment before the upload fails.
  static constexpr std::uint32_t kSegmentAttempts = 4;
  // Upload states of WysylajSegmentyFirmware.
  enum class UploadState : std::uint8_t { kWaiting, kSend, kAwaitingAnswer, kAcknowledged, kFinishing };

  // Starts transferring `image` into the controller's bootloader when the
  // controller is the model the firmware is made for (`modelCode`, compared
  // with the bootloader's controller model), this PC may write, no upload
  // runs or winds down, and the image is a whole number of segments. A start
  // that fails or is refused leaves the running flag clear and the main
  // queue on the model's own channel.
  virtual void StartFirmwareUpload(double modelCode, std::vector<std::uint8_t> image);
  // Arms the segment state machine (queues held, first segment in 0.55 s).
  virtual void StartSegmentTimer();
  // One step of the segment state machine; Process runs it on every call.
  virtual void WysylajSegmentyFirmware();
  // Run at the end of an upload's cleanup; nothing in generation 2.
  virtual void AfterFirmwareUpload();
  // Ends a running upload as failed; the cleanup follows 2 s later.
  virtual void AbortFirmwareUpload();
  // Per cent: 1 at the start, 100 when every segment is acknowledged, 0
  // before any upload.
  virtual double GetFirmwareUploadProgress();
  // The upload state the state machine is in.
  UploadState GetFirmwareUploadState() const { return upload_state_; }
  virtual bool IsFirmwareUploadFinished();
  virtual bool IsFirmwareUploadRunning();
  virtual bool IsFirmwareUploadOk();
  // Whether the upload asked for last sent a segment to the controller's
  // bootloader: from then on the firmware the controller had may be gone.
  // False after a start that was refused or failed.
  bool IsFirmwareSegmentSent() const { return segment_sent_; }
  // The controller is held in its bootloader for a firmware update; the own
  // channel counts as open.
  virtual void SetUpdateMode();
  virtual bool IsUpdateMode();
  // Called when a segment's exchange has ended (answered, refused or timed
  // out), so that the caller can run the next step at once instead of on its
  // next timer tick; without it a segment waits for that tick. It runs on the
  // port's worker thread: it may only post the step to the caller's thread.
  // Kept for every later upload; an empty function removes it.
  void SetFirmwareStepWake(std::function<void()> wake);

  // ---- Settings files ---------------------------------------------------------
  // The identity record a settings-file load hands back (fields
  // vexo::settings::kIdModel to kIdBuildSecond).
  using IdentityRecord = std::array<std::int32_t, vexo::settings::kIdentityFieldCount>;
  // Results of LoadSettings.
  static constexpr int kSettingsLoaded = 0;
  static constexpr int kSettingsNotAFile = 1;
  static constexpr int kSettingsOtherType = 3;
  static constexpr int kSettingsFamilyTooNew = 4;

  // Writes a current-format settings file into the stream, after refreshing
  // a connected model from its controller. False, writing nothing, when that
  // refresh failed: the settings shown may not be the controller's.
  virtual bool SaveSettings(TSerializacjaDanych& stream);
  // Reads a settings file of either format and applies it to the model (a
  // connected controller is first reset to its factory settings and gets the
  // settings afterwards). One of the kSettings results; `identity` receives
  // the controller description of the file. A file that is not whole and
  // well formed changes nothing.
  virtual int LoadSettings(TSerializacjaDanych& stream, IdentityRecord& identity);
  // The body of the current format: the records of every generation's block.
  virtual void WriteSettingsBody(TSerializacjaDanych& stream);
  virtual void ReadSettingsBody(TSerializacjaDanych& stream, int family, const IdentityRecord& identity);
  // The family of the last body read; 0 until one was read in the current
  // load.
  virtual int GetLoadedSettingsFamily();
  // The last body read ended the block of `generation` early, between two of
  // its groups: the groups after that point kept their values.
  bool IsSettingsBlockCutShort(int generation) const;
  // The next load that meets another controller type accepts it, once.
  virtual void AllowTypeMismatchOnce();
  virtual bool IsTypeMismatchAllowed();
  // The next load tells, through EventSettingsWriteCut, of a write it leaves
  // cut off; for the load the installer chose, who must load the file again.
  void WatchNextSettingsWrite();
  // A load reset the controller to its factory settings and not every
  // request of its write has been acknowledged yet.
  bool IsSettingsWriteOpen() const;

  virtual bool IsSettingsSendPending();
  // Queues the settings block on a connected model; after a settings-file
  // load, its acknowledgement fires EventSettingsWritten.
  virtual void SendSettings();

  // Every settings parameter to its defined starting value, without talking
  // to the controller.
  virtual void SetDefaults();
  // CheckPcId, then whether this PC may write.
  virtual bool IsWriteAllowed();
  // Resets the information area after damage and locks record stamps for
  // 10 s.
  virtual void ResetInfoArea();
  // Time on petrol and on gas since the last connection with a PC.
  virtual void GetWorkTimePetrol(std::int32_t& hours, std::int32_t& minutes, std::int32_t& seconds);
  virtual void GetWorkTimeGas(std::int32_t& hours, std::int32_t& minutes, std::int32_t& seconds);
  virtual std::string GetSerialNumberText();
  // A time record's date-time (days); 0 when the record holds no valid date.
  virtual double GetTimeRecordDateTime(TAVirtualVexoScalarParam* record);
  virtual void WriteTimeRecord(std::uint32_t pcId, double dateTime, TAVirtualVexoScalarParam* record);
  virtual void CopyTimeRecord(TAVirtualVexoScalarParam* source, TAVirtualVexoScalarParam* destination);
  // Capabilities, mostly from the brand capability object.
  virtual std::string GetDisplayName();
  virtual bool HasKorekcjaOdObrotow();
  virtual bool HasKorekcjaOdTemperatury();
  virtual bool HasKorekcjaOdCisnienia();
  virtual bool HasPodgrzewaczWtrGazowych();
  virtual bool HasDaneOBD();
  virtual bool IsAutoAdaptacjaOn();
  virtual bool HasAutoAdaptacja();
  // Small commands.
  virtual void ClearErrors();
  virtual void ToggleGasValve();
  virtual void ClearKorekcjaOdObrotow();
  // The collected petrol and gas map points.
  virtual bool IsPetrolMapUpdated();
  virtual bool IsGasMapUpdated();
  virtual bool CanApproximatePetrolMap();
  virtual bool CanApproximateGasMap();
  virtual void TakePetrolMapPoints(std::vector<double>& values, std::vector<double>& positions);
  virtual void TakeGasMapPoints(std::vector<double>& values, std::vector<double>& positions);

  // The identifier of this PC that the time records carry.
  std::uint32_t GetPcId();

  // A complete sample cycle was seen (again on every decode pass until
  // cleared).
  TVirtualVexoEvent EventCycleComplete;
  // The link was lost; the model has been (or is being) disconnected.
  TVirtualVexoEvent EventConnectionLost;
  // Before a guarded write, ahead of the PC check.
  TVirtualVexoEvent EventBeforeWrite;
  // The latest settings modification came from another PC; a listener may
  // grant the writes (GrantWrites), else they are refused.
  TVirtualVexoEvent EventPcChanged;
  TVirtualVexoEvent EventVersionChanged;
  // The settings of a loaded settings file were acknowledged by the
  // controller.
  TVirtualVexoEvent EventSettingsWritten;
  // A watched load (WatchNextSettingsWrite) lost the controller after it had
  // sent the factory reset and before its whole write was acknowledged: the
  // controller may be left with its factory settings. Fired once the model
  // is disconnected, after EventConnectionLost.
  TVirtualVexoEvent EventSettingsWriteCut;

 protected:
  // The body blocks of the settings file, oldest generation first. A later
  // generation that adds settings calls its base and appends its own block
  // with its generation number as the block's family: its records are then
  // written after the older ones and read only from files of that family or
  // newer.
  virtual void AddSettingsBlocks(std::vector<vexo::settings::BodyBlock>& blocks);
  // Whether a body entry with a load condition is applied from a file
  // written for `identity`.
  virtual bool IsSettingsEntryLoaded(vexo::settings::LoadWhen when, const IdentityRecord& identity);

  // A parameter of the model's table by number, found whether it is active
  // or not and without marking the number taken; null when there is none.
  // The logic never throws for a parameter its model lacks: it skips it.
  TVirtualVexoInternalParam* FindParam(int number);
  // FindParam as a scalar; null when the number's object is not one.
  TAVirtualVexoScalarParam* Scalar(int number);
  // The first value of a scalar parameter decoded from its raw image now;
  // 0 when the model has no such parameter.
  double DecodedValue(int number);
  void DecodeNow(int number);
  bool IsConnected();
  void Disconnect();
  // Enables or disables a parameter by number.
  void SetAvailable(int number, bool available);
  // Shows a conversion error once; `reported` remembers it was shown.
  static void ReportConversionError(const std::string& message, bool& reported);
  // When the injector type was set locally and `presets` has a row for it,
  // sets 111, 116, 119 and 226 from that row, in that order (each queues its
  // own write). Each generation applies its own presets after its base's.
  void ApplyInjectorPresets(std::span<const vexo::logic2::InjectorPreset> presets);

  TVexo_v2* model_ = nullptr;
  TInicjalizatorWersji* owner_ = nullptr;
  // The model's main queue as a generation-2 queue; null until attached.
  TVirtualVexoTransmissionQueue_v2* main_queue_ = nullptr;

  bool bootloader_type_ = false;

  bool cycle_started_ = false;
  bool cycle_complete_ = false;

  std::uint32_t tick_count_ = 0;
  TVirtualVexoTimeCounter link_timeout_;
  bool connection_code_armed_ = false;
  std::uint8_t kept_connection_code_ = 0;

  bool work_time_pass_done_ = false;
  bool record_lock_ = false;
  std::int32_t work_time_pass_count_ = 0;
  TVirtualVexoTimeCounter work_time_delay_;
  TVirtualVexoTimeCounter record_lock_counter_;
  std::int32_t petrol_hours_ = 0;
  std::int32_t petrol_minutes_ = 0;
  std::int32_t petrol_seconds_ = 0;
  std::int32_t gas_hours_ = 0;
  std::int32_t gas_minutes_ = 0;
  std::int32_t gas_seconds_ = 0;
  // An invalid date in a time record is shown once per connection.
  bool time_record_error_reported_ = false;
  // An invalid firmware build date is shown once per model.
  bool version_date_error_reported_ = false;

  bool writes_allowed_ = false;

  boost::shared_ptr<TAVirtualVexoCommPort> comm_port_;
  std::unique_ptr<TAVirtualVexoCommPortSocket> channel_;
  bool own_channel_open_ = false;
  bool bootloader_link_ = false;

  bool update_mode_ = false;
  bool upload_running_ = false;
  bool upload_ok_ = false;
  bool upload_active_ = false;
  bool segment_sent_ = false;
  std::vector<std::uint8_t> firmware_image_;
  std::function<void()> firmware_step_wake_;
  std::uint32_t segment_count_ = 0;
  std::uint32_t segment_index_ = 0;
  std::uint32_t attempt_count_ = 0;
  UploadState upload_state_ = UploadState::kWaiting;
  TVirtualVexoTimeCounter segment_timer_;
  TVirtualVexoTimeCounter completion_timer_;

  bool settings_send_pending_ = false;
  // A load's write to the controller: open from its factory reset until the
  // main queue has carried every request the load queued, or the model is
  // disconnected (a cut write).
  bool settings_write_open_ = false;
  // The load has queued the last request of its write.
  bool settings_write_queued_ = false;
  bool settings_write_watched_ = false;
  bool watch_next_settings_write_ = false;
  std::int32_t loaded_family_ = 0;
  // The generations whose block the last body read ended early.
  std::vector<int> cut_short_blocks_;
  // OnRecognised has run.
  bool recognised_step_done_ = false;
  bool type_mismatch_allowed_ = false;

  TAVirtualVexo2DParam* petrol_map_source_ = nullptr;
  TAVirtualVexo2DParam* gas_map_source_ = nullptr;
  TAVirtualVexoScalarParam* petrol_approximation_source_ = nullptr;
  TAVirtualVexoScalarParam* gas_approximation_source_ = nullptr;
  // Scalar's checked casts by number, each with the object it was made for:
  // the logic asks for the same scalars on every decode pass, and a cast
  // through the parameters' deep class tree costs more than the pass's own
  // work. The model's objects live as long as the logic.
  std::unordered_map<int, std::pair<TVirtualVexoInternalParam*, TAVirtualVexoScalarParam*>> scalars_;
  std::vector<double> petrol_values_;
  std::vector<double> petrol_positions_;
  std::vector<double> gas_values_;
  std::vector<double> gas_positions_;
  bool petrol_map_updated_ = false;
  bool gas_map_updated_ = false;
  bool petrol_map_taken_ = false;
  bool gas_map_taken_ = false;

  // Never queued: the identity that a failed packet of the main queue is
  // compared with.
  boost::shared_ptr<TVirtualVexoTransmissionPacket> own_packet_;

 private:
  // Settings-file parts.
  // `watched`: a write cut off after the reset fires EventSettingsWriteCut.
  int LoadOlderSettings(TSerializacjaDanych& stream, IdentityRecord& identity, bool watched);
  int LoadCurrentSettings(TSerializacjaDanych& stream, IdentityRecord& identity, bool watched);
  void ReadIdentity(TSerializacjaDanych& stream, IdentityRecord& identity);
  bool FitsThisController(const IdentityRecord& identity);
  // Right before a connected load resets the controller.
  void OpenSettingsWrite(bool watched);
  // Closes an open write once the main queue has carried all of it, or as
  // cut off once the model is disconnected.
  void CheckSettingsWrite();
  // Runs the model until its main queue is idle, bounded by the exchanges
  // queued; false when the link did not settle in time.
  bool WaitForMainQueue();
  std::vector<vexo::settings::BodyBlock> SettingsBlocks();
  // Firmware-upload parts.
  bool ProbeBootloader();
  void EndFailedStart();
  void ProgramSegment();
  void FinishUpload();

  // Map collection of one map.
  static void CollectFrom(TAVirtualVexo2DParam* source, std::vector<double>& values, std::vector<double>& positions,
                          bool& updated);
};
