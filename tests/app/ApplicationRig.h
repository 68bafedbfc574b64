#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/KontrolerAplikacji.h"
#include "app/KontrolerAplikacjiMarki.h"
#include "app/system/SingleInstance.h"
#include "app/system/SystemPower.h"
#include "core/link/CommPort_FTDI.h"
#include "core/link/CommPort_RS232.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/RecognitionWaits.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "emulator/EmulatedDevice.h"
#include "emulator/InProcessLink.h"
#include "emulator/RecognitionDevices.h"
#include "platform/ftdi/FtdiDevice.h"
#include "platform/serial/SerialDevice.h"
#include "platform/serial/SerialPortList.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/SimulatedLine.h"
#include "support/TestPaths.h"
#include "support/WaitUntil.h"
#include "support/qt/RecordingBrandController.h"

namespace app_test {

using Strings = std::vector<std::string>;

// Serial lines by device node, each wired in-process to an emulated device;
// a node without a device does not open.
class EmulatedSerialLines final : public platform::ISerialDevice {
 public:
  void Add(const std::string& path, emulator::IEmulatedController& device) {
    links_.emplace(path, std::make_unique<emulator::InProcessLink>(device));
    names_.push_back(path);
  }
  // Listed but cannot be opened.
  void AddBroken(const std::string& path) { names_.push_back(path); }
  // The adapter pulled out of the PC: the open line reads as closed and
  // carries nothing, until it is opened again.
  void Unplug() { unplugged_ = true; }

  const Strings& names() const { return names_; }

  bool Open(const std::string& path) override {
    Close();
    const auto it = links_.find(path);
    if (it == links_.end()) {
      error_ = "no such line";
      return false;
    }
    link_ = it->second.get();
    link_->Purge();
    unplugged_ = false;
    opened.push_back(path);
    return true;
  }
  bool IsOpen() const override { return link_ != nullptr && !unplugged_; }
  bool SetLine(std::uint32_t baud) override {
    if (!link_) return false;
    link_->SetBaud(baud);
    return true;
  }
  bool Purge() override {
    if (link_) link_->Purge();
    return link_ != nullptr;
  }
  std::size_t BytesAvailable() override { return IsOpen() ? link_->Available() : 0; }
  std::size_t Read(std::uint8_t* buffer, std::size_t count) override {
    return IsOpen() ? link_->Read(buffer, count) : 0;
  }
  std::size_t Write(const std::uint8_t* bytes, std::size_t count) override {
    if (!IsOpen()) return 0;
    link_->Write(bytes, count);
    return count;
  }
  // Every write is taken whole: never a wait for room.
  bool WaitUntilWritable(std::uint32_t) override { return link_ != nullptr; }
  void Close() override { link_ = nullptr; }
  const std::string& LastError() const override { return error_; }

  // Every node opened, in order (read from the test thread while the port's
  // worker is idle).
  Strings opened;

 private:
  std::map<std::string, std::unique_ptr<emulator::InProcessLink>> links_;
  Strings names_;
  emulator::InProcessLink* link_ = nullptr;
  // Set by the test's thread, read by the port's worker.
  std::atomic<bool> unplugged_ = false;
  std::string error_;
};

// The listing of those lines.
class EmulatedSerialLineList final : public platform::ISerialPortList {
 public:
  explicit EmulatedSerialLineList(const EmulatedSerialLines& lines) : lines_(lines) {}
  bool ListPorts(std::vector<platform::SerialPortInfo>& ports) override {
    ports.clear();
    for (const std::string& name : lines_.names()) ports.push_back({name, "emulated"});
    return true;
  }

 private:
  const EmulatedSerialLines& lines_;
};

// FTDI adapters by serial number, each wired in-process to an emulated
// device.
class EmulatedFtdiAdapters final : public platform::IFtdiDevice {
 public:
  void Add(const std::string& serial, emulator::IEmulatedController& device) {
    links_.emplace(serial, std::make_unique<emulator::InProcessLink>(device));
    devices_.push_back({serial, "FT232R USB UART"});
  }

