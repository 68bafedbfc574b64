#pragma once

#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/link/VirtualVexoCommPort.h"
#include "core/vexo/ModelFactory.h"
#include "core/vexo/RecognitionWaits.h"
#include "core/vexo/WersjaSterownika.h"
#include "platform/clock/Clock.h"

class TAVirtualVexoCommPortSocket;
class TVirtualVexoCommPortSocket;

namespace vexo {

// What a recognition found besides its model, and the port side of it: the
// probes, the logical channels that listen for their answers and the waits.
// VersionRecognition below adds the decisions and the models.
class VersionRecognitionBase {
 public:
  using Bytes = std::vector<std::uint8_t>;

  static constexpr const char* kAbortLastRecogniseFirst = "Abort last recognise first.";
  // The major version that GetMajorVersion reports after a foreign device
  // answered.
  static constexpr std::int32_t kForeignDeviceMajor = 17;

  virtual ~VersionRecognitionBase();
  VersionRecognitionBase(const VersionRecognitionBase&) = delete;
  VersionRecognitionBase& operator=(const VersionRecognitionBase&) = delete;

  // Asks a running recognition to end at its next check point, with the
  // default model. Recognise clears the request when it starts, so an abort
  // while none runs has no effect on the next one.
  void Abort() { abortRequested_ = true; }

  // The outcome of the last recognition: at most one of the six outcome
  // flags (port error to boot mode) is set, and the abort request may stay
  // set beside it; callers test IsAborted first.
  bool IsRecognising() const { return recognising_; }
  bool IsAborted() const { return abortRequested_; }
  // The port could not be opened.
  bool IsPortError() const { return portError_; }
  // Nothing answered at 9600 baud, but a device answered the 57600-baud
  // probe.
  bool IsFastProbeAnswered() const { return fastProbe_; }
  // A controller answered whose firmware is newer than supported.
  bool IsFirmwareTooNew() const { return firmwareTooNew_; }
  // A device of another make answered at address 0xAA.
  bool IsForeignDevice() const { return foreignDevice_; }
  // A controller was recognised and its model is connected.
  bool IsRecognised() const { return recognised_; }
  // Only the bootloader answered, or the firmware is one held for an update
  // (8.0, 8.1).
  bool IsBootMode() const { return bootMode_; }
  // The major version of the last version record: the controller's, 17
  // after a foreign device, 0 after the 57600-baud attempt.
  int GetMajorVersion() const { return lastVersion_.firmwareMajor; }

  // The highest supported firmware major version: the newest generation the
  // factory has a model for.
  unsigned GetMaxVersion() const { return maxVersion_; }
  bool IsVersionSupported(unsigned major) const { return maxVersion_ >= major; }

  // How the waits pass (SleepingRecognitionWaits until set).
  void SetWaits(std::unique_ptr<IRecognitionWaits> waits);
  // One pass of the recognition's wait: what a logic waiting for its
  // controller's answers before the recognition ends runs between checks.
  void ProcessPendingEvents() { waits_->ProcessPendingEvents(); }

 protected:
  // The logical channels that listen for the answers to the 9600-baud probe.
  enum class Listener { kBootloader, kImage, kForeign };
  enum class FastProbe { kAnswered, kNoAnswer, kAborted };

  // Shortest answers taken from a listener.
  static constexpr std::size_t kMinControllerAnswer = 4;
  static constexpr std::size_t kMinForeignAnswer = 20;

  // One recognition on one port, from its start to its end. It refuses to
  // start while another recognition runs, and however the recognition ends
  // (a return or an exception) it takes its channels off the port and clears
  // the recognising flag, so that a failed recognition never blocks the next
  // one.
  class Session {
   public:
    // Throws std::runtime_error(kAbortLastRecogniseFirst) while another
    // recognition runs, changing nothing. Otherwise the recognition runs: the
    // outcome flags and the abort request are cleared and the listeners are
    // created on the port.
    Session(VersionRecognitionBase& recognition, const boost::shared_ptr<TVirtualVexoCommPort>& port);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Closes the port and opens it again at 9600 baud. When it does not
    // open, the port error is set, the port is closed and the result is false.
    bool OpenAtIdentificationBaud();
    // When the port reports open: the listeners wait for their answers
    // while the probe goes out three times, and the GUI's events are run
    // until each has its answer or has timed out. False when an abort ended
    // the wait (the port is then closed).
    bool ProbeAtIdentificationBaud();
    // The answer of a listener that ended with one of at least `minimum`
    // bytes: the first answer of its kind.
    bool TakeAnswer(Listener listener, std::size_t minimum, Bytes& answer) const;
    // The listener that took the first answer of its kind.
    TAVirtualVexoCommPortSocket& Channel(Listener listener);
    // Before the port is handed over with a model: a device that heard the
    // other copies of the probe too answers them after the answer taken,
    // back to back. Each of those answers is taken whole by a listener, by
    // the length in its own header, so that no byte of them reaches the
    // model's first exchanges. Those that began while the probe's listeners
    // waited are taken already; the others begin on a line that carries
    // bytes within the pause between two copies. A device that answered once
    // (or did not hear the copies while it sent) costs no more than that
    // pause. An abort request ends this without closing the port: the outcome
    // stands, and the callers see the request.
    void TakeUpAnswersToOtherCopies();
    // The second attempt: the open port goes to 57600 baud (it is not
    // reopened) and a fourth channel listens while the fast probe goes out
    // three times. An abort requested before it sends leaves the port open;
    // one noticed while it waits closes the port.
    FastProbe ProbeAtFastBaud();

