#include "core/oscilloscope/StrukturaPlikuRejestratora_v1_0.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/foundation/DialogBox.h"
#include "core/foundation/Exceptions.h"
#include "core/foundation/TranslateKey.h"
#include "core/oscilloscope/SerializacjaDanychNaPliku.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/WersjaSterownika.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/Packets.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

namespace {

namespace osc = vexo::oscilloscope;

constexpr const char* kKeyUnsupported = "581";
constexpr const char* kKeyFirmwareVersion = "1010_4";

// While a recording plays, the displays that look at these treat the
// adaptation as switched on.
constexpr int kAdaptationOnParams[] = {720, 1232};

TVXTransmissionCombinedPacket_v2* LiveFramePacket(TVexo_v2& model) {
  return model.GetPacket(vexo::gen2::Packet::kLiveFrameFast);
}

}  // namespace

TStrukturaPlikuRejestratora_v1_0::TStrukturaPlikuRejestratora_v1_0(osc::RecorderFileServices services)
    : services_(std::move(services)) {}

TStrukturaPlikuRejestratora_v1_0::~TStrukturaPlikuRejestratora_v1_0() = default;

void TStrukturaPlikuRejestratora_v1_0::Load(TSerializacjaDanych&) {
  throw 1;
}

bool TStrukturaPlikuRejestratora_v1_0::Save(std::string) {
  return false;
}

void TStrukturaPlikuRejestratora_v1_0::Reset() {
  throw 1;
}

void TStrukturaPlikuRejestratora_v1_0::ReadHeader(std::shared_ptr<TSerializacjaDanychNaPliku> file) {
  file_ = std::move(file);
  file_->Skip(osc::kRecorderSkippedBytes);
  std::vector<std::uint8_t> block(osc::kRecorderVersionBlockBytes);
  file_->ReadBuffer(block.data(), osc::kRecorderVersionBlockBytes);

  TWersjaSterownika version;
  bool accepted = services_.initializer != nullptr && services_.initializer->DecodeVersion(block, version);
  // A generation without a model (firmware 0 or 1) is refused the same way
  // as one that is too new: nothing of the recording could be decoded.
  if (accepted) model_ = services_.initializer->CreateModel(version, {});
  if (!accepted || !model_) {
    versionError_ = true;
    if (DialogBox) {
      DialogBox->AddTextArgument("%s", services_.programVersionText ? services_.programVersionText() : std::string());
      DialogBox->Show(TDialogBox::kWarning, TranslateKey(kKeyUnsupported), vexo::message_box::kOk);
    }
    return;
  }

  if (file_->GetRemaining() > 0) {
    dataStart_ = static_cast<std::uint32_t>(file_->GetPosition());
    file_->Skip(1);
    const std::uint32_t high = file_->ReadByte();
    const std::uint32_t low = file_->ReadByte();
    file_->Skip(-3);
    recordLength_ = high * 256 + low;
    // The length comes from the file: a buffer is made only for a record
    // that the file can hold whole.
    if (recordLength_ <= file_->GetRemaining()) record_.resize(recordLength_);
  }

  TKontrolerVexo_v2* logic = model_->GetKontroler();
  fileName += "  " + (logic ? logic->GetModelName() : std::string()) + " " + TranslateKey(kKeyFirmwareVersion) + " " +
              std::to_string(version.firmwareMajor) + "." + std::to_string(version.firmwareMinor);

  for (const int number : kAdaptationOnParams) {
    TAVirtualVexoScalarParam* param = nullptr;
    if (model_->GetScalarParam(number, param) && param) param->SetFirstValue(1.0);
  }
}

unsigned TStrukturaPlikuRejestratora_v1_0::GetRecordCount() {
  if (!model_ || !file_ || dataStart_ == 0) return 0;
  const std::int64_t size = file_->GetSize();
  const int length = LiveFramePacket(*model_)->GetAnswerLength();
  if (size <= dataStart_ || length <= 0) return 0;
  return static_cast<unsigned>(
      std::min<std::int64_t>((size - dataStart_) / length, std::numeric_limits<unsigned>::max()));
}

boost::shared_ptr<TVexo_v2> TStrukturaPlikuRejestratora_v1_0::GetModel() {
  return model_;
}

bool TStrukturaPlikuRejestratora_v1_0::PlaceRecord(unsigned index) {
  if (!model_ || !file_ || !file_->IsOpen()) return false;
  if (index >= GetRecordCount()) return false;
  const std::int64_t position =
      static_cast<std::int64_t>(dataStart_) + static_cast<std::int64_t>(index) * recordLength_;
  if (position > file_->GetSize() - static_cast<std::int64_t>(recordLength_)) return false;
  // Only a length the file can hold gets here.
  if (record_.size() != recordLength_) record_.resize(recordLength_);
  // Records of a long recording lie beyond what 32-bit positions reach.
  if (file_->GetPosition() != position) file_->Seek(position);
  try {
    if (!record_.empty()) file_->ReadBuffer(record_.data(), static_cast<int>(record_.size()));
  } catch (const EReadError&) {
    // The file was cut short since it was opened: the record is not there.
    return false;
  }
  // A damaged record is decoded all the same: the live frame's own decoder
  // takes what its table places, and a short record places nothing.
  LiveFramePacket(*model_)->SetAnswer(record_);
  return true;
}

bool TStrukturaPlikuRejestratora_v1_0::ReadRecord(unsigned index) {
  if (!PlaceRecord(index)) return false;
  model_->Process();
  return true;
}

bool TStrukturaPlikuRejestratora_v1_0::IsCutShort() const {
  return file_ && file_->IsCutShort();
}

bool TStrukturaPlikuRejestratora_v1_0::CopyToFile(std::string fileName) {
  return file_ && file_->SaveToFile(fileName);
}

bool TStrukturaPlikuRejestratora_v1_0::HasVersionError() {
  return versionError_;
}
