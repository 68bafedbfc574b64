#pragma once

#include <cstdint>
#include <vector>

#include "core/foundation/VirtualVexoEvent.h"
#include "core/vexo/gen7/KontrolerVexo_v7.h"

class TVexo_v8;

// The controller logic of a generation-8 controller and the base of the
// logic of generation 9. On top of generation 7 it:
// - completes the gas injection-time limit request once after recognition,
//   by firmware (time and temperature from 8.6 on, engine speed from 8.7);
// - offers the generation-8 settings by firmware, controller type and the
//   brand's 3-D adaptation, adds two lambda-probe kinds and reshapes the
//   injection control kinds;
// - presets the timing of the eight new injector types and shows the codes
//   generation 8 dropped as the ones that replace them;
// - reads the built-in injector characteristics, the open-loop correction
//   map and command 121 after every memory image; the refresh cycle also
//   reads the lock map while the 3-D adaptation is on;
// - writes the adaptation reset and the open-loop correction map after the
//   settings, and counts a loaded settings file written only once they are;
// - asks before the 3-D adaptation starts on a petrol map the controller
//   marks invalid;
// - reads the gas-level sensor settings when the ignition comes on and when
//   fast reading is asked for, and keeps the reducer emptying pressure
//   above the working pressure;
// - carries the generation-8 settings in the settings file
//   (KontrolerVexo_v8_SettingsBlock.cpp).
class TKontrolerVexo_v8 : public TKontrolerVexo_v7 {
 public:
  TKontrolerVexo_v8();
  ~TKontrolerVexo_v8() override;

  void Attach(TVexo_v2* model, TInicjalizatorWersji* owner) override;
  // The generation-7 step, then the command-123 request by firmware.
  void OnRecognised() override;
  void Process() override;
  void OnGasLevelSensorChanged() override;
  // The generation-7 rules, then which generation-8 settings this firmware
  // and controller have.
  void UpdateTypeTexts() override;
  void OnInjectorTypeChanged() override;
  void SetDefaults() override;
  // Everything generation 7 sends, then the adaptation reset and (with the
  // 3-D adaptation) the open-loop correction map.
  void SendSettings() override;
  void OnSettingsSent() override;
  bool HasKorekcjaOdCisnienia() override;
  // Generation 7's body, then the generation-8 block; files of earlier
  // generations set the lambda-probe kind to 4.
  void ReadSettingsBody(TSerializacjaDanych& stream, int family, const IdentityRecord& identity) override;

  // The RPM correction map, the pressure limits and the lock map in turn.
  void OnAdaptationTimer() override;
  // The 3-D adaptation was switched on here: the option flags are read
  // first (from firmware 8.5 on).
  void OnAdaptacja3dSet() override;
  // The characteristics, then generation 7's tables, the lock map, the
  // open-loop correction map and command 121.
  void ReadAdaptationTables() override;

  virtual void RequestOptionFlags();
  virtual void OnOptionFlagsRead();
  // An injector-type byte without an entry: the codes generation 8 dropped
  // are shown as 0 (code 2) or 27 (codes 4, 5, 10 and 14).
  virtual void OnUnknownInjectorType();
  virtual void OnLevelSensorFastReadSet();
  // Whether the controller holds built-in characteristic `index` (0 to 39).
  virtual bool IsInjectorCharacteristicAvailable(std::int32_t index);

  TVexo_v8* GetModel8() const { return model8_; }

  // Every attempt of the gas-level sensor read, and its end (done or
  // failed).
  TVirtualVexoEvent LevelSensorReadStartEvent;
  TVirtualVexoEvent LevelSensorReadEndEvent;

 protected:
  // The firmware version as major * 100 + minor (8.6 is 806).
  int FirmwareVersion();
  // Raw bit `bit` of parameter `number`.
  bool RawBit(int number, int bit);

  void AddSettingsBlocks(std::vector<vexo::settings::BodyBlock>& blocks) override;
  bool IsSettingsEntryLoaded(vexo::settings::LoadWhen when, const IdentityRecord& identity) override;

 private:
  void ComposeGasInjectionTimeLimit(int firmware);
  void KeepEmptyingPressureAboveWorkingPressure();
  void OnLevelSensorReadSent();
  void OnLevelSensorReadEnded();
  void OnPetrolMapEraseAnswered(bool erase);

  TVexo_v8* model8_ = nullptr;
  std::int32_t refresh_phase_ = 0;
};
