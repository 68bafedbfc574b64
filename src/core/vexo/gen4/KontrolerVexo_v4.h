#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/foundation/VirtualVexoEvent.h"
#include "core/foundation/VirtualVexoTimeCounter.h"
#include "core/vexo/gen3/KontrolerVexo_v3.h"
#include "core/vexo/gen4/OpisSposobuTransmisji1Wire.h"

class TAVirtualVexoCommPortSocket;
class TOBD_PID;
class TOrganised1WireTransmission;
class TVXAdapterOBDPacketPobierzRamkeZamrozona;
class TVirtualVexoTransmissionPacket;
class TVexo_v4;

// The controller logic of a generation-4 controller and the base of the
// generation-5 logic. On top of generation 3 it keeps the generation-4
// settings consistent on every tick (the first address of the injection-time
// table, auto-adaptation only in a calibrated controller, the resulting fuel
// corrections), shows the generation-4 parameters a controller type has,
// presets them when the installer picks a sensor or injector type, gives them
// defaults, and converts the axes of the correction map by engine speed and
// injection time between the controller's address tables and axis values.
class TKontrolerVexo_v4 : public TKontrolerVexo_v3 {
 public:
  static constexpr int kInjectionTimeAxisPoints = 26;
  static constexpr int kRpmAxisPoints = 13;

  TKontrolerVexo_v4();
  ~TKontrolerVexo_v4() override;

  // The generation-2 attach, the model kept as a generation-4 model, and a
  // new own sequencer for the trouble-code exchanges.
  void Attach(TVexo_v2* model, TInicjalizatorWersji* owner) override;
  void Process() override;
  // An adapter exchange in flight is never silence on the link: the link
  // time-out starts again while the main queue works on an adapter request.
  // Once it is done the generation-2 silence rule applies as usual.
  virtual void CheckTimeout();
  // An adapter request that fails means the adapter did not answer, not
  // that the controller is gone: the link is judged by the silence rule
  // then. Any other failed request ends the connection as in generation 2.
  void OnMainQueueFailed() override;
  void OnInjectorTypeChanged() override;
  void OnGasLevelSensorChanged() override;
  // The generation-2 texts, then which generation-4 parameters this
  // controller type has.
  void UpdateTypeTexts() override;
  void SetDefaults() override;
  // The controller is of type 6.
  bool HasDaneOBD() override;
  bool IsAutoAdaptacjaOn() override;
  // Parameter 720 changed since the last tick.
  bool HasAutoAdaptacja() override;

  // The axis of the correction map by injection time (26 values, ms) into
  // the address table 705, one entry per 0.1 ms. The first value becomes 0
  // and the 26th 25. False, changing nothing, for fewer than 26 values.
  virtual bool SetInjectionTimeAxis(std::vector<double> axis);
  virtual std::vector<double> GetInjectionTimeAxis();
  // The same for the axis by engine speed (13 values, rpm; first 0, 13th
  // 6000) and the address table 706, one entry per 100 rpm.
  virtual bool SetRpmAxis(std::vector<double> axis);
  virtual std::vector<double> GetRpmAxis();

  TVexo_v4* GetModel4() const { return model4_; }
  TOrganised1WireTransmission* GetOwnSequencer() const { return own_sequencer_.get(); }
  // The model is going: the own sequencer, which may listen to one of the
  // model's adapter packets, goes first, and the logic stops listening to
  // the model's adapter packets.
  void ReleaseAdapterSequencer();

  // ---- OBD adapter search (KontrolerVexo_v4_ObdAdapter.cpp) ----------------
  // On: while the ignition is on, the adapter is probed every 5 s for up to
  // 35 s; found, its identity is read. Off ends the search.
  virtual void SetAdapterSearch(bool on);
  virtual void OnAdapterFound();
  virtual void OnAdapterNotFound();
  void OnAdapterIdentityDone();
  virtual void EndAdapterSearch();
  virtual bool IsAdapterFound();
  virtual bool IsAdapterSearchActive();

  // ---- OBD adapter firmware update (KontrolerVexo_v4_ObdAdapter.cpp) -------
  // Starts the update of the adapter's firmware with `image` (a whole number
  // of 272-byte segments): the gas valve closes, the adapter is asked to take
  // an update, and once it agreed the segments travel paced over two
  // channels of the logic's port.
  virtual void StartAdapterFirmwareUpdate(std::vector<std::uint8_t> image);
  virtual void OnAdapterUpdateReady();
  virtual void ResetFirmwareUpdate();
  virtual void StartDefaultFirmwareTransfer();
  virtual void StartFirmwareTransfer(const TOpisSposobuTransmisji1Wire& method);
  // One step of the transfer, every tick.
  virtual void WysylajSegmentyFirmwareNa1Wire();
  virtual void FinishFirmwareTransfer();
  virtual void AbortFirmwareUpdate();
  virtual bool IsFirmwareUpdateBusy();
  virtual bool IsFirmwareUpdateIdle();
  // 1 at the start (and for an image without segments), 100 once every
  // segment was acknowledged.
  virtual double GetFirmwareUpdateProgress();
  // True only after every segment of the last update was acknowledged.
  virtual bool GetFirmwareUpdateResult();

