#pragma once

#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>

#include "ui/oscilloscope/FrameOscyloskop.h"

class TAVirtualVexo;
class TInicjalizatorWersji;
class TVexo_v2;

namespace testing_support {

// The real oscilloscope frame at 96 ppi, as the main window makes it: it
// shows the model `current` returns, plays recordings on models `playback`
// makes, and its recorder names the controller "ZORVA 517" and the program
// "2.7.1". Not resized: each test gives it the size it needs.
std::unique_ptr<TFrameOscyloskop> NewOscilloscopeFrame(std::function<boost::shared_ptr<TAVirtualVexo>()> current,
                                                       std::function<boost::shared_ptr<TVexo_v2>()> playback,
                                                       TInicjalizatorWersji& initializer);

}  // namespace testing_support
