#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/link/VirtualVexoBase.h"
#include "core/params/VirtualVexoInternalParam.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Placement.h"
#include "core/vexo/protocol2/Protocol2Model.h"
#include "platform/clock/Clock.h"

class TAVirtualVexoCommPortSocket;
class TKontrolerMarkiVexo_v2;
class TKontrolerVexo_v2;
class TSerializacjaDanych;
class TVirtualVexoHardParameter;
class TVirtualVexoTransmissionQueue;
class TVirtualVexoTransmissionQueue_v2;
class TVXInstrukcjaIOS;
class TVXPar_template4ByteParam;
class TVXTransmissionCombinedPacket_v2;

// The model of a generation-2 controller (firmware major version 2) and the
// base of every later generation's model. Its constructor builds the whole
// model from the generation-2 tables: the main queue (on the framework's
// channel) and a fast queue with channels of its own, the packets, every
// parameter and command, and the packets' items and answer bindings. Nothing
// is sent and nothing connects until the owner calls Initialize and the
// application drives Process.
//
// Answers reach the parameters only through the done events of the packets:
// the memory-image requests hand their 1021 bytes to DecodeMemoryImage, the
// live frames their 68 bytes to DecodeLiveFrame; both place raw bytes and
// bits, and the next decode pass turns them into values.
//
// The blocking requests (ReadMemoryImage, RestoreFactorySettings,
// PollLiveFrames) return at once without a usable link and wait at most as
// long as their request's time-out and attempts allow: the port fails an
// exchange by its own deadlines, so only a link that stopped moving ends a
// wait by the model's deadline.
class TVexo_v2 : public TVirtualVexoBase, public vexo::IProtocol2Model {
 public:
  static constexpr std::uint8_t kRequestAddress = vexo::gen2::kRequestAddress;
  static constexpr int kFastQueueChannels = 20;
  // The value of parameter 1, the model's generation.
  static constexpr double kModelVersion = 2.0;

  // The port may be empty (recognition decoding, the default model).
  TVexo_v2(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile);
  ~TVexo_v2() override;

  // ---- the framework's operations -----------------------------------------
  bool IsConnected() override { return TVirtualVexoBase::IsConnected(); }
  // Both queues cleared (queued packets fail, packets in flight are
  // cancelled, so their parameters roll back) and detached, the logic's own
  // channel closed, then the framework's disconnect.
  bool Disconnect() override;
  // The framework's pass, then the logic's and the brand object's steps.
  void InitializeParams() override;
  // The 20 ms tick: main queue, fast queue, refresh, decode, logic, brand.
  void Process() override;
  // Language texts; the controller logic and the brand capability object
  // (created when absent); every parameter learns its model; the logic and
  // the brand object attach; a model that is not connected gets a default
  // identity.
  void Initialize(TInicjalizatorWersji* owner) override;
  // The framework's language change, then the sensor texts that carry a
  // translated part.
  void SetLanguageFile(const std::string& fileName) override;
  // Reads the whole memory image into the parameters. True only when the
  // image arrived and was placed; false at once without a usable link.
  bool ReadMemoryImage() override;
  // Asks for one live frame on the fast queue while the main queue is idle,
  // no firmware upload runs, the model is connected and the previous live
  // frame is neither pending nor in flight; true when it was sent.
  bool RequestLiveFrame() override;
  // Has the controller restore its factory settings and reads them back
  // (command 38 is answered with the whole image). False while the
  // controller is held for a firmware update, without a usable link, or
  // when the request failed.
  bool RestoreFactorySettings() override;
  // The framework's load; a connected model then has the logic send the
  // whole settings block.
  void LoadParams(TSerializacjaDanych& stream) override;

