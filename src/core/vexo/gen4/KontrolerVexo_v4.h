#pragma once

#include <boost/shared_ptr.hpp>
#include <vector>

#include "core/vexo/gen3/KontrolerVexo_v3.h"

class TOrganised1WireTransmission;
class TVexo_v4;

// The controller logic of a generation-4 controller and the base of the
// generation-5 logic. On top of generation 3 it keeps the generation-4
// settings consistent on every tick (the first address of the injection-time
// table, auto-adaptation only in a calibrated controller, the resulting fuel
// corrections), shows the generation-4 parameters a controller type has,
// presets them when the installer picks a sensor or injector type, gives them
// defaults, and converts the axes of the correction map by engine speed and
// injection time between the controller's address tables and axis values.
class TKontrolerVexo_v4 : public TKontrolerVexo_v3 {
 public:
  static constexpr int kInjectionTimeAxisPoints = 26;
  static constexpr int kRpmAxisPoints = 13;

  TKontrolerVexo_v4();
  ~TKontrolerVexo_v4() override;

  // The generation-2 attach, the model kept as a generation-4 model, and a
  // new own sequencer for the trouble-code exchanges.
  void Attach(TVexo_v2* model, TInicjalizatorWersji* owner) override;
  void Process() override;
  // An adapter exchange in flight is never silence on the link: the link
  // time-out starts again while the main queue works on an adapter request.
  // Once it is done the generation-2 silence rule applies as usual.
  virtual void CheckTimeout();
  // An adapter request that fails means the adapter did not answer, not
  // that the controller is gone: the link is judged by the silence rule
  // then. Any other failed request ends the connection as in generation 2.
  void OnMainQueueFailed() override;
  void OnInjectorTypeChanged() override;
  void OnGasLevelSensorChanged() override;
  // The generation-2 texts, then which generation-4 parameters this
  // controller type has.
  void UpdateTypeTexts() override;
  void SetDefaults() override;
  // The controller is of type 6.
  bool HasDaneOBD() override;
  bool IsAutoAdaptacjaOn() override;
  // Parameter 720 changed since the last tick.
  bool HasAutoAdaptacja() override;

  // The axis of the correction map by injection time (26 values, ms) into
  // the address table 705, one entry per 0.1 ms. The first value becomes 0
  // and the 26th 25. False, changing nothing, for fewer than 26 values.
  virtual bool SetInjectionTimeAxis(std::vector<double> axis);
  virtual std::vector<double> GetInjectionTimeAxis();
  // The same for the axis by engine speed (13 values, rpm; first 0, 13th
  // 6000) and the address table 706, one entry per 100 rpm.
  virtual bool SetRpmAxis(std::vector<double> axis);
  virtual std::vector<double> GetRpmAxis();

  TVexo_v4* GetModel4() const { return model4_; }
  TOrganised1WireTransmission* GetOwnSequencer() const { return own_sequencer_.get(); }
  // The model is going: the own sequencer, which may listen to one of the
  // model's adapter packets, goes first.
  void ReleaseAdapterSequencer();

 protected:
  // The generation-4 block of a settings file, after the older blocks: the
  // raw images of 700, 701, 705, 710 and 702, raw bits 2 to 7 of 160, the 61
  // raw bytes of 706, 715, 723, 725, 720, the eight bank bits and the two raw
  // bytes of 721. The two address tables are taken only by a controller with
  // the correction by engine speed or of the type the file was saved from;
  // otherwise they are skipped and the fields after them still read.
  void AddSettingsBlocks(std::vector<vexo::settings::BodyBlock>& blocks) override;

 private:
  bool SetAxis(int table, std::vector<double> axis, int points, double lastValue, double entriesPerUnit);
  std::vector<double> GetAxis(int table, int points, double unitsPerEntry);
  void KeepResultingCorrection(int correction, int shortTerm, int longTerm);

  TVexo_v4* model4_ = nullptr;
  boost::shared_ptr<TOrganised1WireTransmission> own_sequencer_;
};
