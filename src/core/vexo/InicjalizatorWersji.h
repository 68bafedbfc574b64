#pragma once

// Version initializer: probes a port and builds the model of the controller found.

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/vexo/ModelFactory.h"
#include "core/vexo/RecognitionWaits.h"
#include "core/vexo/VersionRecognition.h"
#include "core/vexo/WersjaSterownika.h"

class TAVirtualVexoCommPort;
class TVexo_v2;
class TVirtualVexoCommPort;

// The version initializer: recognises what is connected to a port and is the
// one place where models are built. The application controller owns one for
// the whole run; its identify state and the port search call Recognise, and
// turn the flags into a message, a state change or the end of a search:
//
//   IsAborted            no message (the installer ended it)
//   IsPortError          the port did not open
//   IsFastProbeAnswered  no controller at 9600 baud, a device at 57600 baud
//   IsFirmwareTooNew     firmware newer than supported (GetMajorVersion)
//   IsForeignDevice      a device of another make answered
//   IsRecognised         a controller runs on the returned model
//   IsBootMode           only the bootloader answered, or the firmware is
//                        held for an update (8.0, 8.1)
//   none of them         nothing this program serves answered
//
// Every model is held through its generation-2 base, TVexo_v2, and receives
// this initializer as its owner and the language file set here.
//
// Recognise waits on the GUI thread by running the GUI's pending events
// through SetWaits (the application installs Qt's event loop there), so a
// screen command can Abort it while it waits; a Recognise from inside those
// events is refused with "Abort last recognise first.".
class TInicjalizatorWersji {
 public:
  using TModel = boost::shared_ptr<TVexo_v2>;
  using TModelFactory = vexo::IModelFactory<TVexo_v2>;
  // Makes the model factory for an initializer, which the factory hands to
  // every model it builds as its owner.
  using TFactoryMaker = std::function<std::unique_ptr<TModelFactory>(TInicjalizatorWersji& owner)>;

  // With the program's model factory (the models of every generation built
  // so far).
  TInicjalizatorWersji();
  explicit TInicjalizatorWersji(const TFactoryMaker& makeFactory);
  virtual ~TInicjalizatorWersji();
  TInicjalizatorWersji(const TInicjalizatorWersji&) = delete;
  TInicjalizatorWersji& operator=(const TInicjalizatorWersji&) = delete;

  // Recognises what is connected to the port and returns the model kept for
  // it, never empty. Throws std::runtime_error("Abort last recognise first.")
  // while a recognition runs; exceptions of the factory, the port or a GUI
  // event pass through, and recognition stays usable.
  TModel Recognise(boost::shared_ptr<TVirtualVexoCommPort> port);
  // Ends a running recognition at its next check point, with the default
  // model; has no effect on a recognition started later.
  void Abort();
  // The model of the last recognition.
  TModel GetModel() const;

  bool IsRecognising() const;
  bool IsAborted() const;
  bool IsPortError() const;
  bool IsFastProbeAnswered() const;
  bool IsFirmwareTooNew() const;
  bool IsForeignDevice() const;
  bool IsRecognised() const;
  bool IsBootMode() const;
  // The major version of the last version record: the controller's, 17
  // after a foreign device, 0 after the 57600-baud attempt.
  int GetMajorVersion() const;

  // How the recognition waits (real sleeps until set).
  void SetWaits(std::unique_ptr<vexo::IRecognitionWaits> waits);
  // One pass of the recognition's wait.
  void ProcessPendingEvents();

  // The language file every model built from now on receives.
  void SetLanguageFile(std::string name);
  const std::string& GetLanguageFile() const;

  // The highest supported firmware major version: the newest generation
  // there is a model for (9 with every generation built).
  unsigned GetMaxVersion() const;
  bool IsVersionSupported(unsigned major) const;

  // The model of the version's generation on the port (which may be empty),
  // with the version's identity; empty for a major version without a model.
  TModel CreateModel(TWersjaSterownika version, boost::shared_ptr<TAVirtualVexoCommPort> port);
  // The model shown while no controller is connected.
  TModel CreateDefaultModel();
  // The model that plays oscilloscope recordings back.
  TModel CreatePlaybackModel();
  // Reads the version record from a whole memory-image answer. True when it
  // was read and its major version is supported. False with the
  // firmware-too-new flag set when the firmware is newer (the record keeps
  // what was read), or with the record untouched when the answer is no
  // memory-image answer. Throws std::runtime_error("error! TInicjalizatorWersji")
  // when the image cannot be decoded.
  bool DecodeVersion(std::vector<std::uint8_t> answer, TWersjaSterownika& version);

 private:
  std::string languageFile_;
  std::unique_ptr<TModelFactory> factory_;
  vexo::VersionRecognition<TVexo_v2> recognition_;
};
