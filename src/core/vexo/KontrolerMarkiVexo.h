#pragma once

// Brand controller: per generation, which features each kind of the brand's controllers has and what it is called.

#include <cstdint>
#include <string>

class TVexo_v2;
class TVexo_v5;

// The brand's capability table of one controller generation: which features
// each kind of controller offers and what each kind is called. Every answer
// follows the controller type code that the model's controller logic gives at
// the moment of the call; the object keeps no state besides its model.
//
// One class per generation, each deriving from the one before; the model of
// generation N owns the class of generation N.
class TKontrolerMarkiVexo_v2 {
 public:
  TKontrolerMarkiVexo_v2() = default;
  virtual ~TKontrolerMarkiVexo_v2() = default;
  TKontrolerMarkiVexo_v2(const TKontrolerMarkiVexo_v2&) = delete;
  TKontrolerMarkiVexo_v2& operator=(const TKontrolerMarkiVexo_v2&) = delete;

  // Keeps the owning model (not owned).
  virtual void SetVirtualVexo(TVexo_v2* model) { VirtualVexo = model; }
  // Per-tick hook; nothing to do in any generation.
  virtual void Process() {}
  // Runs on the controller logic's version-changed event; nothing to do.
  virtual void OnVersionChanged() {}
  // The types an identity may be applied with: 1, 3, 4, 5 and 6.
  virtual bool IsTypeSupported(std::int8_t typeCode);
  virtual bool HasKorekcjaOdObrotow();
  virtual bool HasKorekcjaOdTemperatury();
  // Parameter 223 (injection control kind) with its three values.
  virtual bool HasRodzajSterowaniaWtryskiem();
  // Parameter 224 (gas-injector heater on).
  virtual bool HasPodgrzewaczWtryskiwaczy();
  // The options panel of the autocalibration page.
  virtual bool HasOpcjeAutoKalibracji();
  virtual std::string GetModelName(std::uint8_t typeCode);
  // The model name of the current type with the cylinder variant.
  virtual std::string GetDisplayName();

  TVexo_v2* VirtualVexo = nullptr;

 protected:
  // The current controller type code; not recognised without a model or
  // before the model has its controller logic.
  std::uint8_t CurrentType() const;
};

class TKontrolerMarkiVexo_v3 : public TKontrolerMarkiVexo_v2 {};

class TKontrolerMarkiVexo_v4 : public TKontrolerMarkiVexo_v3 {
 public:
  // Parameters 710 and 719.
  virtual bool HasMaxObciazenieNaGazie();
  // Parameter 700.
  virtual bool HasProgObcinaniaDotryskow();
  // Parameter 702.
  virtual bool HasZubozeniePrzyPolsekwencji();
  // The OBD adapter and its data.
  virtual bool HasAdapterOBD();
};

class TKontrolerMarkiVexo_v5 : public TKontrolerMarkiVexo_v4 {
 public:
  // Keeps the model, and the same model as a generation-5 model.
  void SetVirtualVexo(TVexo_v2* model) override;
  void Process() override { TKontrolerMarkiVexo_v4::Process(); }

  // The model cast to generation 5; null when the model is older.
  TVexo_v5* VirtualVexo_v5 = nullptr;
};

class TKontrolerMarkiVexo_v6 : public TKontrolerMarkiVexo_v5 {
 public:
  // Every generation-6 controller emulates the lambda probe.
  bool HasEmulacjaSondyLambda() const { return true; }
};

// From generation 7 on more types offer the corrections and the calibration
// options, the plus edition is named NDR4 and the NDR4 adaptation exists.
class TKontrolerMarkiVexo_v7 : public TKontrolerMarkiVexo_v6 {
 public:
  bool HasKorekcjaOdObrotow() override;
  bool HasKorekcjaOdTemperatury() override;
  bool HasOpcjeAutoKalibracji() override;
  std::string GetModelName(std::uint8_t typeCode) override;
  bool HasMaxObciazenieNaGazie() override;
  bool HasProgObcinaniaDotryskow() override;
  bool HasZubozeniePrzyPolsekwencji() override;
  virtual bool HasAdaptacjaNDR4();
};

class TKontrolerMarkiVexo_v8 : public TKontrolerMarkiVexo_v7 {
 public:
  virtual bool HasKorekcjaOdCisnienia();
};

class TKontrolerMarkiVexo_v9 : public TKontrolerMarkiVexo_v8 {};
