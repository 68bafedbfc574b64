#pragma once

#include <string>
#include <vector>

#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoHardParameter.h"

// The base of every parameter whose content is a short list of numbers: the
// values, their limits and the change bookkeeping over the controller-memory
// image. A kind adds the rule between the raw image and its values.
//
// Change-flag cycle: RefreshChangedFlag (start of every pass) sets changed
// from value-set and clears value-set; a decode sets changed and fires
// ChangeEvent; a local write sets value-set, queues the write (or commits it
// locally after SuppressNextWrite) and fires ValueSetEvent.
class TVirtualVexoScalarParam : public TAVirtualVexoScalarParam, public TVirtualVexoHardParameter {
 public:
  explicit TVirtualVexoScalarParam(TVirtualVexoTransmissionPacket* ownerPacket);

  bool IsChanged() const override { return changed_; }
  bool IsValueSet() const override { return value_was_set_; }
  // From another scalar parameter with as many values, one full local write
  // per value; false, nothing changed, otherwise.
  bool CopyValuesFrom(TAVirtualVexoParamHandler* other) override;
  double GetValue(unsigned index) const override { return values_.at(index); }
  double GetFirstValue() const override { return values_.at(0); }
  void SetValue(unsigned index, double value) override;
  void SetFirstValue(double value) override { SetValue(0, value); }
  unsigned GetValueCount() const override { return static_cast<unsigned>(values_.size()); }
  void StepUp() override {}
  void StepDown() override {}
  double GetMax() const override { return max_; }
  double GetMin() const override { return min_; }

  void RefreshChangedFlag() override;
  void SetVirtualVexo(TVirtualVexoBase* model) override;
  std::string GetClassName() const override { return "TVirtualVexoScalarParam"; }
  // Every local write of a scalar ends in its value-set step.
  void RequestWrite() override { ValueSet(); }
  // Marks the value set, hands the image to the owner packet (or commits it
  // locally when a write was suppressed), then fires ValueSetEvent.
  virtual void ValueSet();
  void DecodeRaw() override;
  void EncodeRaw() override {}
  // The next ValueSet commits locally instead of sending.
  virtual void SuppressNextWrite() { suppress_write_ = true; }
  // The size of one step.
  virtual double GetResolution() const { return 1.0; }
  // Decode again on the next pass and redraw.
  virtual void RequestDecode();

 protected:
  double Clamp(double value) const;
  // The end of every decode: changed, and the change event fired.
  void DecodeDone();

  std::vector<double> values_;
  double min_ = 0.0;
  double max_ = 0.0;
  bool changed_ = true;
  bool value_was_set_ = false;
  bool suppress_write_ = false;
};
