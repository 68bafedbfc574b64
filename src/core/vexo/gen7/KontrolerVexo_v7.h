#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/ImprovedVCLTimer.h"
#include "core/foundation/VirtualVexoEvent.h"
#include "core/vexo/gen6/KontrolerVexo_v6.h"

class TVXPar_template3DMap;
class TVexo_v7;

// The controller logic of a generation-7 controller and the base of the
// logic of generations 8 and 9. On top of generation 6 it:
// - offers the generation-7 settings by firmware version, controller type
//   and the brand's OBD adapter and 3-D adaptation, and holds the switches a
//   controller lacks at 0;
// - presets the timing of the two new injector types and gives the new
//   settings their defaults;
// - reads the failure-start counter, both 3-D maps and the pressure limits
//   after every memory image and factory restore, and then every 5 s the
//   pressure limits, alternating with the RPM correction map while the 3-D
//   adaptation is on;
// - keeps the 3-D adaptation off while the generation-4 adaptation is on,
//   and the OBD adaptation's engine-speed threshold at or above the lowest
//   engine speed on gas;
// - writes both 3-D maps after the settings block, and counts a loaded
//   settings file written only once the petrol map is;
// - carries the generation-7 settings in the settings file.
// The map work (the maps' pressure axis by the turbo setting, erasing them,
// the present cell, the NDR4 deviation and the points of the fuel-map chart)
// is in KontrolerVexo_v7_Maps.cpp; the settings block in
// KontrolerVexo_v7_SettingsBlock.cpp.
class TKontrolerVexo_v7 : public TKontrolerVexo_v6 {
 public:
  // The refresh cycle's period.
  static constexpr int kRefreshIntervalMs = 5000;

  TKontrolerVexo_v7();
  ~TKontrolerVexo_v7() override;

  // The generation-6 attach, then the erase, turbo, memory-image, factory
  // restore, failure-start reset and 3-D adaptation hooks; the refresh cycle
  // starts.
  void Attach(TVexo_v2* model, TInicjalizatorWersji* owner) override;
  void Process() override;
  // The generation-6 rules, then which generation-7 settings this firmware
  // and controller have.
  void UpdateTypeTexts() override;
  void OnInjectorTypeChanged() override;
  void SetDefaults() override;
  // The settings block, then the gas map and the petrol map.
  void SendSettings() override;
  // The petrol map of a settings send was written.
  void OnSettingsSent() override;
  // Parameter 1010, then the NDR4 deviation 807 and its validity 808.
  void SelectFirstActive() override;
  // Rebuilds the chart points of a 3-D map that a complete read or the
  // first live chunk of a pass changed (the two-dimensional collection of
  // the earlier generations does not run).
  void CollectMapPoints() override;
  // The generation-4 adaptation or the 3-D adaptation is on.
  bool IsAutoAdaptacjaOn() override;
  // One of the two adaptation switches changed in the last pass.
  bool HasAutoAdaptacja() override;
  // The RPM correction map and every adaptation lock to 0.
  void ClearKorekcjaOdObrotow() override;
  // At least five classes of 0.1 ms hold filled cells of the map.
  bool CanApproximatePetrolMap() override;
  bool CanApproximateGasMap() override;
  // The generation-6 body, then the generation-7 block; unless that block
  // ended early, the maps are erased when the turbo setting differs from
  // the one the axes follow.
  void ReadSettingsBody(TSerializacjaDanych& stream, int family, const IdentityRecord& identity) override;

  // One step of the refresh cycle.
  virtual void OnAdaptationTimer();
  // True when the read was sent.
  virtual bool RequestRpmCorrectionMap();
  virtual bool RequestAdaptationPressures();
  // The failure-start counter reset went out: the counter shows 0.
  virtual void OnFailureStartsReset();
  // The 3-D adaptation was switched on here: Adaptation3DOnEvent.
  virtual void OnAdaptacja3dSet();
  // The failure-start counter, the gas map, the petrol map and the pressure
  // limits are read.
  virtual void ReadAdaptationTables();
  // Engine speed, manifold pressure or the turbo setting changed in the
  // last pass.
  virtual bool IsMapCellInputChanged();
  // The cell of the present operating point on the petrol map's axes (both
  // maps share them), clamped into the map.
  virtual void GetCurrentMapCell(std::int32_t& column, std::int32_t& row);

  // The chart points of a map: for each 0.1 ms class of injection time
  // that filled cells fall into, values[class] is the class's time and
  // positions[class] the mean manifold pressure of those cells; every other
  // entry is 0. True when at least five classes hold cells.
  bool BuildMapPoints(const TVXPar_template3DMap& map, std::vector<double>& values, std::vector<double>& positions);
  // When the turbo setting differs from the one the axes follow, both maps
  // are erased (in the controller, and here when the requests go out).
  void OnTurboSet();
  void OnPetrolMapErased();
  void OnGasMapErased();

  TVexo_v7* GetModel7() const { return model7_; }

  // The user switched the 3-D adaptation on.
  TVirtualVexoEvent Adaptation3DOnEvent;

 protected:
  // The generation-7 block of a settings file (599 bytes).
  void AddSettingsBlocks(std::vector<vexo::settings::BodyBlock>& blocks) override;
  bool IsSettingsEntryLoaded(vexo::settings::LoadWhen when, const IdentityRecord& identity) override;

 private:
  // The adaptation timer's closure.
  void OnAdaptationTick(void* sender);
  // The pressure axis of both maps by the turbo setting.
  void SetMapAxes(double turbo);
  void KeepAdaptationsExclusive();
  void KeepObdAdaptationRpmAboveGasRpm();
  static void ClearMap(TVXPar_template3DMap* map);

  TVexo_v7* model7_ = nullptr;
  bool petrol_map_ready_ = false;
  bool gas_map_ready_ = false;
  double last_turbo_ = 0.0;
  TImprovedVCLTimer adaptation_timer_;
  std::int32_t refresh_step_ = 0;
};
