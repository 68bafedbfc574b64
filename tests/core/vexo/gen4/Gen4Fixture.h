#pragma once

#include <cstdint>
#include <vector>

#include "core/vexo/OfflineModelFixture.h"
#include "core/vexo/gen4/KontrolerVexo_v4.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "support/HexText.h"

namespace gen4_test {

using Bytes = std::vector<std::uint8_t>;
using testing_support::Hex;

// Simulated time and calendar, and an offline generation-4 model with its
// logic.
class Gen4Test : public vexo_test::OfflineModelTest<TVexo_v4> {
 protected:
  // The controller of `model` code on board `board` (model 6: type 6, the
  // one with the OBD adapter; model 3: type 3; model 8: type 5).
  void Identify(std::int32_t modelCode, std::int32_t board = 5) {
    const std::int32_t identity[12] = {modelCode, 0, board, 4};
    logic().ApplyIdentity(identity);
    Tick();
  }
  TKontrolerVexo_v4& logic() { return *model_->GetKontroler4(); }
};

}  // namespace gen4_test
