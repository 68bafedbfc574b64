#pragma once

#include <utility>

namespace vexo {

// Runs a step when the scope ends, whichever way it ends: a return or an
// exception on its way out. The step runs inside a destructor, so it must
// not throw; a step that is only wanted on a failure asks
// std::uncaught_exceptions() itself.
template <class Step>
class ScopeExit {
 public:
  explicit ScopeExit(Step step) : step_(std::move(step)) {}
  ~ScopeExit() { step_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Step step_;
};

}  // namespace vexo
