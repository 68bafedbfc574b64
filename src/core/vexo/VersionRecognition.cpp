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
// The answers the three kinds of listener take. Their length is in bytes 1
// and 2, which are not compared: the bootloader answers with command 8, a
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
// The listeners of one copy: bootloader, image, foreign.
constexpr int kListenerKinds = 3;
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
    for (int i = 0; i < kProbeCopies * kListenerKinds; ++i) listeners_.emplace_back(port_->CreateChannel());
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
  const std::vector<TVirtualVexoCommPortSocket*> channels = StartListeners(0, kProbeCopies);
  WriteProbe(kIdentificationProbe, std::size(kIdentificationProbe));
  if (!WaitForAnswers(channels)) return false;
  answersTaken_ = CountAnswered(channels);
  return true;
}

std::vector<TVirtualVexoCommPortSocket*> VersionRecognitionBase::Session::StartListeners(int firstSet, int copies) {
  std::vector<TVirtualVexoCommPortSocket*> channels;
  for (int set = firstSet; set < firstSet + copies; ++set) {
    SetUpListener(Listening(set, Listener::kBootloader), ToBytes(kBootloaderPrefix));
    SetUpListener(Listening(set, Listener::kImage), ToBytes(kImagePrefix));
    SetUpListener(Listening(set, Listener::kForeign), ToBytes(kForeignPrefix));
    for (Listener listener : {Listener::kBootloader, Listener::kImage, Listener::kForeign}) {
      Listening(set, listener).SetLengthInAnswer(true);
      channels.push_back(&Listening(set, listener));
    }
  }
  // They listen side by side: each answer goes to the first waiting one whose
  // prefix it fits. Started together, they wait in the order of their sets.
  port_->StartTogether(std::vector<TAVirtualVexoCommPortSocket*>(channels.begin(), channels.end()));
  return channels;
}

int VersionRecognitionBase::Session::CountAnswered(const std::vector<TVirtualVexoCommPortSocket*>& channels) {
  int answered = 0;
  for (const TVirtualVexoCommPortSocket* channel : channels) {
    if (!channel->IsFailed()) ++answered;
  }
  return answered;
}

TVirtualVexoCommPortSocket& VersionRecognitionBase::Session::Listening(int set, Listener listener) const {
  return *listeners_[static_cast<std::size_t>(set * kListenerKinds + static_cast<int>(listener))];
}

void VersionRecognitionBase::Session::TakeUpAnswersToOtherCopies() {
  // The first answer was taken by set 0; the others go to the sets after it.
  while (answersTaken_ > 0 && answersTaken_ < kProbeCopies) {
    if (!LineCarriesBytesWithin(kProbeGapMs)) return;
    const std::vector<TVirtualVexoCommPortSocket*> channels = StartListeners(1, kProbeCopies - answersTaken_);
    if (!WaitForAnswers(channels, /*closeOnAbort=*/false)) return;
    const int answered = CountAnswered(channels);
    // Bytes that no listener took are not an answer to the probe; the
    // port's resynchronisation deals with them.
    if (answered == 0) return;
    answersTaken_ += answered;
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
  const TVirtualVexoCommPortSocket& channel = Listening(0, listener);
  if (channel.IsFailed()) return false;
  answer = channel.GetAnswer();
  return answer.size() >= minimum;
}

TAVirtualVexoCommPortSocket& VersionRecognitionBase::Session::Channel(Listener listener) {
  return Listening(0, listener);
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
  // worker thread keeps; a pass with nothing to run waits in the waits (about
  // a millisecond), so the loop does not keep a core busy.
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
