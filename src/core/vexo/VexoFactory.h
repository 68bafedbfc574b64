#pragma once

#include <memory>

#include "core/vexo/InicjalizatorWersji.h"

namespace vexo {

// The program's model factory: the models of the controller generations
// this build serves, one row per generation in VexoFactory.cpp (a
// generation's model is added there when it is built). Every model receives
// the initializer as its owner and the initializer's language file.
//
// The default and the playback models are models of the newest generation
// present; a recognition decodes versions with a throw-away generation-2
// model, which reads the version fields of any generation's image.
class VexoFactory final : public TInicjalizatorWersji::TModelFactory {
 public:
  explicit VexoFactory(TInicjalizatorWersji& owner) : owner_(owner) {}

  unsigned GetNewestGeneration() const override;
  ModelPtr CreateModel(const TWersjaSterownika& version, const PortPtr& port) override;
  ModelPtr CreateDefaultModel() override;
  ModelPtr CreatePlaybackModel() override;
  bool ReadVersion(const Bytes& answer, TWersjaSterownika& version) override;
  ModelPtr TakeBootloaderAnswer(const Bytes& answer, TAVirtualVexoCommPortSocket& channel,
                                const PortPtr& port) override;
  ModelPtr CreateFirmwareTooNewModel() override;
  void EnterUpdateMode(const ModelPtr& model, const Bytes& answer, const PortPtr& port) override;
  ImageAnswer TakeImageAnswer(const ModelPtr& model, const Bytes& answer, TAVirtualVexoCommPortSocket& channel,
                              const PortPtr& port) override;
  void PollLiveFrames(const ModelPtr& model) override;

 private:
  // A model of the generation on the port, set up with this owner.
  ModelPtr Build(int generation, const PortPtr& port);

  TInicjalizatorWersji& owner_;
};

// The factory maker of the program's initializer.
std::unique_ptr<TInicjalizatorWersji::TModelFactory> MakeVexoFactory(TInicjalizatorWersji& owner);

}  // namespace vexo
