#pragma once

// A model and a model factory that stand in for the generation models in
// tests of the recognition: the factory keeps the recognition's contract (the
// same acceptance checks on the answers, the same model shapes) and records
// what it was asked to do.

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/link/AVirtualVexoCommPort.h"
#include "core/vexo/ModelFactory.h"
#include "core/vexo/WersjaSterownika.h"
#include "emulator/Protocol2Frame.h"
#include "emulator/Vexo2Layout.h"

namespace recognition_test {

using Bytes = std::vector<std::uint8_t>;

struct FakeModel {
  // What the factory built it as.
  enum class Kind { kDefault, kPlayback, kFirmwareTooNew, kBootloader, kGeneration };

  FakeModel(Kind kind, int generation, boost::shared_ptr<TAVirtualVexoCommPort> port)
      : kind(kind), generation(generation), port(std::move(port)) {}

  // As the framework base: with a port the port's open state; without one
  // the model never connects.
  bool IsConnected() { return port ? connectedMark && port->IsOpen() : false; }

  Kind kind;
  int generation;
  // Empty for a model without a port.
  boost::shared_ptr<TAVirtualVexoCommPort> port;
  bool connectedMark = false;
  bool defaults = false;
  // What the model's controller logic was handed.
  boost::shared_ptr<TAVirtualVexoCommPort> logicPort;
  bool bootloaderLink = false;
  bool updateMode = false;
  bool livePolled = false;
  // What the model decoded: the image data, or the bootloader record.
  Bytes decoded;
  TWersjaSterownika identity;
  int claimedMajor = -1;
};

class FakeModelFactory final : public vexo::IModelFactory<FakeModel> {
 public:
  static constexpr std::size_t kBootloaderAnswerBytes = 20;

  explicit FakeModelFactory(unsigned newestGeneration = 9) : newest_(newestGeneration) {}

  // Runs before every operation with its name; a test throws from here.
  std::function<void(const std::string& operation)> beforeOperation;
  std::vector<std::string> calls;
  // The image is taken but the model does not connect (as when the adapter
  // goes away just then).
  bool imageLeavesModelDisconnected = false;

  unsigned GetNewestGeneration() const override { return newest_; }

  ModelPtr CreateModel(const TWersjaSterownika& version, const PortPtr& port) override {
    Enter("CreateModel");
    if (version.firmwareMajor < 2 || version.firmwareMajor > static_cast<int>(newest_)) return {};
    ModelPtr model(new FakeModel(FakeModel::Kind::kGeneration, version.firmwareMajor, port));
    model->identity = version;
    return model;
  }

  ModelPtr CreateDefaultModel() override {
    Enter("CreateDefaultModel");
    ModelPtr model(new FakeModel(FakeModel::Kind::kDefault, static_cast<int>(newest_), {}));
    model->defaults = true;
    model->claimedMajor = static_cast<int>(newest_);
    return model;
  }

  ModelPtr CreatePlaybackModel() override {
    Enter("CreatePlaybackModel");
    ModelPtr model(new FakeModel(FakeModel::Kind::kPlayback, static_cast<int>(newest_), {}));
    model->identity = {0, 0, 7, 0, 0};
    return model;
  }

  bool ReadVersion(const Bytes& answer, TWersjaSterownika& version) override {
    Enter("ReadVersion");
    if (answer.size() <= 3 || answer[0] != 0xF0 || answer[3] != 0x0C) return false;
    Bytes image(emulator::vexo2::kImageBytes, 0);
    std::copy_n(answer.begin() + 4, std::min(answer.size() - 4, image.size()), image.begin());
    version.firmwareMajor = image[emulator::vexo2::kFirmwareMajorOffset];
    version.firmwareMinor = image[emulator::vexo2::kFirmwareMinorOffset];
    version.controllerModel = image[emulator::vexo2::kFirmwareModelOffset];
    version.controllerType = image[emulator::vexo2::kFirmwareTypeOffset];
    version.boardVersion = image[emulator::vexo2::kFirmwareBoardOffset];
    return true;
  }

  ModelPtr TakeBootloaderAnswer(const Bytes& answer, TAVirtualVexoCommPortSocket& channel,
                                const PortPtr& port) override {
    Enter("TakeBootloaderAnswer");
    if (answer.size() != kBootloaderAnswerBytes || !emulator::protocol2::IsWellFormedAnswer(answer)) return {};
    ModelPtr model(new FakeModel(FakeModel::Kind::kBootloader, 2, {}));
    model->defaults = true;
    model->bootloaderLink = true;
    model->logicPort = port;
    const Bytes taken = channel.GetAnswer();
    model->decoded.assign(taken.begin() + 4, taken.end() - 1);
    return model;
  }

  ModelPtr CreateFirmwareTooNewModel() override {
    Enter("CreateFirmwareTooNewModel");
    ModelPtr model(new FakeModel(FakeModel::Kind::kFirmwareTooNew, 2, {}));
    model->defaults = true;
    return model;
  }

  void EnterUpdateMode(const ModelPtr& model, const Bytes& answer, const PortPtr& port) override {
    Enter("EnterUpdateMode");
    model->connectedMark = true;
    model->defaults = true;
    model->bootloaderLink = true;
    model->logicPort = port;
    model->updateMode = true;
    model->decoded.assign(emulator::vexo2::ImageBytes(model->generation), 0);
    std::copy_n(answer.begin() + 4, std::min(answer.size() - 4, model->decoded.size()), model->decoded.begin());
  }

  ImageAnswer TakeImageAnswer(const ModelPtr& model, const Bytes& answer, TAVirtualVexoCommPortSocket& channel,
                              const PortPtr& port) override {
    Enter("TakeImageAnswer");
    if (answer.size() != emulator::vexo2::ImageBytes(model->generation) + 5 ||
        !emulator::protocol2::IsWellFormedAnswer(answer)) {
      return ImageAnswer::kRefused;
    }
    model->connectedMark = !imageLeavesModelDisconnected;
    model->defaults = true;
    model->logicPort = port;
    const Bytes taken = channel.GetAnswer();
    model->decoded.assign(taken.begin() + 4, taken.end() - 1);
    return model->IsConnected() ? ImageAnswer::kConnected : ImageAnswer::kNotConnected;
  }

  void PollLiveFrames(const ModelPtr& model) override {
    Enter("PollLiveFrames");
    model->livePolled = true;
  }

 private:
  void Enter(const std::string& operation) {
    calls.push_back(operation);
    if (beforeOperation) beforeOperation(operation);
  }

  const unsigned newest_;
};

}  // namespace recognition_test
