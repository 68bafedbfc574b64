#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/link/VirtualVexoBase.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/KontrolerVexo_v2.h"
#include "core/vexo/Protocol2Model.h"
#include "core/vexo/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/Vexo2Host.h"
#include "core/vexo/VirtualVexoTransmissionQueue_v2.h"

class TVirtualVexoInternalParam;
class TVirtualVexoScalarParam;

namespace kontroler2_test {

// A stand-in for the generation-2 model: the framework base with the
// generation-2 queues, the requests the controller logic uses (constant
// bytes only) and the parameters the logic reads and writes, with the kinds
// and limits of the generation-2 table as far as the logic cares. Settings
// parameters are written through one guarded settings packet, the
// information area through the command-59 request. It runs the model's tick
// (pumps, refresh, decode, logic, capability object) like the real model.
class TestModel final : public TVirtualVexoBase, public vexo::IVexo2Host, public vexo::IProtocol2Model {
 public:
  using Request = vexo::IVexo2Host::Request;

  // A port makes a model that can connect; without one the queues complete
  // every packet locally (offline editing).
  explicit TestModel(boost::shared_ptr<TAVirtualVexoCommPort> port = {});
  ~TestModel() override;

  // Creates the logic and the capability object (of the given generation's
  // class) and attaches them, as the model's set-up does.
  void Initialize(TInicjalizatorWersji* owner) override;
  void SetUp(std::unique_ptr<TKontrolerMarkiVexo_v2> brand = {});
  void Process() override;
  bool Disconnect() override;

  // vexo::IVexo2Host
  TVirtualVexoBase& GetVirtualVexoBase() override { return *this; }
  TVirtualVexoTransmissionQueue& GetFastQueue() override { return *fast_queue_; }
  TVXTransmissionCombinedPacket_v2& GetRequest(Request request) override { return *requests_.at(request); }
  TVirtualVexoScalarParam& GetWorkTimeCounter(int number) override { return *counters_.at(number); }
  TKontrolerVexo_v2* GetKontroler() override { return logic_.get(); }
  TKontrolerMarkiVexo_v2* GetKontrolerMarki() override { return brand_.get(); }

  // vexo::IProtocol2Model
  TVXTransmissionCombinedPacket_v2* GetLiveFramePacket() override { return requests_.at(Request::kLiveFrame).get(); }
  void CheckConnectionCode() override {
    if (logic_) logic_->CheckConnectionCode();
  }
  bool IsFirmwareUploadRunning() override { return logic_ && logic_->IsFirmwareUploadRunning(); }
  bool IsConnected() override { return TVirtualVexoBase::IsConnected(); }

  TKontrolerVexo_v2& Logic() { return *logic_; }
  TVirtualVexoTransmissionQueue_v2& MainQueue();
  // The packet that writes every settings parameter.
  TVXTransmissionCombinedPacket_v2& SettingsPacket() { return *settings_packet_; }

  // Parameters by number, whatever their state.
  TVirtualVexoInternalParam* Param(int number);
  TAVirtualVexoScalarParam& Scalar(int number);
  double Value(int number, unsigned index = 0);
  // Whether a lookup by number finds the parameter (it is enabled).
  bool Available(int number);
  // A byte from the controller into a parameter's raw image, decoded at once.
  void Receive(int number, std::uint8_t byte, unsigned position = 0);

 private:
  void Add(std::unique_ptr<TVirtualVexoInternalParam> param, int number);

  // The channel outlives the queue that serves it.
  std::unique_ptr<TAVirtualVexoCommPortSocket> fast_channel_;
  std::unique_ptr<TVirtualVexoTransmissionQueue_v2> fast_queue_;
  std::map<Request, std::unique_ptr<TVXTransmissionCombinedPacket_v2>> requests_;
  std::unique_ptr<TVXTransmissionCombinedPacket_v2> settings_packet_;
  std::unique_ptr<TVXTransmissionCombinedPacket_v2> valve_packet_;
  // The counters outlive the views that show them.
  std::map<int, std::unique_ptr<TVirtualVexoScalarParam>> counters_;
  std::vector<std::unique_ptr<TVirtualVexoInternalParam>> params_;
  std::unique_ptr<TKontrolerVexo_v2> logic_;
  std::unique_ptr<TKontrolerMarkiVexo_v2> brand_;
};

}  // namespace kontroler2_test