  // ---- Trouble codes and freeze frames (KontrolerVexo_v4_ObdCodes.cpp) -----
  void ReadTroubleCodes();
  void ClearTroubleCodes();
  // "??" until a trouble-code sequence ended well.
  void GetTroubleCodesHeader(std::string& header);
  bool GetStoredTroubleCodes(std::vector<std::string>& codes);
  bool GetPendingTroubleCodes(std::vector<std::string>& codes);
  // Reads the supported PIDs of every stored freeze frame and their values;
  // nothing while a read runs.
  void ReadFreezeFrame();
  void AbortFreezeFrame();
  bool IsFreezeFrameReading() const { return ff_reading_; }
  bool IsFreezeFrameOk() const { return ff_result_; }
  // One row per freeze frame, the PIDs it supports with their data.
  using PidRow = std::vector<boost::shared_ptr<TOBD_PID>>;
  const std::vector<PidRow>& GetFreezeFramePids() const { return pid_table_; }
  // A trouble-code sequence or a freeze-frame read ended, whatever its
  // outcome.
  TVirtualVexoEvent EventTroubleCodes;
  TVirtualVexoEvent EventFreezeFrame;

 protected:
  // The generation-4 block of a settings file, after the older blocks: the
  // raw images of 700, 701, 705, 710 and 702, raw bits 2 to 7 of 160, the 61
  // raw bytes of 706, 715, 723, 725, 720, the eight bank bits and the two raw
  // bytes of 721. The two address tables are taken only by a controller with
  // the correction by engine speed or of the type the file was saved from;
  // otherwise they are skipped and the fields after them still read.
  void AddSettingsBlocks(std::vector<vexo::settings::BodyBlock>& blocks) override;

 private:
  // The adapter's periodic work in Process: the update start's faster pump,
  // the search timing, then the transfer step.
  void ProcessAdapter();
  void ListenToAdapterProbe();
  void StopListeningToAdapter();
  // Takes the answer of a channel in state 2; false when it is still busy.
  bool TakeSegmentAnswer(TAVirtualVexoCommPortSocket& channel, std::uint8_t& state, std::vector<std::uint8_t>& inFlight,
                         int retryLimit);
  void SendAdapterPacket(int packet);
  // Subscribes the handler to the packet's done and failed events, then
  // sends it.
  void SendListened(TVirtualVexoTransmissionPacket& packet, void (TKontrolerVexo_v4::*handler)());

  // Frames the own sequencer's list, listens to its end, then starts it.
  void RunTroubleCodeSequence();
  void OnTroubleCodesFinished();
  void OnFreezeFrameScanAnswer();
  void BuildFreezeFramePids();
  void OnFreezeFramePidValue();
  void FinishFreezeFrameOk();
  void FinishFreezeFrameFailed();
  void FinishFreezeFrame(bool ok);
  boost::shared_ptr<TVXAdapterOBDPacketPobierzRamkeZamrozona> NewFreezeFrameRequest(int pid, int frame);
  // Sends the next "PIDs supported" request of the scan.
  void SendScanRequest(int pid);
  // Packets the logic no longer needs stay alive while the main queue may
  // still name one of them as its current packet.
  void Retire(boost::shared_ptr<TVirtualVexoTransmissionPacket> packet);
  void DropRetiredPackets();

  bool SetAxis(int table, std::vector<double> axis, int points, double lastValue, double entriesPerUnit);
  std::vector<double> GetAxis(int table, int points, double unitsPerEntry);
  void KeepResultingCorrection(int correction, int shortTerm, int longTerm);

  TVexo_v4* model4_ = nullptr;

  // Adapter firmware transfer.
  bool queue_pump_ = false;
  bool update_started_ = false;
  bool transfer_running_ = false;
  bool transfer_result_ = false;
  std::int32_t segments_total_ = 0;
  std::int32_t segments_done_ = 0;
  TOpisSposobuTransmisji1Wire method_{1100, 700, {}, {}, {}, {}};
  std::deque<std::vector<std::uint8_t>> segments_;
  TVirtualVexoTimeCounter pacing_counter_;
  boost::shared_ptr<TAVirtualVexoCommPortSocket> channel_a_;
  boost::shared_ptr<TAVirtualVexoCommPortSocket> channel_b_;
  std::int32_t retries_ = 0;
  std::uint8_t state_a_ = 4;
  std::uint8_t state_b_ = 4;
  std::vector<std::uint8_t> in_flight_a_;
  std::vector<std::uint8_t> in_flight_b_;

  // Adapter search.
  bool search_tick_ = false;
  bool identity_pending_ = false;
  TVirtualVexoTimeCounter probe_counter_;
  TVirtualVexoTimeCounter search_counter_;
  bool search_mode_ = false;
  bool adapter_found_ = false;

  boost::shared_ptr<TOrganised1WireTransmission> own_sequencer_;

  // Freeze frames.
  bool ff_reading_ = false;
  bool ff_result_ = false;
  bool ff_abort_ = false;
  std::int32_t frame_index_ = 0;
  std::int32_t bitmap_index_ = 0;
  std::vector<std::vector<boost::shared_ptr<TVXAdapterOBDPacketPobierzRamkeZamrozona>>> scan_packets_;
  boost::shared_ptr<TVXAdapterOBDPacketPobierzRamkeZamrozona> value_packet_;
  boost::shared_ptr<TVXAdapterOBDPacketPobierzRamkeZamrozona> previous_value_packet_;
  std::int32_t value_row_ = 0;
  std::int32_t value_index_ = 0;
  std::vector<PidRow> pid_table_;
  std::vector<boost::shared_ptr<TVirtualVexoTransmissionPacket>> retired_;
};
