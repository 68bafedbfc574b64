#pragma once

#include "core/vexo/gen2/KontrolerVexo_v2.h"
#include "core/vexo/gen2/LogicTables.h"

// The controller logic of a generation-3 controller: the generation-2 logic
// plus the timing presets of the two injector types generation 3 adds.
class TKontrolerVexo_v3 : public TKontrolerVexo_v2 {
 public:
  TKontrolerVexo_v3() = default;
  ~TKontrolerVexo_v3() override;

  // The generation-2 presets, then those of injector types 12 and 13.
  void OnInjectorTypeChanged() override;
};
