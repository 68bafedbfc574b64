#include "core/vexo/VersionRecognition.h"

#include <iterator>
#include <stdexcept>

#include "core/link/VirtualVexoCommPort.h"
#include "core/link/VirtualVexoCommPortSocket.h"
#include "platform/clock/Clock.h"

namespace vexo {

namespace {

constexpr unsigned kIdentificationBaud = 9600;
constexpr unsigned kFastProbeBaud = 57600;

// The memory-image request to the controller's address (0xF0, command 0x0C,
// sub-byte 0, sum 0xFC), directly followed by the same request to 0xAA.
constexpr std::uint8_t kIdentificationProbe[] = {0xF0, 0x0C, 0x00, 0xFC, 0xAA, 0x0C, 0x00, 0xB6};
// The answers the three listeners take. Their length is in bytes 1 and 2,
// which are not compared: the bootloader answers with command 8, a
// controller with its image (command 12), a foreign device at address 0xAA.
constexpr std::uint8_t kBootloaderPrefix[] = {0xF0, 0x00, 0x00, 0x08};
constexpr std::uint8_t kImagePrefix[] = {0xF0, 0x00, 0x00, 0x0C};
constexpr std::uint8_t kForeignPrefix[] = {0xAA, 0x00, 0x00};

// The 57600-baud probe (its last byte the 8-bit sum of the others) and the
// fixed three-byte answer to it.
constexpr std::uint8_t kFastProbe[] = {0xAC, 0x00, 0x00, 0x04, 0x00, 0x00, 0xAB, 0x5B};
constexpr std::uint8_t kFastProbePrefix[] = {0xAB, 0x00, 0x00};
constexpr unsigned kFastProbeAnswerBytes = 3;

// The probe goes out three times with this pause between copies.
constexpr int kProbeCopies = 3;
constexpr unsigned kProbeGapMs = 50;
// Listeners get this on top of the port's answer time-out (500 ms), so a
// silent line ends the wait about 700 ms after the worker took them up.
constexpr unsigned kExtraAnswerTimeMs = 200;
constexpr unsigned kListenerPauseMs = 10;

constexpr std::uint8_t kForeignAddress = 0xAA;
constexpr std::uint8_t kCommandMemoryImage = 0x0C;
constexpr std::uint8_t kCommandBootloaderInfo = 0x08;

template <std::size_t N>
std::vector<std::uint8_t> ToBytes(const std::uint8_t (&bytes)[N]) {
  return std::vector<std::uint8_t>(std::begin(bytes), std::end(bytes));
}

// A channel that only listens: no request of its own, an answer beginning
// with `prefix`.
void SetUpListener(TAVirtualVexoCommPortSocket& channel, const std::vector<std::uint8_t>& prefix) {
  channel.SetAnswerPrefix(prefix);
  channel.SetExtraAnswerTime(kExtraAnswerTimeMs);
  channel.SetFailurePause(kListenerPauseMs);
  channel.SetSuccessPause(kListenerPauseMs);
}

}  // namespace

VersionRecognitionBase::VersionRecognitionBase(unsigned maxVersion)
    : bootModeVersions_{TWersjaSterownika{8, 0}, TWersjaSterownika{8, 1}},
      maxVersion_(maxVersion),
      waits_(std::make_unique<SleepingRecognitionWaits>()) {}

VersionRecognitionBase::~VersionRecognitionBase() = default;

void VersionRecognitionBase::SetWaits(std::unique_ptr<IRecognitionWaits> waits) {
  waits_ = waits ? std::move(waits) : std::make_unique<SleepingRecognitionWaits>();
}

bool VersionRecognitionBase::JudgeVersion(const TWersjaSterownika& version) {
  foreignDevice_ = false;
  fastProbe_ = false;
  firmwareTooNew_ = version.firmwareMajor > static_cast<std::int64_t>(maxVersion_);
  return !firmwareTooNew_;
}

void VersionRecognitionBase::ClearVersionFlags() {
  firmwareTooNew_ = false;
  foreignDevice_ = false;
  fastProbe_ = false;
}

bool VersionRecognitionBase::IsBootModeVersion(const TWersjaSterownika& version) const {
  for (const TWersjaSterownika& held : bootModeVersions_) {
    if (held.firmwareMajor == version.firmwareMajor && held.firmwareMinor == version.firmwareMinor) return true;
  }
  return false;
}

bool VersionRecognitionBase::IsForeignAnswer(const Bytes& answer) {
  return answer.size() > 3 && answer[0] == kForeignAddress &&
         (answer[3] == kCommandMemoryImage || answer[3] == kCommandBootloaderInfo);
}

VersionRecognitionBase::Session::Session(VersionRecognitionBase& recognition,
                                         const boost::shared_ptr<TVirtualVexoCommPort>& port)
    : recognition_(recognition), port_(port) {
  if (recognition_.recognising_) throw std::runtime_error(kAbortLastRecogniseFirst);
  if (!port_) throw std::invalid_argument("TInicjalizatorWersji::Recognise() - no port");
  // From here on the destructor ends the recognition, whatever happens.
  recognition_.recognising_ = true;
  recognition_.abortRequested_ = false;
  recognition_.portError_ = false;
  recognition_.recognised_ = false;
  recognition_.bootMode_ = false;
  recognition_.firmwareTooNew_ = false;
  recognition_.foreignDevice_ = false;
  recognition_.fastProbe_ = false;
  try {
    for (int i = 0; i < 3; ++i) listeners_.emplace_back(port_->CreateChannel());
  } catch (...) {
    recognition_.recognising_ = false;
    throw;
  }
}

VersionRecognitionBase::Session::~Session() {
  // Destroying a channel takes it off the port.
  fastProbeChannel_.reset();
  listeners_.clear();
  recognition_.recognising_ = false;
}

bool VersionRecognitionBase::Session::OpenAtIdentificationBaud() {
  port_->Close();
  port_->SetBaudRate(kIdentificationBaud);
  if (port_->Open()) return true;
  recognition_.portError_ = true;
  port_->Close();
  return false;
}

bool VersionRecognitionBase::Session::ProbeAtIdentificationBaud() {
  // A port that opened but does not report open is not probed: its channels
  // never start and read as failed.
  if (!port_->IsOpen()) return true;
  const std::vector<TVirtualVexoCommPortSocket*> channels = StartListeners();
  WriteProbe(kIdentificationProbe, std::size(kIdentificationProbe));
  return WaitForAnswers(channels);
}

std::vector<TVirtualVexoCommPortSocket*> VersionRecognitionBase::Session::StartListeners() {
  SetUpListener(Channel(Listener::kBootloader), ToBytes(kBootloaderPrefix));
  SetUpListener(Channel(Listener::kImage), ToBytes(kImagePrefix));
  SetUpListener(Channel(Listener::kForeign), ToBytes(kForeignPrefix));
  for (const auto& listener : listeners_) listener->SetLengthInAnswer(true);
  // The three listen side by side: each answer goes to the first whose
  // prefix it fits.
  std::vector<TVirtualVexoCommPortSocket*> channels;
  for (const auto& listener : listeners_) channels.push_back(listener.get());
  port_->StartTogether(std::vector<TAVirtualVexoCommPortSocket*>(channels.begin(), channels.end()));
  return channels;
}

void VersionRecognitionBase::Session::TakeUpAnswersToOtherCopies() {
  for (int copy = 1; copy < kProbeCopies; ++copy) {
    if (!LineCarriesBytesWithin(kProbeGapMs)) return;
    const std::vector<TVirtualVexoCommPortSocket*> channels = StartListeners();
    if (!WaitForAnswers(channels, /*closeOnAbort=*/false)) return;
    bool answered = false;
    for (const TVirtualVexoCommPortSocket* channel : channels) answered = answered || !channel->IsFailed();
    // Bytes that no listener took are not an answer to the probe; the
    // port's resynchronisation deals with them.
    if (!answered) return;
  }
}

bool VersionRecognitionBase::Session::LineCarriesBytesWithin(platform::Tick ms) {
  const platform::Tick since = platform::GetTickCount();
  for (;;) {
    if (port_->GetInputSize() > 0 || port_->GetBytesAvailable() > 0) return true;
    if (recognition_.abortRequested_ || platform::ElapsedMs(since, platform::GetTickCount()) >= ms) return false;
    recognition_.waits_->ProcessPendingEvents();
  }
}

bool VersionRecognitionBase::Session::TakeAnswer(Listener listener, std::size_t minimum, Bytes& answer) const {
  const TVirtualVexoCommPortSocket& channel = *listeners_[static_cast<std::size_t>(listener)];
  if (channel.IsFailed()) return false;
  answer = channel.GetAnswer();
  return answer.size() >= minimum;
}

TAVirtualVexoCommPortSocket& VersionRecognitionBase::Session::Channel(Listener listener) {
  return *listeners_[static_cast<std::size_t>(listener)];
}

VersionRecognitionBase::FastProbe VersionRecognitionBase::Session::ProbeAtFastBaud() {
  port_->SetBaudRate(kFastProbeBaud);
  fastProbeChannel_.reset(port_->CreateChannel());
  // An abort requested during the last pass of the 9600-baud wait, when no
  // listener was busy any more, is seen here; the port stays open.
  if (recognition_.abortRequested_) return FastProbe::kAborted;

  if (port_->IsOpen()) {
    TVirtualVexoCommPortSocket& channel = *fastProbeChannel_;
    SetUpListener(channel, ToBytes(kFastProbePrefix));
    channel.SetExpectedLength(kFastProbeAnswerBytes);
    channel.SetLengthInAnswer(false);
    channel.Start();
    WriteProbe(kFastProbe, std::size(kFastProbe));
    if (!WaitForAnswers({&channel})) return FastProbe::kAborted;
  }
  if (fastProbeChannel_->IsFailed() || fastProbeChannel_->GetAnswer().size() < kFastProbeAnswerBytes) {
    return FastProbe::kNoAnswer;
  }
  return FastProbe::kAnswered;
}

void VersionRecognitionBase::Session::WriteProbe(const std::uint8_t* probe, std::size_t length) {
  // The copies go straight to the line, outside the channels; the GUI's
  // events do not run during the pauses between them.
  for (int copy = 0; copy < kProbeCopies; ++copy) {
    if (copy > 0) recognition_.waits_->Pause(kProbeGapMs);
    port_->Write(probe, static_cast<int>(length));
  }
}

bool VersionRecognitionBase::Session::WaitForAnswers(const std::vector<TVirtualVexoCommPortSocket*>& channels,
                                                     bool closeOnAbort) {
  auto anyBusy = [&channels] {
    for (const TVirtualVexoCommPortSocket* channel : channels) {
      if (channel->IsBusy()) return true;
    }
    return false;
  };
  // Each channel ends with its answer or at its deadline, which the port's
  // worker thread keeps; there is no pause between the passes.
  recognition_.waits_->ProcessPendingEvents();
  while (anyBusy()) {
    recognition_.waits_->ProcessPendingEvents();
    if (recognition_.abortRequested_) {
      if (closeOnAbort) {
        port_->Close();
      } else {
        for (TVirtualVexoCommPortSocket* channel : channels) channel->Release();
      }
      return false;
    }
  }
  return true;
}

}  // namespace vexo
