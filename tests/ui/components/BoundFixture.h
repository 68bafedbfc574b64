#pragma once

// A form with a source component and a translator over the generation-2
// model, which talks through the real RS-232 port class to the emulated
// controller on a pseudo-terminal. Time is simulated as in the model's own
// end-to-end tests: the clock moves only while nothing is on the line.
#include <gtest/gtest.h>

#include <QApplication>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/lang/QZVexoLangTranslator.h"
#include "core/link/CommPort_RS232.h"
#include "core/link/VirtualVexoCommPortSocket.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"
#include "emulator/EmulatorLoop.h"
#include "emulator/PseudoTerminal.h"
#include "emulator/Vexo2Controller.h"
#include "support/FakeCommPort.h"
#include "support/HexText.h"
#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/TestPaths.h"
#include "support/qt/QStringPrinter.h"
#include "ui/components/QZVirtualVexoSource.h"
#include "ui/vcl/Form.h"
#include "ui/vcl/FormatSettings.h"

namespace bound_test {

using Bytes = std::vector<std::uint8_t>;

// Where the emulated controller keeps the settings the tests edit (offsets
// of its memory image) and the commands that write them.
constexpr std::size_t kSettings = 339;
constexpr std::size_t kCylinderCountByte = kSettings + 1;        // 102: code 0..3 = 1..4 cylinders
constexpr std::size_t kTurboByte = kSettings + 13;               // 173: bit 0x08
constexpr std::size_t kReducerTemperatureByte = kSettings + 14;  // 105: degrees
constexpr std::size_t kMinimumPressureByte = kSettings + 19;     // 107: hundredths of a bar
constexpr std::size_t kInjectorTypeByte = kSettings + 24;        // 112: table code
constexpr std::size_t kSwitchesByte = kSettings + 291;           // 220: bit 0x01

constexpr std::uint8_t kWriteCylinderCount = 0x1B;
constexpr std::uint8_t kWriteReducerTemperature = 0x0F;
constexpr std::uint8_t kWriteMinimumPressure = 0x1E;
constexpr std::uint8_t kWriteInjectorType = 0x0E;
constexpr std::uint8_t kWriteTurbo = 0x21;
constexpr std::uint8_t kWriteOffAtFirstPressureError = 0x2E;
constexpr std::uint8_t kErasePetrolMap = 0x2A;

// Writes a language file of `lines` ("key=text") to `path`.
inline void WriteLanguageFile(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream file(path, std::ios::binary);
  for (const std::string& line : lines) file << line << "\r\n";
}

// Numbers written with a point, whatever the system's separator.
class PointSeparator {
 public:
  PointSeparator() : previous_(vcl::DecimalSeparator()) { vcl::SetDecimalSeparator('.'); }
  ~PointSeparator() { vcl::SetDecimalSeparator(previous_); }
  PointSeparator(const PointSeparator&) = delete;
  PointSeparator& operator=(const PointSeparator&) = delete;

 private:
  QChar previous_;
};

class BoundFixture : public ::testing::Test {
 protected:
  BoundFixture()
      : sink_(new testing_support::RecordingErrorSink), port_(new TCommPort_RS232(sink_)), loop_(terminal_, emulator_) {
    WriteLanguageFile(dir_.File("Model.lng"), {"Par102_V1=1 cylinder", "Par102_V2=2 cylinders", "Par102_V3=3 cylinders",
                                               "Par102_V4=4 cylinders", "Par173_V1=Turbo", "Par173_V2=No turbo"});
    WriteLanguageFile(dir_.File("Forms.lng"),
                      {"202_30=Minimum pressure", "202_31=Gas pressure below which\\nthe car goes back to petrol",
                       "202_40=Turbo engine", "202_41=Off at the first pressure error", "202_42=Keep running",
                       "202_50=Erase the petrol map", "202_60=Injectors", "202_61=Pressure sensor", "202_70=Cylinders",
                       "202_71=Reducer temperature [°C]", "202_72=Injector type", "202_73=Pressure level",
                       "202_80=Bound to the controller", "202_81=Unbound (no model)"});
    translator_.SetLanguageFileName(dir_.File("Forms.lng"));
    form_ = std::make_unique<vcl::Form>();
    form_->SetClientWidth(640);
    form_->SetClientHeight(480);
    source_ = new TQZVirtualVexoSource(form_.get());
  }

