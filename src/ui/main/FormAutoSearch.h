#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "ui/foundation/ControlWrapper.h"
#include "ui/vcl/Form.h"

class TAVirtualVexo;
class TKontrolerAplikacji;
class TQZVexoBitBtn;
class TQZVexoLabel;
class TQZVexoLangTranslator;
class TQZVirtualVexoSource;

namespace vcl {
class Image;
class Label;
}  // namespace vcl
namespace vexo {
class ITimer;
}

// The port search's wait window: stays on top while the application
// controller sweeps the ports, shows the port being probed, moves a
// magnifier along a small path and lets the installer stop the search. It
// shows itself when a sweep starts and closes when it ends, listening to the
// application controller's events; while it is shown the main window takes
// no input.
class TFormAutoSearch : public vcl::Form {
 public:
  static constexpr int kClientWidth = 502;
  static constexpr int kClientHeight = 125;
  // The label's designed width, the measure of the form's scaling.
  static constexpr int kDesignLabelWidth = 501;
  static constexpr int kAnimateIntervalMs = 200;

  // Subscribes to `application`'s events; it must outlive the form.
  explicit TFormAutoSearch(TKontrolerAplikacji& application, QWidget* owner = nullptr);
  ~TFormAutoSearch() override;

  // A new model: captions translated, the delayed close bound to the form.
  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  // The language file of the form's own translator.
  void SetLanguageFileName(const std::string& file_name);

  // The event handlers of the design.
  void FormShow(QObject* sender);
  void FormClose(QObject* sender, vcl::CloseAction& action);
  void ButtonExitClick(QObject* sender);
  void TimerAnimateTimer(void* sender);
  void RefreshPortName();

  // The path of the magnifier (left and top of each point) and the index of
  // the next point.
  const std::vector<int>& GetPathLeft() const { return path_left_; }
  const std::vector<int>& GetPathTop() const { return path_top_; }
  int GetPathIndex() const { return path_index_; }
  vexo::ITimer& GetTimerAnimate() const { return *TimerAnimate; }

  vcl::Image* ImageLupka;
  TQZVexoLabel* QZVexoLabel1;
  vcl::Label* LabelPortName;
  TQZVexoBitBtn* ButtonExit;
  std::unique_ptr<vexo::ITimer> TimerAnimate;
  std::unique_ptr<TQZVexoLangTranslator> LangTranslator;
  TQZVirtualVexoSource* QZVirtualVexoSource1;

 private:
  // Parameterless closures for the application controller's events.
  void ShowForm();
  // Sizes the stop button and the port's name to their texts in the form's
  // present language and font; `scale`: the form's size to its design's.
  void FitTexts(double scale);
  void CloseForm();

  TKontrolerAplikacji& application_;
  boost::shared_ptr<TAVirtualVexo> model_;
  std::vector<int> path_left_;
  std::vector<int> path_top_;
  int path_index_ = 0;
  TVCLControlWrapper wrapper_;
};
