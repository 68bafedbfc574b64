/*
 * Extends a finished generation-8 model with further parameters and one more request, and
 * lengthens the injector-characteristics answer. The controller logic sends the new request after
 * recognition; its done event stores the highest injector code, decodes it and calls back into the
 * logic, which trims the type list. The characteristics answer passes through generation 8's
 * handler first and then fills the masks added here. The parameters made here live in this class's
 * own containers, apart from the private ones of the same name in the base.
 */
#include "core/vexo/gen9/Vexo_v9.h"

#include <string>

#include "core/params/BitParams.h"
#include "core/params/CustomByteParam.h"
#include "core/params/NumericParams.h"
#include "core/params/VirtVexoParamBucket.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoScalarParam.h"
#include "core/vexo/KontrolerMarkiVexo.h"
#include "core/vexo/gen2/LogicParams.h"
#include "core/vexo/gen9/KontrolerVexo_v9.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"
#include "core/vexo/protocol2/VirtualVexoTransmissionQueue_v2.h"

namespace {

using vexo::logic2::kParModelVersion;
constexpr int kBitsPerByte = 8;
constexpr double kMaxIndexMin = 0.0;
constexpr double kMaxIndexMax = 255.0;
constexpr double kMaxIndexStep = 1.0;

}  // namespace

TVexo_v9::TVexo_v9(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile)
    : TVexo_v8(std::move(port), languageFile) {
  using namespace vexo::gen9;
  GetParamAs<TAVirtualVexoScalarParam>(kParModelVersion)->SetFirstValue(kModelVersion);
  max_index_packet_.reset(new TVXTransmissionCombinedPacket_v2(GetMainQueue(), vexo::gen2::kPacketPriority, false));

  if (auto* types =
          dynamic_cast<TVXPar_template1ByteCustomParam*>(GetParamObject(vexo::gen8::kParInjectorType).get())) {
    // From here on an injector byte missing from the list reads as -1, which no real type uses.
    types->SetDefaultValue(kUnknownInjectorType);
  }
  AddListEntries(ListEntries());

  for (int j = 0; j < kCharacteristicMasks; ++j) {
    const int number = kParFirstCharacteristicMask + j;
    // For j = 1 the number is 2107 and the name covers characteristics 48 to 55.
    const int first = kFirstCharacteristic + kBitsPerByte * j;
    const std::string name =
        "Par_Wtrysk_DostepneCharakterystykiWtr_" + std::to_string(first) + "_" + std::to_string(first + 7);
    // No packet owns these masks: OnInjectorCharacteristicsAnswer puts their bits in by number.
    boost::shared_ptr<TVirtualVexoInternalParam> mask(new TVXPar_templateMultiBitParam(nullptr, kBitsPerByte));
    params_.push_back(mask);
    by_number_[number] = mask;
    GetBucket().RegisterParam(mask.get(), static_cast<unsigned>(number), name);
  }
  boost::shared_ptr<TVirtualVexoInternalParam> maxIndex(
      new TVXPar_template1ByteParam(nullptr, kMaxIndexMin, kMaxIndexMax, kMaxIndexStep));
  params_.push_back(maxIndex);
  by_number_[kParMaxInjectorIndex] = maxIndex;
  GetBucket().RegisterParam(maxIndex.get(), static_cast<unsigned>(kParMaxInjectorIndex), "Par_Wtrysk_MaxIndeksWtr");

  // The base handler accepts only an answer of exactly this length, so without the change it would
  // reject the 8-byte answer and its own masks would stay unfilled too.
  GetPacket8(vexo::gen8::Packet::kReadInjectorCharacteristics)->SetDataLength(kCharacteristicBytes);

  TVXTransmissionCombinedPacket_v2& maxIndexRead = *max_index_packet_;
  maxIndexRead.OnDone.AddEvent(this, &TVexo_v9::OnMaxInjectorIndexAnswer);
  maxIndexRead.SetDataLength(kMaxInjectorIndexBytes);
  maxIndexRead.AssignConstByte(kRequestAddress);
  maxIndexRead.AssignConstByte(kCmdReadMaxInjectorIndex);
  maxIndexRead.AssignConstByte(kReadSubByte);
  maxIndexRead.AssignEnd();
}

// The base destructor runs after this body, so generation 9's parameters and packet are gone
// before those of generation 8.
TVexo_v9::~TVexo_v9() {
  // Parameters unsubscribe from their owner packets, so they go first.
  by_number_.clear();
  while (!params_.empty()) params_.pop_back();
  max_index_packet_.reset();
}

boost::shared_ptr<TVirtualVexoInternalParam> TVexo_v9::GetParamObject(int number) const {
  const auto found = by_number_.find(number);
  return found != by_number_.end() ? found->second : TVexo_v8::GetParamObject(number);
}

void TVexo_v9::OnInjectorCharacteristicsAnswer() {
  using namespace vexo::gen9;
  // Fills the first five masks from bytes 0 to 4, after checking the length itself.
  TVexo_v8::OnInjectorCharacteristicsAnswer();
  const TVXTransmissionCombinedPacket_v2& request = *GetPacket8(vexo::gen8::Packet::kReadInjectorCharacteristics);
  const std::vector<std::uint8_t> data = request.GetAnswerData();
  // The base call does not tell whether it accepted the answer, so the length is checked again;
  // the loop below reads up to byte 7.
  if (data.size() != static_cast<std::size_t>(request.GetDataLength())) return;
  // Byte 5 + j holds characteristics 40 + 8 j to 47 + 8 j, bit k the k-th.
  const std::size_t first = static_cast<std::size_t>(vexo::gen8::kCharacteristicMasks);
  for (int j = 0; j < kCharacteristicMasks; ++j) {
    TVirtualVexoHardParameter& mask = RawParam(kParFirstCharacteristicMask + j);
    const std::uint8_t byte = data[first + static_cast<std::size_t>(j)];
    for (int bit = kBitsPerByte - 1; bit >= 0; --bit) {
      mask.PutReceivedBit(static_cast<unsigned>(bit), byte, static_cast<std::uint8_t>(1u << bit));
    }
  }
  // The base handler asked for a decode before the upper masks were filled, so it is asked for
  // again now that they are.
  if (auto* injectorType = dynamic_cast<TVirtualVexoScalarParam*>(GetParamObject(vexo::gen8::kParInjectorType).get())) {
    injectorType->RequestDecode();
  }
}

void TVexo_v9::OnMaxInjectorIndexAnswer() {
  using namespace vexo::gen9;
  const std::vector<std::uint8_t> data = max_index_packet_->GetAnswerData();
  if (data.size() != static_cast<std::size_t>(max_index_packet_->GetDataLength())) return;
  TVirtualVexoHardParameter& maxIndex = RawParam(kParMaxInjectorIndex);
  maxIndex.PutReceivedByte(0, data[0]);
  // Decoded at once because ApplyMaxInjectorIndex reads the value and not the raw byte; otherwise
  // it would trim by the previous number. An answer of 32, for example, drops types 33 and 34,
  // while 0 leaves the list whole.
  maxIndex.DecodeRaw();
  if (TKontrolerVexo_v9* logic = GetKontroler9()) logic->ApplyMaxInjectorIndex();
}

TKontrolerVexo_v9* TVexo_v9::GetKontroler9() const {
  return dynamic_cast<TKontrolerVexo_v9*>(GetKontroler());
}

TKontrolerVexo_v2* TVexo_v9::CreateKontroler() {
  return new TKontrolerVexo_v9();
}

TKontrolerMarkiVexo_v2* TVexo_v9::CreateKontrolerMarki() {
  return new TKontrolerMarkiVexo_v9();
}