  void SetUp() override {
    loop_.Start();
    port_->SetBaudRate(9600);
    port_->SelectDevice(terminal_.slave_path());
    ASSERT_TRUE(port_->Open());
    model_ = std::make_unique<TVexo_v2>(port_, dir_.File("Model.lng"));
    model_->Connect();
    model_->Initialize(nullptr);
    // While a request waits, the application's events run, the screens'
    // refresh among them.
    model_->SetWaitStep([this] {
      Step();
      source_->Process();
    });
    ASSERT_TRUE(model_->ReadMemoryImage());
    RunUntilIdle();
    emulator_.ClearRequests();
  }

  void TearDown() override {
    // The controls let go of the model's parameters before it goes.
    source_->SetVirtualVexo(nullptr);
    source_->Initialize();
    model_.reset();
    port_->Close();
    loop_.Stop();
    EXPECT_TRUE(sink_->Messages().empty());
  }

  // Real time passes while a request is about to cross the line or an
  // answer is expected; otherwise simulated time moves on by one tick.
  void Step() {
    auto* channel = dynamic_cast<TVirtualVexoCommPortSocket*>(model_->GetChannel());
    const bool awaitingAnswer = port_->GetWaitingCount() > 0;
    const bool writePending = channel->IsWritePending() || (model_->GetFastQueue()->IsBusy() && !awaitingAnswer);
    const bool mayWrite = platform::HasDeadlinePassed(clock_.NowMs(), port_->GetNextSendTime() + 1);
    if (awaitingAnswer || (writePending && mayWrite)) {
      std::this_thread::yield();
    } else {
      clock_.Advance(kTickMs);
    }
  }

  // The screen's refresh tick: the model's pass, then the form's source.
  void Tick() {
    model_->Process();
    source_->Process();
  }

  // Ticks until the main queue is idle, then one more.
  void RunUntilIdle() {
    for (int guard = 0; guard < 100000; ++guard) {
      Tick();
      if (!model_->GetMainQueue()->IsBusy() && !model_->GetChannel()->IsBusy()) break;
      Step();
    }
    Tick();
  }

  // The controller's settings changed behind the tool's back, and the tool
  // asks for its memory image again on the application's ticks.
  void ControllerChanges(std::size_t offset, std::uint8_t value) {
    emulator_.SetImageByte(offset, value);
    model_->GetPacket(vexo::gen2::Packet::kMemoryImage)->Send();
    RunUntilIdle();
  }

  // The form takes the model as the application hands it a new one: the
  // source binds every control, the model's first pass marks every
  // parameter changed, and the refresh shows them.
  void Bind() {
    source_->SetVirtualVexo(model_.get());
    source_->Initialize();
    model_->InitializeParams();
    source_->Process();
  }

  // The payloads of the requests with `command` the controller received, as
  // hexadecimal text, in order.
  std::vector<std::string> Received(std::uint8_t command) const {
    std::vector<std::string> payloads;
    for (const auto& request : emulator_.GetRequests()) {
      if (request.command == command) payloads.push_back(testing_support::Hex(request.payload));
    }
    return payloads;
  }
  // The requests of any command the controller received since the last
  // ClearRequests.
  std::size_t RequestCount() const { return emulator_.GetRequests().size(); }

  TAVirtualVexoScalarParam& Scalar(int number) {
    TAVirtualVexoScalarParam* param = nullptr;
    EXPECT_TRUE(model_->GetScalarParam(number, param)) << number;
    return *param;
  }

  static constexpr platform::Tick kTickMs = 20;

  PointSeparator separator_;
  testing_support::TempDir dir_;
  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  emulator::PseudoTerminal terminal_;
  emulator::Vexo2Controller emulator_;
  boost::shared_ptr<testing_support::RecordingErrorSink> sink_;
  boost::shared_ptr<TCommPort_RS232> port_;
  emulator::EmulatorLoop loop_;
  std::unique_ptr<TVexo_v2> model_;
  TQZVexoLangTranslator translator_;
  std::unique_ptr<vcl::Form> form_;
  TQZVirtualVexoSource* source_;
};

}  // namespace bound_test