  // ---- generation-2 operations ---------------------------------------------
  // The done events of the three image requests: their answer data to
  // DecodeMemoryImage.
  virtual void OnFactorySettingsImage();
  virtual void OnMemoryImage();
  virtual void OnCommand5Image();
  // Places the controller's memory image into the parameters' raw images.
  // False, changing nothing, when the image is shorter than the memory-image
  // request's answer; bytes beyond it are ignored.
  virtual bool DecodeMemoryImage(const std::vector<std::uint8_t>& image);
  virtual void OnLiveFrameFast();
  virtual void OnLiveFrame();
  // Places a live frame; a frame shorter than the fast live-frame request's
  // answer is dropped.
  virtual void DecodeLiveFrame(const std::vector<std::uint8_t>& frame);
  // The bootloader record (15 bytes) into the bootloader parameters.
  virtual void OnBootloaderInfo();
  // The two queue pumps only.
  virtual void ProcessQueues();
  // During a firmware upload: three fast live frames, pumped until the fast
  // queue is idle. Always: whether the logic has seen a complete sample
  // cycle.
  virtual bool PollLiveFrames();
  // The controller logic's settings file (TKontrolerVexo_v2::SaveSettings):
  // false when a connected controller could not be read first.
  virtual bool SaveSettings(TSerializacjaDanych& stream);
  // The controller logic reads a settings file (TKontrolerVexo_v2::
  // LoadSettings); true when it was loaded.
  virtual bool LoadSettings(TSerializacjaDanych& stream);
  // "UstawieniaDemo_v2" (a 30-character short string) and the images of the
  // parameters the fast live frame carries.
  virtual void SaveDemoSettings(TSerializacjaDanych& stream);
  // Checks the demo header and loads the rest of the stream; false on a
  // foreign header.
  virtual bool LoadDemoSettings(TSerializacjaDanych& stream);
  // The done event of the image read of command 12 sub-byte 1: the
  // controller's resets-since-last-connection byte is kept in the model and
  // the current value of parameter 15 is placed instead.
  virtual void OnMemoryImageKeepResets();

  // ---- what the packet layer asks of the model -----------------------------
  TVXTransmissionCombinedPacket_v2* GetLiveFramePacket() override;
  void CheckConnectionCode() override;
  bool IsFirmwareUploadRunning() override;

  // ---- what the controller logic and the screens use -----------------------
  TKontrolerVexo_v2* GetKontroler() const { return kontroler_.get(); }
  TKontrolerMarkiVexo_v2* GetKontrolerMarki() const { return marka_.get(); }
  TVirtualVexoTransmissionQueue_v2* GetMainQueue() const { return main_queue_; }
  TVirtualVexoTransmissionQueue_v2* GetFastQueue() const { return fast_queue_.get(); }
  // A packet of the model; the information-area instruction through
  // GetInformationAreaPacket.
  TVXTransmissionCombinedPacket_v2* GetPacket(vexo::gen2::Packet packet) const;
  TVXInstrukcjaIOS* GetInformationAreaPacket() const;
  // The parameter or command object of a number, registered or disabled;
  // empty for a number the model does not have.
  virtual boost::shared_ptr<TVirtualVexoInternalParam> GetParamObject(int number) const;
  template <class T>
  boost::shared_ptr<T> GetParamAs(int number) const {
    return boost::dynamic_pointer_cast<T>(GetParamObject(number));
  }
  // The seconds counter shown by HHMMSS parameter 600 to 604.
  boost::shared_ptr<TVXPar_template4ByteParam> GetWorkTimeCounter(int hhmmssNumber) const;
  // The image block offsets of the last decode.
  const vexo::gen2::ImageBlockOffsets& GetImageBlockOffsets() const { return image_offsets_; }
  // The resets-since-last-connection byte kept from the last image read of
  // command 12 sub-byte 1.
  std::uint8_t GetKeptResetCount() const { return kept_reset_count_; }
  // The model name of the connected controller's type as the controller
  // logic knows it; empty without a logic.
  std::string GetModelName();

