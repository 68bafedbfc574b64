// Controller answers reach the generation-9 model and its logic: the two
// answers generation 9 decodes itself (the 8-byte answer of command 118 with
// three more masks of built-in injector characteristics, and the highest
// injector-type code the firmware supports, command 125, which trims the
// injector-type list), and the memory image and live frame it places as
// generation 8 does. Whatever bytes arrive, a read answer is taken whole or
// not at all, the highest code leaves exactly the entries up to it (all of
// them for 0) with one text each, and the decode pass gives finite values.
// Input: one selector byte, then the answer (for the two read requests a
// whole answer frame, as the queue hands it over).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/TimerScheduler.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/CustomByteParam.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/vexo/gen9/Tables.h"
#include "core/vexo/gen9/Vexo_v9.h"
#include "core/vexo/protocol2/VXTransmissionCombinedPacket_v2.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

constexpr int kInjectorType = 112;
constexpr int kFirstMask = 2101;
constexpr int kLastMask = 2108;
constexpr std::size_t kImageBytes = 1567;

// The model's time counters need timers; none of them fires here.
class StillTimer final : public vexo::ITimer {
 public:
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool GetEnabled() const override { return enabled_; }
  void SetInterval(std::uint32_t interval_ms) override { interval_ms_ = interval_ms; }
  std::uint32_t GetInterval() const override { return interval_ms_; }

 private:
  bool enabled_ = false;
  std::uint32_t interval_ms_ = 0;
};

class StillTimers final : public vexo::ITimerScheduler {
 public:
  std::unique_ptr<vexo::ITimer> CreateTimer(const TNotifyEvent& /*on_timer*/) override {
    return std::make_unique<StillTimer>();
  }
};

// A model with its logic (which trims the list); no port, so nothing is
// sent.
std::unique_ptr<TVexo_v9> NewModel() {
  static StillTimers timers;
  vexo::SetTimerScheduler(&timers);
  auto model = std::make_unique<TVexo_v9>(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
  model->Initialize(nullptr);
  return model;
}

// One model for every input, as answers pile up on a connection.
TVexo_v9& Model() {
  static const std::unique_ptr<TVexo_v9> model = NewModel();
  return *model;
}

// A whole answer of the highest code trims the list for the model's life,
// so each code is read into a model of its own, made at its first reading
// (reading the same code again changes nothing). The shared model's list
// stays whole.
TVexo_v9& ModelReading(std::uint8_t highest) {
  static std::map<std::uint8_t, std::unique_ptr<TVexo_v9>> models;
  std::unique_ptr<TVexo_v9>& model = models[highest];
  if (!model) model = NewModel();
  return *model;
}

// The injector-type codes of generation 9: generation 8's list and 31 to 34.
constexpr std::uint8_t kAllCodes[] = {0,  1,  3,  6,  7,  8,  9,  11, 12, 13, 15, 16, 17, 18, 19,
                                      20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};

TVXPar_template1ByteCustomParam& InjectorTypes(TVexo_v9& model) {
  auto* types = dynamic_cast<TVXPar_template1ByteCustomParam*>(model.GetParamObject(kInjectorType).get());
  Check(types != nullptr);
  return *types;
}

std::vector<std::uint8_t> Codes(TVexo_v9& model) {
  std::vector<std::uint8_t> codes;
  std::vector<double> values;
  InjectorTypes(model).GetCodeTable(codes, values);
  Check(codes.size() == values.size());
  return codes;
}

// The raw bits of the characteristic masks.
std::vector<std::uint8_t> Masks(TVexo_v9& model) {
  std::vector<std::uint8_t> bits;
  for (int number = kFirstMask; number <= kLastMask; ++number) {
    TVirtualVexoHardParameter& raw = model.RawParam(number);
    for (int i = 0; i < raw.GetBitCount(); ++i) bits.push_back(raw.GetBitToSend(static_cast<unsigned>(i)));
  }
  return bits;
}

// The answer of a read request; one of another length than the request's
// changes nothing it reads.
void TakeReadAnswer(TVXTransmissionCombinedPacket_v2& packet, const std::vector<std::uint8_t>& answer,
                    const std::vector<std::uint8_t>& before, const std::function<std::vector<std::uint8_t>()>& read) {
  packet.BuildRequest();
  packet.SetAnswer(answer);
  const std::size_t data = answer.size() > 5 ? answer.size() - 5 : 0;
  if (data != static_cast<std::size_t>(packet.GetDataLength())) Check(read() == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<std::uint8_t> answer(data + 1, data + size);
  const std::size_t selector = data[0] % 4;
  // The frame's head, the one code, the sum.
  constexpr std::size_t kWholeAnswer = 5 + vexo::gen9::kMaxInjectorIndexBytes;
  const bool whole_highest = selector == 3 && answer.size() == kWholeAnswer;
  const std::uint8_t highest_read = whole_highest ? answer[4] : 0;
  TVexo_v9& model = whole_highest ? ModelReading(highest_read) : Model();
  switch (selector) {
    case 0:
      Check(model.DecodeMemoryImage(answer) == (answer.size() >= kImageBytes));
      break;
    case 1:
      model.DecodeLiveFrame(answer);
      break;
    case 2:
      TakeReadAnswer(*model.GetPacket8(vexo::gen8::Packet::kReadInjectorCharacteristics), answer, Masks(model),
                     [&model] { return Masks(model); });
      break;
    default: {
      TVirtualVexoHardParameter& highest = model.RawParam(vexo::gen9::kParMaxInjectorIndex);
      const auto read = [&highest] { return std::vector<std::uint8_t>{highest.GetByteToSend(0)}; };
      TakeReadAnswer(*model.GetMaxInjectorIndexPacket(), answer, read(), read);
      break;
    }
  }
  model.Process();

  // The entries up to the highest code read, all of them for 0 or before
  // one is read; one text per entry.
  const std::vector<std::uint8_t> codes = Codes(model);
  std::vector<std::uint8_t> kept;
  for (const std::uint8_t code : kAllCodes) {
    if (highest_read == 0 || code <= highest_read) kept.push_back(code);
  }
  Check(codes == kept);
  std::vector<double> values;
  std::vector<std::string> texts;
  dynamic_cast<TVirtualVexoParamWithString&>(InjectorTypes(model)).GetValueTexts(values, texts);
  Check(texts.size() == codes.size());

  for (int number = 1; number < 2400; ++number) {
    TAVirtualVexoScalarParam* scalar = nullptr;
    if (!model.GetScalarParam(number, scalar)) continue;
    for (unsigned i = 0; i < scalar->GetValueCount(); ++i) Check(std::isfinite(scalar->GetValue(i)));
  }
  return 0;
}
