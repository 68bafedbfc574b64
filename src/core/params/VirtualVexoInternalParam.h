#pragma once

#include <string>

class TSerializacjaDanych;
class TVirtualVexoBase;

// The minimum every numbered controller parameter offers the parameter table
// and the model: its number, an active flag (an inactive parameter is not
// found by number) and the operations of the per-tick passes and of the
// settings save and load.
class TVirtualVexoInternalParam {
 public:
  TVirtualVexoInternalParam() = default;
  virtual ~TVirtualVexoInternalParam() = default;
  TVirtualVexoInternalParam(const TVirtualVexoInternalParam&) = delete;
  TVirtualVexoInternalParam& operator=(const TVirtualVexoInternalParam&) = delete;

  // The name itself is kept by the parameter table.
  void SetNumberAndName(unsigned number, const std::string& name) {
    (void)name;
    number_ = number;
  }
  void SetActive(bool active) { active_ = active; }
  bool IsActive() const { return active_; }
  unsigned GetNumber() const { return number_; }

  // Once per tick on every registered parameter, before decoding.
  virtual void RefreshChangedFlag() = 0;
  // Hands the owning model to the parameter once the model is complete.
  virtual void SetVirtualVexo(TVirtualVexoBase* model) = 0;
  // Raw image to value(s), when the image changed.
  virtual void DecodeRaw() = 0;
  // Value(s) to raw image, before a request carrying the parameter is built.
  virtual void EncodeRaw() = 0;
  virtual std::string GetClassName() const = 0;
  // Appends the parameter's raw image record to a settings stream.
  virtual void SaveRaw(TSerializacjaDanych& stream) = 0;
  // Reads one raw image record (see TVirtualVexoHardParameter::LoadRaw).
  virtual void LoadRaw(TSerializacjaDanych& stream) = 0;

 private:
  bool active_ = false;
  unsigned number_ = 0;
};
