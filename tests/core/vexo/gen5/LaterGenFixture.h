#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/vexo/OfflineModelFixture.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "support/HexText.h"

namespace later_gen_test {

using Bytes = std::vector<std::uint8_t>;

// A protocol-2 answer frame: F0, total length high and low byte, the
// command, the data, the 8-bit sum. Sized once and filled in place.
inline Bytes AnswerFrame(std::uint8_t command, const Bytes& data) {
  const std::size_t total = data.size() + 5;
  Bytes frame(total);
  frame[0] = 0xF0;
  frame[1] = static_cast<std::uint8_t>(total >> 8);
  frame[2] = static_cast<std::uint8_t>(total & 0xFF);
  frame[3] = command;
  std::copy(data.begin(), data.end(), frame.begin() + 4);
  unsigned sum = 0;
  for (std::size_t i = 0; i + 1 < total; ++i) sum += frame[i];
  frame[total - 1] = static_cast<std::uint8_t>(sum & 0xFF);
  return frame;
}
using testing_support::Hex;

// An injector type and the timings picking it presets: 111, 116, 119 and
// 226.
struct InjectorPresetCase {
  double type;
  double open_close, limitation_start, limitation_fill, heater;
};

// Simulated time and calendar, and an offline model of a later generation
// with its logic.
template <class Model>
class LaterGenTest : public vexo_test::OfflineModelTest<Model> {
 protected:
  // Whether the model's table offers the parameter (an inactive one is not
  // found by number).
  bool Offered(int number) {
    TAVirtualVexoScalarParam* param = nullptr;
    return this->model_->GetScalarParam(number, param);
  }
  // The controller of `model` code on board `board` with firmware
  // `major`.`minor` (model 6: type 6, the one with the OBD adapter; model 3:
  // type 3; model 5: type 4; model 8: type 5).
  void Identify(std::int32_t modelCode, std::int32_t board, int major, int minor) {
    this->Receive(41, static_cast<std::uint8_t>(major));
    this->Receive(42, static_cast<std::uint8_t>(minor));
    const std::int32_t identity[12] = {modelCode, 0, board, 4};
    this->model_->GetKontroler()->ApplyIdentity(identity);
    this->Tick();
  }
  // A preset lands on the parameter's nearest step.
  void ExpectPreset(int number, double value, const std::string& label) {
    const double step = dynamic_cast<TVirtualVexoScalarParam&>(this->Scalar(number)).GetResolution();
    EXPECT_NEAR(this->Value(number), value, step / 2 + 1e-9) << label << " " << number;
  }
  // Picks each injector type locally and checks the timings it presets.
  void ExpectInjectorPresets(std::span<const InjectorPresetCase> cases) {
    for (const InjectorPresetCase& c : cases) {
      this->Scalar(112).SetFirstValue(c.type);
      const std::string label = "type " + std::to_string(c.type);
      ExpectPreset(111, c.open_close, label);
      ExpectPreset(116, c.limitation_start, label);
      ExpectPreset(119, c.limitation_fill, label);
      ExpectPreset(226, c.heater, label);
      this->Settle();
      this->Tick();
    }
  }
};

}  // namespace later_gen_test