  platform::FtdiStatus ListDevices(std::vector<platform::FtdiDeviceInfo>& devices) override {
    devices = devices_;
    return platform::FtdiStatus::kOk;
  }
  platform::FtdiStatus OpenBySerialNumber(const std::string& serial) override {
    const auto it = links_.find(serial);
    if (it == links_.end()) return platform::FtdiStatus::kDeviceNotFound;
    link_ = it->second.get();
    link_->SetBaud(baud_);
    opened.push_back(serial);
    return platform::FtdiStatus::kOk;
  }
  platform::FtdiStatus Close() override {
    if (!link_) return platform::FtdiStatus::kNotOpen;
    link_ = nullptr;
    return platform::FtdiStatus::kOk;
  }
  platform::FtdiStatus SetBaudRate(std::uint32_t baud) override {
    baud_ = baud;
    if (link_) link_->SetBaud(baud);
    return Status();
  }
  platform::FtdiStatus SetDataCharacteristics8N1() override { return Status(); }
  platform::FtdiStatus SetFlowControlNone() override { return Status(); }
  platform::FtdiStatus ResetDevice() override { return Status(); }
  platform::FtdiStatus SetTimeouts(std::uint32_t, std::uint32_t) override { return Status(); }
  platform::FtdiStatus SetLatencyTimer(std::uint8_t) override { return Status(); }
  platform::FtdiStatus Purge(platform::FtdiPurge) override {
    if (link_) link_->Purge();
    return Status();
  }
  platform::FtdiStatus Read(std::uint8_t* buffer, std::size_t count, std::size_t& read) override {
    read = link_ ? link_->Read(buffer, count) : 0;
    return Status();
  }
  platform::FtdiStatus Write(const std::uint8_t* bytes, std::size_t count, std::size_t& written) override {
    written = 0;
    if (!link_) return platform::FtdiStatus::kNotOpen;
    link_->Write(bytes, count);
    written = count;
    return platform::FtdiStatus::kOk;
  }
  platform::FtdiStatus GetQueueStatus(std::size_t& waiting) override {
    waiting = link_ ? link_->Available() : 0;
    return Status();
  }

  Strings opened;

 private:
  platform::FtdiStatus Status() const { return link_ ? platform::FtdiStatus::kOk : platform::FtdiStatus::kNotOpen; }

  std::map<std::string, std::unique_ptr<emulator::InProcessLink>> links_;
  std::vector<platform::FtdiDeviceInfo> devices_;
  emulator::InProcessLink* link_ = nullptr;
  std::uint32_t baud_ = 9600;
};

// The GUI's event loop as the application controller's waits see it, in
// simulated time: a pass lets the port's worker read what the device sent,
// runs the test's event, and moves the manual clock on.
class SimulatedEvents final : public vexo::IRecognitionWaits {
 public:
  static constexpr platform::Tick kPassMs = 5;

  SimulatedEvents(testing_support::ManualClock& clock, std::function<TVirtualVexoCommPort*()> port)
      : clock_(clock), port_(std::move(port)) {}

  void ProcessPendingEvents() override {
    ++passes;
    if (TVirtualVexoCommPort* port = port_()) {
      EXPECT_TRUE(testing_support::WaitUntil([port] { return port->GetBytesAvailable() == 0; }));
    }
    if (onPass) onPass(passes);
    clock_.Advance(kPassMs);
  }
  void Pause(unsigned ms) override { clock_.Advance(ms); }

  // An event of the GUI inside a wait, with the number of the pass (from 1).
  std::function<void(int pass)> onPass;
  int passes = 0;

 private:
  testing_support::ManualClock& clock_;
  std::function<TVirtualVexoCommPort*()> port_;
};

// The guard of a copy of the program: refused when told so.
class ScriptedSingleInstance final : public vexo::ISingleInstance {
 public:
  explicit ScriptedSingleInstance(bool available, std::string* name) : available_(available), name_(name) {}
  bool Acquire(const std::string& name) override {
    *name_ = name;
    return available_;
  }

 private:
  bool available_;
  std::string* name_;
};

// Power events raised by the test; keep-awake calls counted.
class ScriptedSystemPower final : public vexo::ISystemPower {
 public:
  explicit ScriptedSystemPower(int* keepAwakeCalls, PowerHandler* handler)
      : keep_awake_calls_(keepAwakeCalls), handler_(handler) {}
  void SetPowerHandler(PowerHandler handler) override { *handler_ = std::move(handler); }
  void KeepAwake() override { ++*keep_awake_calls_; }

