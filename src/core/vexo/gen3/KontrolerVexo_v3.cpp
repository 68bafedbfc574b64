#include "core/vexo/gen3/KontrolerVexo_v3.h"

#include <cmath>

#include "core/params/AVirtualVexoParams.h"
#include "core/vexo/gen2/LogicParams.h"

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

void TKontrolerVexo_v3::ApplyInjectorPresets(std::span<const InjectorPreset> presets) {
  TAVirtualVexoScalarParam* type = Scalar(kParInjectorType);
  if (!type || !type->IsValueSet()) return;
  const double injector = std::trunc(type->GetFirstValue());
  for (const InjectorPreset& preset : presets) {
    if (injector != preset.injector_type) continue;
    const struct {
      int number;
      double value;
    } settings[] = {
        {kParInjectorOpenCloseTime, preset.open_close_time_ms},
        {kParLimitationStartTime, preset.limitation_start_ms},
        {kParLimitationFill, preset.limitation_fill_percent},
        {kParHeaterTime, preset.heater_time_s},
    };
    for (const auto& setting : settings) {
      if (TAVirtualVexoScalarParam* param = Scalar(setting.number)) param->SetFirstValue(setting.value);
    }
    return;
  }
}
