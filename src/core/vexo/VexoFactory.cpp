#include "core/vexo/VexoFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoInternalParam.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen3/Vexo_v3.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/gen5/Vexo_v5.h"
#include "core/vexo/gen6/Vexo_v6.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/gen9/Vexo_v9.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

namespace vexo {

namespace {

using ModelPtr = TInicjalizatorWersji::TModel;
using PortPtr = boost::shared_ptr<TAVirtualVexoCommPort>;
using Bytes = std::vector<std::uint8_t>;

// The generations with a model, oldest first: the firmware major version and
// the model class that serves it. Each generation's model is added here.
struct Generation {
  int major;
  TVexo_v2* (*construct)(const PortPtr& port, const std::string& languageFile);
};

template <class Model>
TVexo_v2* Construct(const PortPtr& port, const std::string& languageFile) {
  return new Model(port, languageFile);
}

constexpr Generation kGenerations[] = {
    {2, &Construct<TVexo_v2>}, {3, &Construct<TVexo_v3>}, {4, &Construct<TVexo_v4>}, {5, &Construct<TVexo_v5>},
    {6, &Construct<TVexo_v6>}, {7, &Construct<TVexo_v7>}, {8, &Construct<TVexo_v8>}, {9, &Construct<TVexo_v9>},
};

// Identity records carry controller model, controller type, board version
// and cylinder variant; the rest stays 0.
constexpr std::size_t kIdentityValues = 12;
constexpr std::int32_t kCylinderVariant = 8;
constexpr std::int32_t kPlaybackControllerModel = 7;

// The parameters of the version record, in the record's order: firmware
// major and minor version, controller model, controller type, board version.
constexpr int kVersionParams[] = {41, 42, 30, 31, 32};
constexpr int kFirmwareMajorParam = 41;
constexpr int kFirmwareMinorParam = 42;

constexpr std::size_t kAnswerHeadBytes = 4;
constexpr const char* kImageNotDecoded = "error! TInicjalizatorWersji";

const Generation* FindGeneration(int major) {
  for (const Generation& generation : kGenerations) {
    if (generation.major == major) return &generation;
  }
  return nullptr;
}

TKontrolerVexo_v2& Logic(TVexo_v2& model) {
  // Initialize creates the logic; a model without one was never set up.
  TKontrolerVexo_v2* logic = model.GetKontroler();
  if (logic == nullptr) throw std::logic_error("TInicjalizatorWersji - model without controller logic");
  return *logic;
}

void ApplyIdentity(TVexo_v2& model, std::int32_t controllerModel, std::int32_t controllerType,
                   std::int32_t boardVersion) {
  const std::int32_t identity[kIdentityValues] = {controllerModel, controllerType, boardVersion, kCylinderVariant};
  Logic(model).ApplyIdentity(identity);
}

TVXTransmissionCombinedPacket_v2& Packet(TVexo_v2& model, gen2::Packet which) {
  return *model.GetPacket(which);
}

// The image an answer carries, from answer byte 4 on, cut or padded with
// zeros to the length of the model's memory image.
Bytes ImageOf(TVexo_v2& model, const Bytes& answer) {
  Bytes image(static_cast<std::size_t>(Packet(model, gen2::Packet::kMemoryImage).GetDataLength()), 0);
  if (answer.size() > kAnswerHeadBytes) {
    std::copy_n(answer.begin() + kAnswerHeadBytes, std::min(answer.size() - kAnswerHeadBytes, image.size()),
                image.begin());
  }
  return image;
}

TAVirtualVexoScalarParam& Scalar(TVexo_v2& model, int number) {
  TAVirtualVexoScalarParam* scalar = nullptr;
  if (!model.GetScalarParam(number, scalar) || scalar == nullptr) {
    throw std::logic_error("TInicjalizatorWersji - model without parameter " + std::to_string(number));
  }
  return *scalar;
}

}  // namespace

unsigned VexoFactory::GetNewestGeneration() const {
  return static_cast<unsigned>(std::rbegin(kGenerations)->major);
}

VexoFactory::ModelPtr VexoFactory::Build(int generation, const PortPtr& port) {
  const Generation* found = FindGeneration(generation);
  if (found == nullptr)
    throw std::logic_error("TInicjalizatorWersji - no model of generation " + std::to_string(generation));
  ModelPtr model(found->construct(port, owner_.GetLanguageFile()));
  model->Initialize(&owner_);
  return model;
}

VexoFactory::ModelPtr VexoFactory::CreateModel(const TWersjaSterownika& version, const PortPtr& port) {
  if (FindGeneration(version.firmwareMajor) == nullptr) return {};
  ModelPtr model = Build(version.firmwareMajor, port);
  ApplyIdentity(*model, version.controllerModel, version.controllerType, version.boardVersion);
  return model;
}

VexoFactory::ModelPtr VexoFactory::CreateDefaultModel() {
  const int newest = static_cast<int>(GetNewestGeneration());
  ModelPtr model = Build(newest, {});
  Logic(*model).SetDefaults();
  // It claims the newest firmware it can serve.
  Scalar(*model, kFirmwareMajorParam).SetFirstValue(newest);
  Scalar(*model, kFirmwareMinorParam).SetFirstValue(0.0);
  return model;
}

VexoFactory::ModelPtr VexoFactory::CreatePlaybackModel() {
  ModelPtr model = Build(static_cast<int>(GetNewestGeneration()), {});
  ApplyIdentity(*model, kPlaybackControllerModel, 0, 0);
  return model;
}

bool VexoFactory::ReadVersion(const Bytes& answer, TWersjaSterownika& version) {
  // The generation-2 decoder reads the first bytes of any generation's image
  // the same way, so one throw-away generation-2 model serves all.
  const ModelPtr model = Build(2, {});
  if (!Packet(*model, gen2::Packet::kMemoryImage).CheckAnswerHeader(answer)) return false;
  if (!model->DecodeMemoryImage(ImageOf(*model, answer))) throw std::runtime_error(kImageNotDecoded);

  std::int32_t values[std::size(kVersionParams)];
  for (std::size_t i = 0; i < std::size(kVersionParams); ++i) {
    model->GetParamObject(kVersionParams[i])->DecodeRaw();
    values[i] = static_cast<std::int32_t>(std::trunc(Scalar(*model, kVersionParams[i]).GetFirstValue()));
  }
  version = TWersjaSterownika{values[0], values[1], values[2], values[3], values[4]};
  return true;
}

VexoFactory::ModelPtr VexoFactory::TakeBootloaderAnswer(const Bytes& answer, TAVirtualVexoCommPortSocket& channel,
                                                        const PortPtr& port) {
  ModelPtr model = Build(2, {});
  TVXTransmissionCombinedPacket_v2& info = Packet(*model, gen2::Packet::kBootloaderInfo);
  if (!info.CheckAnswer(answer)) return {};
  model->Connect();
  TKontrolerVexo_v2& logic = Logic(*model);
  logic.SetDefaults();
  logic.SetBootloaderLink(true);
  logic.SetCommPort(port);
  // Done: the model places the bootloader record.
  info.TakeAnswer(&channel);
  return model;
}

VexoFactory::ModelPtr VexoFactory::CreateFirmwareTooNewModel() {
  ModelPtr model = Build(2, {});
  Logic(*model).SetDefaults();
  model->Disconnect();
  return model;
}

void VexoFactory::EnterUpdateMode(const ModelPtr& model, const Bytes& answer, const PortPtr& port) {
  model->Connect();
  TKontrolerVexo_v2& logic = Logic(*model);
  logic.SetDefaults();
  logic.SetBootloaderLink(true);
  logic.SetCommPort(port);
  logic.SetUpdateMode();
  model->DecodeMemoryImage(ImageOf(*model, answer));
}

VexoFactory::ImageAnswer VexoFactory::TakeImageAnswer(const ModelPtr& model, const Bytes& answer,
                                                      TAVirtualVexoCommPortSocket& channel, const PortPtr& port) {
  TVXTransmissionCombinedPacket_v2& image = Packet(*model, gen2::Packet::kMemoryImage);
  if (!image.CheckAnswer(answer)) return ImageAnswer::kRefused;
  model->Connect();
  TKontrolerVexo_v2& logic = Logic(*model);
  logic.SetDefaults();
  logic.SetCommPort(port);
  // Done: the model decodes the image.
  image.TakeAnswer(&channel);
  return model->IsConnected() ? ImageAnswer::kConnected : ImageAnswer::kNotConnected;
}

void VexoFactory::PollLiveFrames(const ModelPtr& model) {
  // The recognised model is on its port: its logic's after-recognition step
  // runs before the outcome is reported and the live frames start. A logic
  // that waits there for answers waits as the recognition does.
  model->SetWaitStep([this] { owner_.ProcessPendingEvents(); });
  Logic(*model).OnRecognised();
  model->SetWaitStep(nullptr);
  model->PollLiveFrames();
}

std::unique_ptr<TInicjalizatorWersji::TModelFactory> MakeVexoFactory(TInicjalizatorWersji& owner) {
  return std::make_unique<VexoFactory>(owner);
}

}  // namespace vexo
