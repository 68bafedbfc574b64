#pragma once

class TKontrolerMarkiVexo_v2;
class TKontrolerVexo_v2;
class TVirtualVexoBase;
class TVirtualVexoScalarParam;
class TVirtualVexoTransmissionQueue;
class TVXTransmissionCombinedPacket_v2;

namespace vexo {

// A generation-2 model as its controller logic and its brand capability
// object see it: the framework base (connection, port, parameter table, main
// queue), the fast queue, the requests the logic sends or listens to, and
// the raw working-time counters. The model of every generation implements
// it; the logic and the capability object reach the model through nothing
// else.
class IVexo2Host {
 public:
  // The requests the controller logic works with.
  enum class Request {
    kLiveFrameFast,    // command 1 sub 1 on the fast queue
    kLiveFrame,        // command 1 sub 1 on the main queue
    kCommand5Image,    // command 5 sub 0, answered with the memory image
    kBootloaderInfo,   // command 8 sub 8
    kMemoryImage,      // command 12 sub 0
    kClearErrors,      // command 16 sub 0
    kSettingsBlock,    // command 26, the whole settings block
    kFactorySettings,  // command 38, answered with the memory image
    kLambdaKind,       // command 57, writes parameter 120
    kInformationArea,  // command 59, the information-area instruction
  };

  virtual ~IVexo2Host() = default;

  virtual TVirtualVexoBase& GetVirtualVexoBase() = 0;
  // The second queue, which carries only the fast live-frame request.
  virtual TVirtualVexoTransmissionQueue& GetFastQueue() = 0;
  virtual TVXTransmissionCombinedPacket_v2& GetRequest(Request request) = 0;
  // The raw seconds counter shown by working-time parameter `number`
  // (600 to 604).
  virtual TVirtualVexoScalarParam& GetWorkTimeCounter(int number) = 0;
  // The model's controller logic and capability object; null until the
  // model's set-up has created them.
  virtual TKontrolerVexo_v2* GetKontroler() = 0;
  virtual TKontrolerMarkiVexo_v2* GetKontrolerMarki() = 0;

 protected:
  IVexo2Host() = default;
  IVexo2Host(const IVexo2Host&) = default;
  IVexo2Host& operator=(const IVexo2Host&) = default;
};

}  // namespace vexo
