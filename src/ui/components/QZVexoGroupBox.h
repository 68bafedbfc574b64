#pragma once

#include "ui/components/ParamFollower.h"
#include "ui/vcl/GroupBox.h"

// A translated group box that follows whether a parameter exists in the
// current model: it can hide while the parameter is missing, and tells the
// screen when it is bound (vxOnInitialize) and refreshed (vxOnProcess). Every
// parameter number is stored (one beyond the table finds nothing).
class TQZVexoGroupBox : public vexo::components::ParamFollower<vcl::GroupBox, unsigned> {
 public:
  using ParamFollower::ParamFollower;
};
