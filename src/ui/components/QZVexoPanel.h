#pragma once

#include "ui/components/ParamFollower.h"
#include "ui/vcl/Panel.h"

// A translated panel that follows whether a parameter exists in the current
// model: it can hide while the parameter is missing, and tells the screen
// when it is bound (vxOnInitialize) and refreshed (vxOnProcess). A negative
// parameter number is ignored.
class TQZVexoPanel : public vexo::components::ParamFollower<vcl::Panel, int> {
 public:
  using ParamFollower::ParamFollower;
};
