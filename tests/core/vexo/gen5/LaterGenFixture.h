#pragma once

#include <cstdint>
#include <vector>

#include "core/vexo/OfflineModelFixture.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "support/HexText.h"

namespace later_gen_test {

using Bytes = std::vector<std::uint8_t>;
using testing_support::Hex;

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
};

}  // namespace later_gen_test
