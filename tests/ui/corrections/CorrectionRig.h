#pragma once

// The correction editors against a model of one generation fed by the
// emulated controller on a pseudo-terminal (the parameter screens' rig), and
// the stand-in for the map chart's side of the engine-speed correction map.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "../params/ScreenRig.h"
#include "core/foundation/EditableMap_v2.h"
#include "core/params/AVirtualVexoParams.h"

namespace corrections_test {

using params_test::EnglishFile;
using params_test::PolishFile;

// Where the emulated controllers keep the correction maps.
inline constexpr std::size_t kRpmMapByte = 647;            // 1210: 338 bytes
inline constexpr std::size_t kTemperatureCurveByte = 985;  // 1211: 26 bytes, then 1215: 5 anchors
inline constexpr std::size_t kTemperatureAnchorByte = 1011;
inline constexpr std::size_t kPressureCurveByte = 1429;  // 1216: 126 bytes, then 1217: 10 anchors
inline constexpr std::size_t kPressureAnchorByte = 1555;
// The commands that write them.
inline constexpr std::uint8_t kWriteRpmMap = 0x3E;
inline constexpr std::uint8_t kWriteTemperatureMap = 0x3F;
inline constexpr std::uint8_t kWritePressureMap = 0x73;
inline constexpr std::uint8_t kWriteLockMap = 0x5F;

// "80" n times, with further bytes appended.
inline std::string Repeat(const std::string& byte, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += byte;
  return text;
}

// The map chart's side of the engine-speed correction map, as a test
// double: the editable map of 26 × 13 cells within ±50 %, loaded from
// parameter 1210 whenever the model reports a change and written back to it
// at once after every change of its values, each cell nobody edited as read.
class CorrectionMapLink {
 public:
  CorrectionMapLink() {
    map_.SetResolutionX(0, 25, 26);
    map_.SetResolutionZ(0, 6000, 13);
    map_.SetResolutionY(-50, 50);
    // As the map chart places them: X the column, Z 500 RPM a row.
    for (int i = 0; i < 26 * 13; ++i) {
      auto* point = new TEditableMapPoint(&map_);
      point->SetX(i % 26);
      point->SetZ((i / 26) * 500.0);
    }
    map_.OnValuesChanged.AddSimpleEvent(TSimpleEvent(this, &CorrectionMapLink::Write));
  }
  ~CorrectionMapLink() { map_.OnValuesChanged.RemoveSimpleEvent(TSimpleEvent(this, &CorrectionMapLink::Write)); }
  CorrectionMapLink(const CorrectionMapLink&) = delete;
  CorrectionMapLink& operator=(const CorrectionMapLink&) = delete;

  void Bind(TAVirtualVexoScalarParam* param) { param_ = param; }
  TEditableMap_v2* Map() { return &map_; }

  void Process() {
    if (!param_ || !param_->IsChanged() || writing_) return;
    loading_ = true;
    const std::vector<TEditableMapPoint*> points = map_.GetPoints();
    for (unsigned i = 0; i < points.size() && i < param_->GetValueCount(); ++i) points[i]->Load(param_->GetValue(i));
    map_.NotifyAll();
    loading_ = false;
  }

 private:
  void Write() {
    if (loading_ || !param_) return;
    writing_ = true;
    const std::vector<TEditableMapPoint*> points = map_.GetPoints();
    for (unsigned i = 0; i < points.size(); ++i) param_->SetValue(i, points[i]->GetRealValue());
    writing_ = false;
  }

  TEditableMap_v2 map_;
  TAVirtualVexoScalarParam* param_ = nullptr;
  bool loading_ = false;
  bool writing_ = false;
};

template <class Model, class Controller>
class CorrectionFixture : public ::testing::Test {
 protected:
  CorrectionFixture() { params_test::PrepareController(controller_); }

  // Ticks of simulated time until the model has something to send (at most
  // `ms`), then the line runs until it is idle.
  void WaitForWrite(int ms = 1500) {
    for (int t = 0; t < ms && !rig_.model->GetMainQueue()->IsBusy(); t += 20) {
      rig_.clock_.Advance(20);
      rig_.Tick();
    }
    rig_.RunUntilIdle();
  }

  void Wait(platform::Tick ms) { rig_.RunFor(ms); }

  params_test::LanguageKeys keys_;
  params_test::ScriptedDialogs dialogs_;
  Controller controller_{params_test::ControllerOptions<Controller>()};
  params_test::ScreenRig<Model, Controller> rig_{controller_};
};

}  // namespace corrections_test
