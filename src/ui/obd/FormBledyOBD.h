#pragma once

#include <boost/shared_ptr.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/obd/TroubleCodeTexts.h"
#include "ui/params/DesignScale.h"
#include "ui/vcl/Form.h"

class TAVirtualVexo;
class TFormRamkaZamrozona;
class TKontrolerVexo_v4;
class TQZVexoBitBtn;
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

// The OBD trouble-code window: the car's stored codes (mode 03) and its
// pending codes (mode 07) side by side, each with its description in the
// current language, read and cleared through the gas controller's OBD
// adapter. The window asks the generation-4 controller logic to run the
// read or the clear, moves a magnifier on each list meanwhile and fills the
// lists when the logic reports the end; it opens the freeze-frame window.
class TFormBledyOBD : public vcl::Form {
 public:
  static constexpr int kClientWidth = 752;
  static constexpr int kClientHeight = 491;
  // The stored list's designed width, the measure of the window's scale.
  static constexpr int kDesignGridWidth = 370;
  // A list shows at most this many codes: the grid does not grow.
  static constexpr int kCodeRows = 14;
  static constexpr int kAnimateIntervalMs = 200;
  // Parameter 1030: the engine speed.
  static constexpr int kParEngineSpeed = 1030;

  // `freeze_frame`: the freeze-frame window it opens and passes the language
  // to (may be null).
  explicit TFormBledyOBD(QWidget* owner = nullptr, TFormRamkaZamrozona* freeze_frame = nullptr,
                         vexo::params::DesignScale scale = vexo::params::DesignScale());
  ~TFormBledyOBD() override;

  void SetVirtualVexo(boost::shared_ptr<TAVirtualVexo> model);
  void Process() {}
  // Passes the name on to the freeze-frame window and loads the trouble-code
  // texts of that language: the Polish table for a file named exactly
  // "Polish.lng" (in any folder), the English one otherwise.
  void SetLanguageFileName(const std::string& file_name);
  static std::optional<int> GetCodeIndex(const std::string& code) { return TTroubleCodeTexts::GetCodeIndex(code); }
  const TTroubleCodeTexts& GetTexts() const { return texts_; }

  void RefreshCodes();
  void ClearCodes();
  void BeginReading();
  void ShowStoredCodes();
  void ShowPendingCodes();

  // The event handlers of the design.
  void FormShow(QObject* sender);
  void FormClose(QObject* sender, vcl::CloseAction& action);
  void ButtonRefreshClick(QObject* sender);
  void ButtonKasujBledyClick(QObject* sender);
  void ButtonRamkaZamrozonaClick(QObject* sender);
  void ButtonExitClick(QObject* sender);
  void StringGridBledyDrawCell(QObject* sender, vcl::Canvas& canvas, int col, int row, const QRect& rect,
                               vcl::GridDrawState state);
  void TimerAnimateTimer(void* sender);

  double GetScale() const { return scale_factor_; }
  const std::vector<int>& GetPathLeft() const { return path_left_; }
  const std::vector<int>& GetPathTop() const { return path_top_; }
  unsigned GetAnimationStep() const { return animation_step_; }
  vexo::ITimer& GetTimerAnimate() const { return *TimerAnimate; }

  vcl::StringGrid* StringGridBledyZarejestrowane;
  vcl::StringGrid* StringGridBledyOczekujace;
  vcl::Label* Label1;
  vcl::Label* Label2;
  vcl::Image* ImageLupkaBledyZarejestrowane;
  vcl::Image* ImageLupkaBledyOczekujace;
  vcl::Image* ZnakZapytania1;
  vcl::Image* ZnakZapytania2;
  TQZVexoBitBtn* ButtonKasujBledy;
  vcl::Button* ButtonRefresh;
  TQZVexoBitBtn* ButtonRamkaZamrozona;
  vcl::Button* ButtonExit;
  std::unique_ptr<vexo::ITimer> TimerAnimate;

 private:
  TKontrolerVexo_v4* Logic() const;
  void Unsubscribe();
  void SetButtonsEnabled(bool enabled);
  void SetGridEnabled(vcl::StringGrid* grid, bool enabled);
  // One list into its grid; `stored` picks the list, grid, magnifier and
  // question mark.
  void ShowCodes(bool stored);

  TFormRamkaZamrozona* freeze_frame_;
  vexo::params::DesignScale design_;
  boost::shared_ptr<TAVirtualVexo> model_;
  TVexo_v4* model4_ = nullptr;
  double scale_factor_ = 1.0;
  unsigned animation_step_ = 0;
  std::vector<int> path_left_;
  std::vector<int> path_top_;
  TTroubleCodeTexts texts_;
  int stored_design_width_ = 0;
  int pending_design_width_ = 0;
};
