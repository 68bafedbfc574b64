#pragma once

#include <cstdint>

#include "core/vexo/gen8/KontrolerVexo_v8.h"

class TVexo_v9;

// The controller logic of a generation-9 controller, and so of the model
// the program works with while no controller is recognised. On top of
// generation 8 it:
// - reads the highest injector-type code the firmware supports once after
//   recognition, waiting for the answer, and drops every higher code from
//   the injector-type list;
// - presets the timing of the four new injector types;
// - answers for the built-in characteristics 40 to 63 as well;
// - shows an injector type from a settings file that the list does not
//   offer as type 27;
// - starts with no highest code, so the list is whole.
class TKontrolerVexo_v9 : public TKontrolerVexo_v8 {
 public:
  TKontrolerVexo_v9();
  ~TKontrolerVexo_v9() override;

  void Attach(TVexo_v2* model, TInicjalizatorWersji* owner) override;
  // The version-changed event, then the list trimmed to the highest code.
  void OnVersionChanged() override;
  // Generation 8's step, then the highest injector-type code is read; the
  // recognition goes on once the queue has done everything in it.
  void OnRecognised() override;
  void OnInjectorTypeChanged() override;
  void SetDefaults() override;
  // Generation 8's body, then an injector type the list lacks becomes 27.
  void ReadSettingsBody(TSerializacjaDanych& stream, int family, const IdentityRecord& identity) override;
  // Characteristics 0 to 63.
  bool IsInjectorCharacteristicAvailable(std::int32_t index) override;

  // Drops from the injector-type list every code above the highest code
  // the controller reported (2301); 0 means none was reported. Dropped codes
  // do not come back while the model lives.
  virtual void ApplyMaxInjectorIndex();

  TVexo_v9* GetModel9() const { return model9_; }

 private:
  TVexo_v9* model9_ = nullptr;
};
