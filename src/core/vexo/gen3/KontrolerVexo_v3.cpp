/*
 * Extends the inherited reaction to a changed injector type: the earlier presets are applied
 * first, then the rows of the table here.
 */
#include "core/vexo/gen3/KontrolerVexo_v3.h"

#include "core/vexo/gen2/LogicTables.h"

using namespace vexo::logic2;

namespace {

constexpr InjectorPreset kGen3InjectorPresets[] = {
    {12, 0.6, 2.5, 40.0, 2.0},
    {13, 0.6, 3.0, 50.0, 2.0},
};

}  // namespace

TKontrolerVexo_v3::~TKontrolerVexo_v3() = default;

void TKontrolerVexo_v3::OnInjectorTypeChanged() {
  TKontrolerVexo_v2::OnInjectorTypeChanged();
  ApplyInjectorPresets(kGen3InjectorPresets);
}