 private:
  int* keep_awake_calls_;
  PowerHandler* handler_;
};

// Writes the application controller's nine events into the shared log.
class EventLog {
 public:
  explicit EventLog(Strings& log) : log_(log) {}
  void Subscribe(TKontrolerAplikacji& application) {
    application.EventsConnecting.AddSimpleEvent(TSimpleEvent(this, &EventLog::Connecting));
    application.EventsBootloader.AddSimpleEvent(TSimpleEvent(this, &EventLog::Bootloader));
    application.EventsConnected.AddSimpleEvent(TSimpleEvent(this, &EventLog::Connected));
    application.EventsDisconnected.AddSimpleEvent(TSimpleEvent(this, &EventLog::Disconnected));
    application.EventsSearchStarted.AddSimpleEvent(TSimpleEvent(this, &EventLog::SearchStarted));
    application.EventsSearchPort.AddSimpleEvent(TSimpleEvent(this, &EventLog::SearchPort));
    application.EventsSearchFound.AddSimpleEvent(TSimpleEvent(this, &EventLog::SearchFound));
    application.EventsSearchFinished.AddSimpleEvent(TSimpleEvent(this, &EventLog::SearchFinished));
    application.EventsClosing.AddSimpleEvent(TSimpleEvent(this, &EventLog::Closing));
  }

 private:
  void Connecting() { log_.push_back("Connecting"); }
  void Bootloader() { log_.push_back("Bootloader"); }
  void Connected() { log_.push_back("Connected"); }
  void Disconnected() { log_.push_back("Disconnected"); }
  void SearchStarted() { log_.push_back("SearchStarted"); }
  void SearchPort() { log_.push_back("SearchPort"); }
  void SearchFound() { log_.push_back("SearchFound"); }
  void SearchFinished() { log_.push_back("SearchFinished"); }
  void Closing() { log_.push_back("Closing"); }

  Strings& log_;
};

// What sits on a line: `device`, a controller with firmware `major`.0.
inline emulator::RecognitionScript Script(emulator::RecognitionDevice device, std::uint8_t major = 2) {
  emulator::RecognitionScript script;
  script.device = device;
  script.firmware_major = major;
  return script;
}

// A controller of generation 8 with firmware 8.`minor` (served through
// Firmware8Factory).
inline emulator::RecognitionScript Firmware8(std::uint8_t minor) {
  emulator::RecognitionScript script = Script(emulator::RecognitionDevice::kController, 8);
  script.generation = 8;
  script.firmware_minor = minor;
  return script;
}

// The application controller over emulated serial lines and FTDI adapters,
// the recording brand controller, the scripted dialog box and the manual
// clock with its timers. Devices are added before Build.
class ApplicationRig {
 public:
  ApplicationRig() { std::ofstream(languageFile_) << "2101=Searching\n"; }
  ~ApplicationRig() {
    application.reset();
    EXPECT_TRUE(errors_->Messages().empty());
  }

  // Adds a serial line with a device made from the script (kept by the rig).
  emulator::EmulatedDevice& AddLine(const std::string& path, const emulator::RecognitionScript& script) {
    devices_.push_back(emulator::MakeDevice(script));
    lines_->Add(path, *devices_.back());
    return *devices_.back();
  }
  emulator::EmulatedDevice& AddAdapter(const std::string& serial, const emulator::RecognitionScript& script) {
    devices_.push_back(emulator::MakeDevice(script));
    adapters_->Add(serial, *devices_.back());
    return *devices_.back();
  }
  void AddBrokenLine(const std::string& path) { lines_->AddBroken(path); }

