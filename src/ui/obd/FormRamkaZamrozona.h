#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "ui/params/DesignScale.h"
#include "ui/vcl/Form.h"

class TAVirtualVexo;
class TKontrolerVexo_v4;
class TVexo_v4;

namespace vcl {
class Button;
class Canvas;
class Image;
class Label;
class StringGrid;
struct GridDrawState;
}  // namespace vcl
namespace vexo {
class ITimer;
}

// The freeze-frame window: every PID the car's engine computer stored with
// its trouble codes, frame by frame, with its number, name, value and unit.
// It asks the generation-4 controller logic to read the frames, moves a
// magnifier meanwhile and fills its grid when the logic reports the end of
// the read. Shown modally from the trouble-code window.
class TFormRamkaZamrozona : public vcl::Form {
 public:
  static constexpr int kClientWidth = 782;
  static constexpr int kClientHeight = 516;
  static constexpr int kAnimateIntervalMs = 200;

  explicit TFormRamkaZamrozona(QWidget* owner = nullptr, vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFormRamkaZamrozona() override;

  // A new model: kept with its generation-4 view, texts translated, the grid
  // laid out.
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process() {}
  // Keeps the file-name part: "Polish.lng" gives the Polish PID names.
  void SetLanguageFileName(const std::string& file_name);
  const std::string& GetLanguageFileName() const { return language_file_; }

  void ReadFrame();
  void BeginReading();
  void ShowFrame();

  // The event handlers of the design.
  void FormShow(QObject* sender);
  void FormClose(QObject* sender, vcl::CloseAction& action);
  void ButtonExitClick(QObject* sender);
  void StringGridParametryDrawCell(QObject* sender, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                                   vcl::GridDrawState state);
  void TimerAnimateTimer(void* sender);

  const std::vector<int>& GetPathLeft() const { return path_left_; }
  const std::vector<int>& GetPathTop() const { return path_top_; }
  unsigned GetAnimationStep() const { return animation_step_; }
  vexo::ITimer& GetTimerAnimate() const { return *TimerAnimate; }

  vcl::StringGrid* StringGridParametry;
  vcl::Label* Label1;
  vcl::Image* ImageLupka;
  vcl::Image* ZnakZapytania;
  vcl::Button* ButtonExit;
  std::unique_ptr<vexo::ITimer> TimerAnimate;

 private:
  TKontrolerVexo_v4* Logic() const;
  void SetGridEnabled(bool enabled);
  // Stops listening to the logic of the model held now.
  void Unsubscribe();

  vexo::params::DesignScale scale_;
  boost::shared_ptr<TAVirtualVexo> model_;
  TVexo_v4* model4_ = nullptr;
  unsigned animation_step_ = 0;
  std::vector<int> path_left_;
  std::vector<int> path_top_;
  std::string language_file_;
};
