#pragma once

#include <string>
#include <vector>

#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoHardParameter.h"

// The base of the parameters whose content is a set of points: an X list and
// a Y list sized by the derived kind. The base only stores points (SetX and
// SetY open no edit and send nothing) and keeps the change bookkeeping; a
// kind that lives in controller memory encodes and writes in its own
// operations.
class TVirtualVexo2DParam : public TAVirtualVexo2DParam, public TVirtualVexoHardParameter {
 public:
  explicit TVirtualVexo2DParam(TVirtualVexoTransmissionPacket* ownerPacket);

  bool IsChanged() const override { return changed_; }
  bool IsValueSet() const override { return value_was_set_; }
  // From another two-dimensional parameter with as many X and as many Y
  // values: every X through SetX, then every Y through SetY.
  bool CopyValuesFrom(TAVirtualVexoParamHandler* other) override;
  double GetX(unsigned index) const override { return x_values_.at(index); }
  void SetX(unsigned index, double value) override { x_values_.at(index) = value; }
  double GetY(unsigned index) const override { return y_values_.at(index); }
  void SetY(unsigned index, double value) override { y_values_.at(index) = value; }

  void RefreshChangedFlag() override;
  void SetVirtualVexo(TVirtualVexoBase* model) override;
  std::string GetClassName() const override { return "TVirtualVexo2DParam"; }
  void DecodeRaw() override;
  void EncodeRaw() override {}

 protected:
  std::vector<double> x_values_;
  std::vector<double> y_values_;
  bool changed_ = true;
  bool value_was_set_ = false;
};
