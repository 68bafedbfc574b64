#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <vector>

#include "core/vexo/WersjaSterownika.h"

class TAVirtualVexoCommPort;
class TAVirtualVexoCommPortSocket;

namespace vexo {

// The model side of the version initializer: every model of the program is
// built here, and the steps of a recognition that work on a model are taken
// here. `Model` is the generation-2 model, the base of every generation's
// model; the recognition itself (VersionRecognition) only decides which step
// comes next and never looks into a model, so it builds with the model class
// declared only.
//
// A generation becomes available by adding its model to the factory; until
// then a firmware of that generation is newer than the factory supports.
template <class Model>
class IModelFactory {
 public:
  using ModelPtr = boost::shared_ptr<Model>;
  using PortPtr = boost::shared_ptr<TAVirtualVexoCommPort>;
  using Bytes = std::vector<std::uint8_t>;

  // What became of a controller's image answer.
  enum class ImageAnswer {
    kRefused,       // the model's memory-image packet refused it; nothing done
    kConnected,     // taken, and the model is connected
    kNotConnected,  // taken, but the model is not connected (the line went away)
  };

  virtual ~IModelFactory() = default;

  // The newest controller generation the factory has a model for; a firmware
  // of a higher major version is newer than supported.
  virtual unsigned GetNewestGeneration() const = 0;

  // The model of the version's generation (its firmware major version) on
  // the port, which may be empty: set up, and given the version's identity
  // (controller model, controller type, board version, cylinder variant 8).
  // Empty, and nothing built, for a major version without a model. The minor
  // version is not used.
  virtual ModelPtr CreateModel(const TWersjaSterownika& version, const PortPtr& port) = 0;
  // The model shown while no controller is connected: the newest generation
  // without a port, set to defaults, claiming that generation's firmware N.0.
  virtual ModelPtr CreateDefaultModel() = 0;
  // The model that plays recordings back: the newest generation without a
  // port, with the identity {controller model 7, type 0, board version 0,
  // cylinder variant 8}; no defaults and no version values are set.
  virtual ModelPtr CreatePlaybackModel() = 0;

  // Reads the version record from a whole memory-image answer (four header
  // bytes, the image, the sum byte) with a throw-away generation-2 model,
  // which reads the version fields of any generation from the image's first
  // bytes. False, with the record untouched, when the header is not that of
  // a memory-image answer; a short image reads as padded with zeros. Throws
  // std::runtime_error("error! TInicjalizatorWersji") when the image decoder
  // refuses the image.
  virtual bool ReadVersion(const Bytes& answer, TWersjaSterownika& version) = 0;

  // The bootloader answered the probe: when its bootloader-information packet
  // accepts `answer`, a connected generation-2 model without a port whose
  // logic talks to the bootloader over a channel of its own on `port`, with
  // the bootloader record taken from `channel`. Empty when the packet refuses
  // the answer.
  virtual ModelPtr TakeBootloaderAnswer(const Bytes& answer, TAVirtualVexoCommPortSocket& channel,
                                        const PortPtr& port) = 0;
  // The model kept when the firmware is newer than supported: a generation-2
  // model without a port, set to defaults and disconnected.
  virtual ModelPtr CreateFirmwareTooNewModel() = 0;
  // The firmware is held for an update: connects `model`, hands its logic
  // the port in update mode with the bootloader link, and decodes the image
  // carried by `answer` (zero-padded to the model's image length).
  virtual void EnterUpdateMode(const ModelPtr& model, const Bytes& answer, const PortPtr& port) = 0;
  // The controller answered with its image: when the model's memory-image
  // packet accepts `answer` (the generation's image length and a correct
  // sum), connects the model, sets its logic up on the port and decodes the
  // image taken from `channel`; then whether the model is connected.
  virtual ImageAnswer TakeImageAnswer(const ModelPtr& model, const Bytes& answer, TAVirtualVexoCommPortSocket& channel,
                                      const PortPtr& port) = 0;
  // The first live frames of a recognised, connected controller.
  virtual void PollLiveFrames(const ModelPtr& model) = 0;
};

}  // namespace vexo