  // Makes the controller; `instanceAvailable` false: another copy runs.
  void Build(bool instanceAvailable = true) {
    TKontrolerAplikacji::Services services;
    auto list = std::make_unique<EmulatedSerialLineList>(*lines_);
    services.portRS232.reset(new TCommPort_RS232(errors_, std::move(linesOwned_), std::move(list)));
    services.portFTDI.reset(new TCommPort_FTDI(errors_, std::move(adaptersOwned_)));
    services.initializer.reset(factoryMaker ? new TInicjalizatorWersji(factoryMaker) : new TInicjalizatorWersji());
    auto events = std::make_unique<SimulatedEvents>(clock.clock(), [this]() -> TVirtualVexoCommPort* {
      return application ? application->GetCommPort().get() : nullptr;
    });
    events_ = events.get();
    services.initializer->SetWaits(std::move(events));
    services.singleInstance = singleInstance
                                  ? std::move(singleInstance)
                                  : std::make_unique<ScriptedSingleInstance>(instanceAvailable, &instanceName);
    services.power = std::make_unique<ScriptedSystemPower>(&keepAwakeCalls, &powerHandler);
    services.processPendingEvents = [this] { ++pendingEventPasses; };
    services.messageBoxes = &errorBoxes;

    brand = new testing_support::RecordingBrandController(&log);
    brand->languageFile = languageFile_;
    brand->destroyed = &brandDestroyed;
    brand->texts = {{"807", "807 %s %s"}, {"809", "809 %s %s"}, {"802_V1", "802_V1 %s"}, {"802_V2", "802_V2 %s"}};
    SetKontrolerAplikacjiMarki(brand);
    application = std::make_unique<TKontrolerAplikacji>(std::move(services));
    recorder_.Subscribe(*application);
  }

  // Built and started: the default model bound, the tick running, the log
  // empty.
  void Start() {
    Build();
    ASSERT_EQ(application->StartAplikacji(), TKontrolerAplikacji::StartResult::kRun);
    log.clear();
  }

  void Tick() { application->Process(nullptr); }
  // Ticks on the process timer while the controller is silent, until the
  // state leaves the run state (at most `ticks`); the number of ticks run.
  // The port's worker acts in real time, so simulated time waits for it at a
  // request it may write and at an unanswered request's deadline.
  int TickWhileSilent(int ticks) {
    int run = 0;
    while (run < ticks && application->GetState() == TKontrolerAplikacji::kStateRun) {
      const boost::shared_ptr<TVexo_v2> model = application->GetVirtualVexo();
      auto* channel = model ? dynamic_cast<TVirtualVexoCommPortSocket*>(model->GetChannel()) : nullptr;
      if (channel &&
          !testing_support::MaySimulatedTimePass(rs232(), *channel, model->GetFastQueue()->IsBusy(), false)) {
        std::this_thread::yield();
        continue;
      }
      timers.Advance(TKontrolerAplikacji::kProcessIntervalMs);
      ++run;
    }
    return run;
  }
  SimulatedEvents& events() { return *events_; }
  const std::string& languageFile() const { return languageFile_; }
  TCommPort_RS232& rs232() { return *application->GetPortRS232(); }
  EmulatedSerialLines& lines() { return *lines_; }
  EmulatedFtdiAdapters& adapters() { return *adapters_; }

  testing_support::ScopedManualClock clock{50000};
  testing_support::ManualTimerScheduler timers{clock};
  Strings log;
  testing_support::ScriptedMessageBoxSink errorBoxes;
  std::string instanceName;
  int keepAwakeCalls = 0;
  int pendingEventPasses = 0;
  vexo::ISystemPower::PowerHandler powerHandler;
  bool brandDestroyed = false;
  testing_support::RecordingBrandController* brand = nullptr;
  // Used by Build instead of the scripted guard when set.
  std::unique_ptr<vexo::ISingleInstance> singleInstance;
  // Used by Build instead of the program's model factory when set.
  TInicjalizatorWersji::TFactoryMaker factoryMaker;

 private:
  testing_support::TempDir folder_;
  std::string languageFile_ = folder_.File("Polski.lng");
  boost::shared_ptr<testing_support::RecordingErrorSink> errors_{new testing_support::RecordingErrorSink};
  std::vector<std::unique_ptr<emulator::EmulatedDevice>> devices_;
  // Owned by the ports once built.
  std::unique_ptr<EmulatedSerialLines> linesOwned_ = std::make_unique<EmulatedSerialLines>();
  std::unique_ptr<EmulatedFtdiAdapters> adaptersOwned_ = std::make_unique<EmulatedFtdiAdapters>();
  EmulatedSerialLines* lines_ = linesOwned_.get();
  EmulatedFtdiAdapters* adapters_ = adaptersOwned_.get();
  SimulatedEvents* events_ = nullptr;
  EventLog recorder_{log};

 public:
  // Last, so that it goes first.
  std::unique_ptr<TKontrolerAplikacji> application;
};

}  // namespace app_test