   private:
    void WriteProbe(const std::uint8_t* probe, std::size_t length);
    // Sets up the listeners of the answers to `copies` copies of the probe,
    // from listener set `firstSet` on, and starts them together. Each copy
    // has a listener of each kind: with only one, the answer to a later copy
    // would meet the listeners of the other kinds still waiting (an answer
    // that comes faster than the port's speed would carry it is complete
    // long before their answer-start deadline), none of which it fits, and
    // the port would resynchronise on it, dropping its bytes and giving up.
    // So every answer finds a listener of its kind waiting and is taken
    // whole, by the length in its header. Listeners of one kind are matched
    // in set order, so set 0 takes the first answer of each kind.
    std::vector<TVirtualVexoCommPortSocket*> StartListeners(int firstSet, int copies);
    // Listeners among `channels` that took an answer.
    static int CountAnswered(const std::vector<TVirtualVexoCommPortSocket*>& channels);
    TVirtualVexoCommPortSocket& Listening(int set, Listener listener) const;
    // Runs the GUI's events until no channel is busy; false when an abort
    // request ended the wait. The port is then closed, or with
    // `closeOnAbort` false left open with the channels released.
    bool WaitForAnswers(const std::vector<TVirtualVexoCommPortSocket*>& channels, bool closeOnAbort = true);
    // Runs the GUI's events until bytes are on the line or `ms` have passed
    // quietly; true when bytes came.
    bool LineCarriesBytesWithin(platform::Tick ms);

    VersionRecognitionBase& recognition_;
    boost::shared_ptr<TVirtualVexoCommPort> port_;
    // One set of listeners (bootloader, image, foreign) for each copy of the
    // probe, set after set.
    std::vector<std::unique_ptr<TVirtualVexoCommPortSocket>> listeners_;
    // Answers to the identification probe taken so far, whole.
    int answersTaken_ = 0;
    std::unique_ptr<TVirtualVexoCommPortSocket> fastProbeChannel_;
  };

  explicit VersionRecognitionBase(unsigned maxVersion);

  // DecodeVersion's verdict on a decoded record: true when the major version
  // is supported; sets or clears the firmware-too-new flag and clears the
  // foreign-device and fast-probe flags.
  bool JudgeVersion(const TWersjaSterownika& version);
  // DecodeVersion on an answer that is no memory-image answer.
  void ClearVersionFlags();
  // Firmware that the recognition holds for an update (major and minor).
  bool IsBootModeVersion(const TWersjaSterownika& version) const;
  // A foreign device's answer: address 0xAA, command 0x0C or 0x08.
  static bool IsForeignAnswer(const Bytes& answer);

  bool firmwareTooNew_ = false;
  bool foreignDevice_ = false;
  bool fastProbe_ = false;
  bool portError_ = false;
  bool recognised_ = false;
  bool bootMode_ = false;
  bool abortRequested_ = false;
  bool recognising_ = false;
  std::vector<TWersjaSterownika> bootModeVersions_;
  TWersjaSterownika lastVersion_;
  const unsigned maxVersion_;
  std::unique_ptr<IRecognitionWaits> waits_;
};

// The version recognition: finds out what is connected to a port and builds
// the model that fits it, through the model factory.
//
// At 9600 baud it writes one probe three times: the memory-image request to
// the controller's address followed by the same request to address 0xAA. A
// controller answers with its image, a controller that runs only its
// bootloader with its bootloader record, a device of another make at 0xAA;
// channels listen for the three kinds at once, the first answer of each kind
// deciding. When none of them gives a result the port goes to 57600 baud for
// a second probe. Every outcome but
// a refused nested call leaves a model (the default model when there is
// nothing better) and flags that the callers turn into a message, a state
// change or the end of a port search.
//
// Runs on the GUI thread and runs the GUI's events while it waits, so a
// screen command may Abort it; a nested Recognise is refused.
//
// Models are only passed on and kept, never looked into: `Model` may be a
// declared-only class here.
template <class Model>
class VersionRecognition : public VersionRecognitionBase {
 public:
  using ModelPtr = typename IModelFactory<Model>::ModelPtr;
  using ImageAnswer = typename IModelFactory<Model>::ImageAnswer;

