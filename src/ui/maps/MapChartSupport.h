#pragma once

#include <QString>

#include "core/foundation/TranslateKey.h"
#include "core/params/AVirtualVexoParams.h"
#include "ui/foundation/EngineText.h"
#include "ui/vcl/Color.h"

// Small helpers the map chart's sources share: controls and series that may
// be absent, translated texts and the chart's orange.
namespace vexo::map_chart {

inline constexpr vcl::TColor kOrange = 33023;

template <class T>
void SetVisible(T* control, bool visible) {
  if (control) control->SetVisible(visible);
}
template <class T>
void SetEnabled(T* control, bool enabled) {
  if (control) control->SetEnabled(enabled);
}
template <class T>
void SetActive(T* series, bool active) {
  if (series) series->SetActive(active);
}

inline QString Text(const char* key) {
  return vexo::ToQString(TranslateKey(key));
}

// Whether the parameter is there and its value changed since it was last
// taken.
inline bool Changed(TAVirtualVexoScalarParam* param) {
  return param && param->IsChanged();
}

}  // namespace vexo::map_chart
