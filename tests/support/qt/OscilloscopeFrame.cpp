/*
 * Fills in the services an oscilloscope frame needs and hands them over to a new frame without a
 * parent, which the caller owns. The model functions are moved along and the recorder gets fixed
 * names, so its texts do not vary between runs.
 */
#include "support/qt/OscilloscopeFrame.h"

#include <string>
#include <utility>

#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/params/DesignScale.h"

namespace testing_support {

std::unique_ptr<TFrameOscyloskop> NewOscilloscopeFrame(std::function<boost::shared_ptr<TAVirtualVexo>()> current,
                                                       std::function<boost::shared_ptr<TVexo_v2>()> playback,
                                                       TInicjalizatorWersji& initializer) {
  vexo::oscilloscope::OscilloscopeServices services;
  services.currentModel = std::move(current);
  services.createPlaybackModel = std::move(playback);
  // Only the address is kept, so the caller's initializer has to stay alive while the recorder may
  // use it.
  services.recorder.initializer = &initializer;
  services.recorder.controllerName = [] { return std::string("ZORVA 517"); };
  services.recorder.programVersionText = [] { return std::string("2.7.1"); };
  return std::make_unique<TFrameOscyloskop>(nullptr, std::move(services), vexo::params::DesignScale(96));
}

}  // namespace testing_support
