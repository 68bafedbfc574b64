#pragma once

#include <cstdint>
#include <string>

#include "core/foundation/ImprovedVCLTimer.h"
#include "ui/vcl/Events.h"

class TGuiWykresMap;

namespace charts {
struct ChartTheme;
}

namespace vexo {
class IniFile;
}

// The map chart's view switch: between the 2-D view and the 3-D views (the
// correction map, the petrol, gas and deviation surfaces, and the
// map-collection state from above) with a short animation of the angles,
// the chart designs (themes), turning the 3-D view by mouse and keys, the
// 3-D angles in the settings and three display options.
class T3DViewChanger {
 public:
  enum View : std::uint8_t {
    vw2D = 0,
    vwCorrectionMap = 1,
    vwGasSurface = 2,
    vwPetrolSurface = 3,
    vwDeviationSurface = 4,
    vwCollectionState = 5
  };
  static constexpr int kTickMs = 40;
  static constexpr int kDefaultSteps = 6;

  explicit T3DViewChanger(bool loadThemes);
  virtual ~T3DViewChanger();
  T3DViewChanger(const T3DViewChanger&) = delete;
  T3DViewChanger& operator=(const T3DViewChanger&) = delete;

  void Bind(TGuiWykresMap* owner);
  void PollTimers();

  void Show3D(bool immediate);
  void Show2D(bool immediate);
  void ShowCorrectionMap3D();
  void ShowPetrolSurface(bool on);
  void ShowGasSurface(bool on);
  void ShowDeviationSurface(bool on);
  void ShowCollectionState();
  void Disable3D();
  void Enable3D();
  void LockForPlayback();
  void UnlockAfterPlayback();

  bool Is3D() const { return is3D_; }
  bool Is3DRequested() const { return requested3D_; }
  bool IsCorrectionMapShown() const;
  bool IsMapSurfaceView() const {
    return view_ == vwGasSurface || view_ == vwPetrolSurface || view_ == vwCollectionState;
  }
  bool IsPetrolSurfaceView() const { return view_ == vwPetrolSurface; }
  bool IsGasSurfaceView() const { return view_ == vwGasSurface; }
  bool IsDeviationSurfaceView() const { return view_ == vwDeviationSurface; }
  bool IsCollectionStateView() const { return view_ == vwCollectionState; }
  bool IsAnimating() const { return animating_; }
  View GetView() const { return view_; }

  void MouseRotate(vcl::ShiftState shift, int x, int y);
  void KeyRotate(int key);

  // A theme by its design name ("THEME_0" … "THEME_4"); an unknown name is
  // reported and changes nothing.
  void LoadTheme(const std::string& resourceName);
  const charts::ChartTheme* GetCurrentTheme() const { return currentTheme_; }
  void SetShowMapCursor(bool show);
  void SetShowMouseCursor(bool show);
  void SetShowLegend(bool show);
  bool GetShowMapCursor() const { return showMapCursor_; }
  bool GetShowLegend() const { return showLegend_; }

  void LoadSettings(vexo::IniFile& ini);
  void SaveSettings(vexo::IniFile& ini);

  void SetAxesForView();
  void AnimationTick(void* sender = nullptr);

  double GetElevation3D() const { return elevation3D_; }
  double GetRotation3D() const { return rotation3D_; }

 private:
  void StepTowards3D();
  void StepTowards2D();
  void Step(double direction);
  void ApplyView();
  void ApplyTheme(const charts::ChartTheme* theme);
  void PrepareSurfaceView();
  // A surface shown: only the rotation edit works (while editing is allowed),
  // the erase buttons and their labels are hidden, and the pointer lines are
  // shown or hidden.
  void ShowSurfaceControls(bool pointer_lines);
  void RememberAngles();
  void GiveBackAngles();
  void SeriesFor2D();
  void SeriesForCorrectionMap();
  void SeriesForSurfaceBase();
  void RotationTimerTick(void* sender);
  void FocusLineEdit(bool requireVisibleWindow);
  bool Blocked() const { return disabled_ || locked_; }

  TGuiWykresMap* owner_ = nullptr;
  bool bound_ = false;
  bool disabled_ = false;
  bool locked_ = false;
  const charts::ChartTheme* theme2D_ = nullptr;
  const charts::ChartTheme* currentTheme_ = nullptr;
  const charts::ChartTheme* theme3DBackground_ = nullptr;
  bool animating_ = false;
  bool towards3D_ = false;
  bool requested3D_ = false;
  bool is3D_ = false;
  double elevation_ = 360.0;
  double rotation_ = 360.0;
  double zoom_ = 100.0;
  double perspective_ = 0.0;
  double elevation2D_ = 360.0;
  double elevation3D_ = 350.0;
  double rotation2D_ = 360.0;
  double rotation3D_ = 355.0;
  double zoom2D_ = 100.0;
  double zoom3D_ = 80.0;
  double perspective2D_ = 0.0;
  double perspective3D_ = 100.0;
  bool showMapCursor_ = false;
  bool showLegend_ = true;
  TImprovedVCLTimer animationTimer_;
  int steps_ = 0;
  int defaultSteps_ = kDefaultSteps;
  int stepCounter_ = 0;
  int lastMouseX_ = 0;
  int lastMouseY_ = 0;
  double rotationTarget_ = 0.0;
  double elevationTarget_ = 0.0;
  TImprovedVCLTimer rotationTimer_;
  View view_ = vw2D;
};
