#pragma once

#include <string>
#include <vector>

#include "core/foundation/VirtualVexoEvent.h"

class TVirtualVexoBase;
class TVirtualVexoInternalParam;

// The parameter table of one model: parameter numbers to parameter objects,
// with a registration name, a state and a taken bit per number, and the
// registration-order list that the per-tick passes walk. Lookups are direct
// indexing. The table does not own the parameters.
class TVirtVexoParamBucket {
 public:
  // States of a number.
  static constexpr unsigned char kStateFree = 0;
  static constexpr unsigned char kStateRegistered = 1;
  // Accepted by GetParam like a registered number.
  static constexpr unsigned char kStatePreRegistered = 2;
  // Refused by GetParam.
  static constexpr unsigned char kStateDeleted = 3;

  // A capacity of 0 becomes 1.
  explicit TVirtVexoParamBucket(unsigned capacity);
  virtual ~TVirtVexoParamBucket() = default;
  TVirtVexoParamBucket(const TVirtVexoParamBucket&) = delete;
  TVirtVexoParamBucket& operator=(const TVirtVexoParamBucket&) = delete;

  // Registers (and activates) a parameter under a number below the capacity
  // (std::out_of_range otherwise, nothing registered). An earlier entry under
  // the number is overwritten; registering a parameter twice makes every
  // pass visit it twice.
  void RegisterParam(TVirtualVexoInternalParam* param, unsigned number, const char* name);
  void RegisterParam(TVirtualVexoInternalParam* param, unsigned number, const std::string& name) {
    RegisterParam(param, number, name.c_str());
  }
  void EnableParam(TVirtualVexoInternalParam* param);
  void DisableParam(TVirtualVexoInternalParam* param);

  // Finds an active parameter whose number is registered or pre-registered
  // and marks the number taken; null and false otherwise.
  bool GetParam(unsigned number, TVirtualVexoInternalParam*& param);
  // Reports any entry whatever its state and active flag; sets no taken bit.
  void GetParamInfo(unsigned number, TVirtualVexoInternalParam*& param, bool& taken, std::string& name,
                    unsigned char& state) const;
  // The object of any entry whatever its state and active flag, without the
  // rest of GetParamInfo's report; null for a free or out-of-range number.
  TVirtualVexoInternalParam* GetRegistered(unsigned number) const {
    return number < capacity_ ? params_[number] : nullptr;
  }
  unsigned GetMaxNumber() const { return max_number_; }

  // The passes over the registered parameters, in registration order; they
  // include inactive parameters.
  void DecodeAll();
  void RefreshAll();
  void SetVirtualVexoAll(TVirtualVexoBase* model);

  // One entry per number (index = number), null for free numbers.
  std::vector<TVirtualVexoInternalParam*> GetAllParams() const { return params_; }

  // Fired at the end of every DecodeAll.
  TVirtualVexoEvent OnDecoded;

 private:
  unsigned max_number_ = 0;
  unsigned capacity_;
  std::vector<TVirtualVexoInternalParam*> params_;
  std::vector<TVirtualVexoInternalParam*> registered_;
  std::vector<unsigned char> states_;
  std::vector<std::string> names_;
  std::vector<bool> taken_;
  unsigned char default_state_ = kStateFree;
  std::string default_name_;
};
