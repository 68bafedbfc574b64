/*
 * Keeps parameters in two structures: vectors indexed by number for lookups, and a list in
 * registration order for the passes. RegisterParam fills both; the passes then decode, refresh or
 * hand the model to whatever is in the list.
 */
#include "core/params/VirtVexoParamBucket.h"

#include <stdexcept>

#include "core/params/VirtualVexoInternalParam.h"

// The vectors are sized from capacity_, not from the argument, so 0 gives one usable number. This
// relies on capacity_ being declared before them.
TVirtVexoParamBucket::TVirtVexoParamBucket(unsigned capacity)
    : capacity_(capacity == 0 ? 1 : capacity),
      params_(capacity_, nullptr),
      states_(capacity_, kStateFree),
      names_(capacity_),
      taken_(capacity_, false) {}

void TVirtVexoParamBucket::RegisterParam(TVirtualVexoInternalParam* param, unsigned number, const char* name) {
  if (number >= capacity_) throw std::out_of_range("TVirtVexoParamBucket::RegisterParam: number out of range");
  if (param == nullptr) throw std::invalid_argument("TVirtVexoParamBucket::RegisterParam: no parameter");
  // The checks above and this copy come before the first change to the table, so a refused call
  // leaves it as it was.
  const std::string text = name != nullptr ? name : "";
  params_[number] = param;
  states_[number] = kStateRegistered;
  names_[number] = text;
  taken_[number] = false;
  param->SetNumberAndName(number, text);
  param->SetActive(true);
  // Nothing is removed from this list: a parameter replaced under its number is still visited by
  // the passes and must stay alive while they run.
  registered_.push_back(param);
  if (max_number_ < number) max_number_ = number;
}

void TVirtVexoParamBucket::EnableParam(TVirtualVexoInternalParam* param) {
  // Only the parameter's own flag changes; its number keeps its state and table entry.
  param->SetActive(true);
}

void TVirtVexoParamBucket::DisableParam(TVirtualVexoInternalParam* param) {
  param->SetActive(false);
}

bool TVirtVexoParamBucket::GetParam(unsigned number, TVirtualVexoInternalParam*& param) {
  // Cleared first, so each failing return leaves the caller with null.
  param = nullptr;
  if (number >= capacity_) return false;
  if (states_[number] != kStateRegistered && states_[number] != kStatePreRegistered) return false;
  TVirtualVexoInternalParam* found = params_[number];
  if (found == nullptr || !found->IsActive()) return false;
  param = found;
  taken_[number] = true;
  return true;
}

void TVirtVexoParamBucket::GetParamInfo(unsigned number, TVirtualVexoInternalParam*& param, bool& taken,
                                        std::string& name, unsigned char& state) const {
  if (number >= capacity_) {
    param = nullptr;
    taken = false;
    name = default_name_;
    state = default_state_;
    return;
  }
  param = params_[number];
  taken = taken_[number];
  name = names_[number];
  state = states_[number];
}

// The passes walk by index: a pass that registers a parameter cannot
// invalidate the walk.
void TVirtVexoParamBucket::DecodeAll() {
  // The size is read again on each turn, so a parameter registered during the pass is visited in
  // the same pass.
  for (std::size_t i = 0; i < registered_.size(); ++i) registered_[i]->DecodeRaw();
  OnDecoded.Notify();
}

void TVirtVexoParamBucket::RefreshAll() {
  for (std::size_t i = 0; i < registered_.size(); ++i) registered_[i]->RefreshChangedFlag();
}

void TVirtVexoParamBucket::SetVirtualVexoAll(TVirtualVexoBase* model) {
  for (std::size_t i = 0; i < registered_.size(); ++i) registered_[i]->SetVirtualVexo(model);
}
