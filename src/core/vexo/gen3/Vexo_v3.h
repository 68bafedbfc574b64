#pragma once

#include <string>

#include "core/vexo/gen2/Vexo_v2.h"

// The model of a generation-3 controller and the link every later
// generation's model is built through. A generation-3 controller speaks the
// generation-2 protocol with the generation-2 image, live frame, parameters
// and packets; it only knows two more gas-injector types, whose timing
// presets its controller logic applies.
class TVexo_v3 : public TVexo_v2 {
 public:
  static constexpr double kModelVersion = 3.0;

  TVexo_v3(boost::shared_ptr<TAVirtualVexoCommPort> port, const std::string& languageFile);
  ~TVexo_v3() override;

 protected:
  // A later generation creates its own, more derived objects instead.
  TKontrolerVexo_v2* CreateKontroler() override;
  TKontrolerMarkiVexo_v2* CreateKontrolerMarki() override;
};
