#pragma once

#include "core/foundation/EditableMap.h"

namespace testing_support {

// Fills a map the way its owners do: resolutions first, then columns × rows
// points, column c at X = c, row r at Z = r × z_step, every value `value`.
inline void FillGrid(TEditableMap& map, unsigned columns, unsigned rows, double z_step, double min_y, double max_y,
                     double value) {
  map.SetResolutionX(0.0, columns - 1.0, columns);
  map.SetResolutionZ(0.0, (rows - 1.0) * z_step, rows);
  map.SetResolutionY(min_y, max_y);
  for (unsigned i = 0; i < columns * rows; ++i) {
    new TEditableMapPoint(&map);  // the map owns its points
  }
  for (TEditableMapPoint* p : map.GetPoints()) {
    p->SetX(p->GetColumn());
    p->SetZ(p->GetRow() * z_step);
    p->SetValue(value);
  }
}

}  // namespace testing_support