  // The factory must outlive the recognition.
  explicit VersionRecognition(IModelFactory<Model>& factory)
      : VersionRecognitionBase(factory.GetNewestGeneration()), factory_(factory) {}

  // Recognises what is connected to `port` and returns the model kept for it
  // (never empty). Throws std::runtime_error(kAbortLastRecogniseFirst) while
  // a recognition runs, and std::invalid_argument without a port; other
  // exceptions (from the factory, the port or a GUI event) pass through,
  // after which recognition is usable again.
  ModelPtr Recognise(const boost::shared_ptr<TVirtualVexoCommPort>& port);
  // The model of the last recognition.
  ModelPtr GetModel() const { return model_; }

  // Reads the version record from a memory-image answer. True when it was
  // read and its major version is supported; false, with the firmware-too-new
  // flag set, when the firmware is newer (the record keeps what was read), or
  // with the record untouched when the answer is no memory-image answer.
  bool DecodeVersion(Bytes answer, TWersjaSterownika& version);

 private:
  ModelPtr Keep(ModelPtr model) {
    model_ = std::move(model);
    return model_;
  }
  // The recognition ends without a model of its own.
  ModelPtr Fallback() { return Keep(factory_.CreateDefaultModel()); }

  IModelFactory<Model>& factory_;
  ModelPtr model_;
};

template <class Model>
auto VersionRecognition<Model>::Recognise(const boost::shared_ptr<TVirtualVexoCommPort>& port) -> ModelPtr {
  Session session(*this, port);
  if (!session.OpenAtIdentificationBaud()) return Fallback();
  if (!session.ProbeAtIdentificationBaud()) return Fallback();

  Bytes answer;
  // A controller in its bootloader: a model that talks to the bootloader.
  if (session.TakeAnswer(Listener::kBootloader, kMinControllerAnswer, answer)) {
    if (ModelPtr model = factory_.TakeBootloaderAnswer(answer, session.Channel(Listener::kBootloader), port)) {
      session.TakeUpAnswersToOtherCopies();
      bootMode_ = true;
      return Keep(std::move(model));  // the port stays open for the update
    }
  }

  // A controller running its firmware: the model of its generation.
  if (session.TakeAnswer(Listener::kImage, kMinControllerAnswer, answer)) {
    if (!DecodeVersion(answer, lastVersion_)) {
      // The firmware is newer than supported (the image channel only takes
      // memory-image answers). The port stays open and no 57600-baud probe
      // follows.
      return Keep(factory_.CreateFirmwareTooNewModel());
    }
    ModelPtr model = factory_.CreateModel(lastVersion_, port);
    if (!model) {
      // Major version below 2: nothing this program serves.
      port->Close();
      return Fallback();
    }
    if (IsBootModeVersion(lastVersion_)) {
      factory_.EnterUpdateMode(model, answer, port);
      session.TakeUpAnswersToOtherCopies();
      bootMode_ = true;
      return Keep(std::move(model));
    }
    switch (factory_.TakeImageAnswer(model, answer, session.Channel(Listener::kImage), port)) {
      case ImageAnswer::kConnected:
        session.TakeUpAnswersToOtherCopies();
        factory_.PollLiveFrames(model);
        recognised_ = true;
        return Keep(std::move(model));
      case ImageAnswer::kNotConnected:
        return Fallback();  // the port stays open
      case ImageAnswer::kRefused:
        break;
    }
    // An image of the wrong length for its generation: not a controller of
    // ours after all; the other tests follow.
  }

  if (session.TakeAnswer(Listener::kForeign, kMinForeignAnswer, answer) && IsForeignAnswer(answer)) {
    lastVersion_.firmwareMajor = kForeignDeviceMajor;
    foreignDevice_ = true;
    port->Close();
    return Fallback();
  }

  switch (session.ProbeAtFastBaud()) {
    case FastProbe::kAborted:
      return Fallback();
    case FastProbe::kAnswered:
      lastVersion_.firmwareMajor = 0;
      fastProbe_ = true;
      return Fallback();  // the port stays open at 57600 baud
    case FastProbe::kNoAnswer:
      break;
  }
  lastVersion_.firmwareMajor = 0;
  port->Close();
  return Fallback();
}

template <class Model>
bool VersionRecognition<Model>::DecodeVersion(Bytes answer, TWersjaSterownika& version) {
  if (!factory_.ReadVersion(answer, version)) {
    ClearVersionFlags();
    return false;
  }
  return JudgeVersion(version);
}

}  // namespace vexo
