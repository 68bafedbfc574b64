#pragma once

#include <algorithm>

#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/VexoFactory.h"

namespace app_test {

// The program's model factory, serving firmware 8 too: while generation 8
// has no model of its own, a firmware 8 controller gets the model of the
// newest generation built. So a recognition can meet a firmware that is held
// for an update (8.0 and 8.1) and the program's handling of it can be tried.
// Once generation 8 is built, everything goes to the program's factory.
class Firmware8Factory final : public TInicjalizatorWersji::TModelFactory {
 public:
  static constexpr unsigned kGeneration = 8;

  explicit Firmware8Factory(TInicjalizatorWersji& owner) : program_(owner) {}

  unsigned GetNewestGeneration() const override { return std::max(kGeneration, program_.GetNewestGeneration()); }
  ModelPtr CreateModel(const TWersjaSterownika& version, const PortPtr& port) override {
    TWersjaSterownika served = version;
    if (static_cast<unsigned>(version.firmwareMajor) == kGeneration && program_.GetNewestGeneration() < kGeneration) {
      served.firmwareMajor = static_cast<std::int32_t>(program_.GetNewestGeneration());
    }
    return program_.CreateModel(served, port);
  }
  ModelPtr CreateDefaultModel() override { return program_.CreateDefaultModel(); }
  ModelPtr CreatePlaybackModel() override { return program_.CreatePlaybackModel(); }
  bool ReadVersion(const Bytes& answer, TWersjaSterownika& version) override {
    return program_.ReadVersion(answer, version);
  }
  ModelPtr TakeBootloaderAnswer(const Bytes& answer, TAVirtualVexoCommPortSocket& channel,
                                const PortPtr& port) override {
    return program_.TakeBootloaderAnswer(answer, channel, port);
  }
  ModelPtr CreateFirmwareTooNewModel() override { return program_.CreateFirmwareTooNewModel(); }
  void EnterUpdateMode(const ModelPtr& model, const Bytes& answer, const PortPtr& port) override {
    program_.EnterUpdateMode(model, answer, port);
  }
  ImageAnswer TakeImageAnswer(const ModelPtr& model, const Bytes& answer, TAVirtualVexoCommPortSocket& channel,
                              const PortPtr& port) override {
    return program_.TakeImageAnswer(model, answer, channel, port);
  }
  void PollLiveFrames(const ModelPtr& model) override { program_.PollLiveFrames(model); }

  // The maker for an initializer.
  static std::unique_ptr<TInicjalizatorWersji::TModelFactory> Make(TInicjalizatorWersji& owner) {
    return std::make_unique<Firmware8Factory>(owner);
  }

 private:
  vexo::VexoFactory program_;
};

}  // namespace app_test