  // Runs `step` between two passes of every blocking wait (the application
  // lets its events run; tests move their clock or their fake port).
  void SetWaitStep(std::function<void()> step);
  // Pumps until `queue` is no longer working (`fastOnly`: only the queue's
  // own pump runs, until it is no longer busy; otherwise the model's whole
  // Process). The wait is bounded by `request`'s time-out and attempts for
  // itself and for every exchange queued ahead of it; false when that
  // deadline passed first.
  bool WaitWhileWorking(TVirtualVexoTransmissionQueue& queue, const TVXTransmissionCombinedPacket_v2& request,
                        bool fastOnly);
  // Runs only the wait step until `done` holds; false when `budgetMs`
  // passed first (an exchange on a channel outside the queues).
  bool WaitUntil(const std::function<bool()>& done, platform::Tick budgetMs);

 protected:
  // Creates the controller logic and the brand capability object when the
  // model has none; later generations create their own.
  virtual TKontrolerVexo_v2* CreateKontroler();
  virtual TKontrolerMarkiVexo_v2* CreateKontrolerMarki();

  // Frees the logic objects where their classes are complete.
  struct LogicDeleter {
    void operator()(TKontrolerVexo_v2* logic) const;
    void operator()(TKontrolerMarkiVexo_v2* brand) const;
  };

 private:
  void CreateQueues();
  void CreatePackets();
  void CreateParams();
  void ComposePackets();
  void BindAnswerHandler(TVXTransmissionCombinedPacket_v2& packet, vexo::gen2::AnswerHandler handler);
  TVirtualVexoHardParameter& HardParam(std::uint16_t number, bool counter) const;
  // A link on which a request can be sent and answered.
  bool HasUsableLink();
  // The time one exchange of `request` may take, retries included.
  static platform::Tick ExchangeBudgetMs(const TVXTransmissionCombinedPacket_v2& request);

  // The calls into the controller logic and the brand capability object,
  // each doing nothing (or answering false) while there is none.
  // Attach of the logic, then the brand object learns its model.
  void LogicAttach(TInicjalizatorWersji* owner);
  bool BrandSupportsType(int type);
  // The logic takes an identity record (model code, type code, board
  // version, cylinder variant; the rest 0).
  void LogicApplyIdentity(int modelCode, int typeCode, int boardVersion, int cylinderVariant);
  // The logic's periodic step, then the brand object's.
  void LogicProcess();
  void LogicCloseChannel();
  bool LogicIsUpdateMode();
  bool LogicIsCycleComplete();
  void LogicSendSettings();
  // A model that is not connected starts as the first controller type its
  // brand supports.
  void ApplyDefaultIdentity();

  vexo::gen2::ImageBlockOffsets image_offsets_;
  // The answer tables' targets among this generation's own objects.
  vexo::gen2::PlacementTargets hard_targets_;
  // Owned by the framework base, which serves the model's channel with it.
  TVirtualVexoTransmissionQueue_v2* main_queue_ = nullptr;
  std::unique_ptr<TVirtualVexoTransmissionQueue_v2> fast_queue_;
  std::vector<std::unique_ptr<TAVirtualVexoCommPortSocket>> fast_channels_;
  // By packet, the information-area instruction last.
  std::vector<boost::shared_ptr<TVXTransmissionCombinedPacket_v2>> packets_;
  // Every parameter and command object in creation order, and by number
  // (the working-time counters by the number of their HHMMSS view).
  std::vector<boost::shared_ptr<TVirtualVexoInternalParam>> objects_;
  std::map<int, boost::shared_ptr<TVirtualVexoInternalParam>> by_number_;
  std::vector<boost::shared_ptr<TVXPar_template4ByteParam>> counters_;
  std::uint8_t kept_reset_count_ = 0;
  // The last memory-image read placed its image.
  bool image_placed_ = false;
  std::function<void()> wait_step_;
  std::unique_ptr<TKontrolerVexo_v2, LogicDeleter> kontroler_;
  std::unique_ptr<TKontrolerMarkiVexo_v2, LogicDeleter> marka_;
};
