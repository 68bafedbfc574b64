#pragma once

#include <span>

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

 protected:
  // When the injector type was set locally and `presets` has a row for it,
  // sets 111, 116, 119 and 226 from that row, in that order (each queues its
  // own write).
  void ApplyInjectorPresets(std::span<const vexo::logic2::InjectorPreset> presets);
};
