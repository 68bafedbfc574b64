#pragma once

#include <string>
#include <vector>

#include "core/foundation/VirtualVexoEvent.h"

// The parameter interfaces through which bound controls, screens and the
// controller logic see the parameters of a model. The framework's parameter
// kinds implement them; callers move between the interfaces of one object
// with dynamic_cast (null for a parameter of another kind).

// Every parameter handle: a change flag cycle and two events.
class TAVirtualVexoParamHandler {
 public:
  // Fired when newly decoded controller data changed the values.
  TVirtualVexoEvent ChangeEvent;
  // Fired after a local write.
  TVirtualVexoEvent ValueSetEvent;

  virtual ~TAVirtualVexoParamHandler() = 0;
  // True for one model pass after new data was decoded or a value was set.
  virtual bool IsChanged() const = 0;
  // True when a value was set locally since the start of the current pass.
  virtual bool IsValueSet() const = 0;
  // Copies every value of a parameter of the same kind and size through this
  // parameter's own setters; false, copying nothing, otherwise.
  virtual bool CopyValuesFrom(TAVirtualVexoParamHandler* other) = 0;
};
inline TAVirtualVexoParamHandler::~TAVirtualVexoParamHandler() = default;

// A parameter holding a short list of numbers in engineering units.
class TAVirtualVexoScalarParam : public TAVirtualVexoParamHandler {
 public:
  ~TAVirtualVexoScalarParam() override = 0;
  // An index outside the values throws std::out_of_range.
  virtual double GetValue(unsigned index) const = 0;
  virtual double GetFirstValue() const = 0;
  // Clamps, keeps a backup of the raw image once per edit, encodes the value
  // and queues the owning packet.
  virtual void SetValue(unsigned index, double value) = 0;
  virtual void SetFirstValue(double value) = 0;
  virtual unsigned GetValueCount() const = 0;
  virtual void StepUp() = 0;
  virtual void StepDown() = 0;
  virtual double GetMax() const = 0;
  virtual double GetMin() const = 0;
};
inline TAVirtualVexoScalarParam::~TAVirtualVexoScalarParam() = default;

// A parameter made of points: an X list and a Y list whose sizes the kind
// fixes (callers know them from the parameter number).
class TAVirtualVexo2DParam : public TAVirtualVexoParamHandler {
 public:
  ~TAVirtualVexo2DParam() override = 0;
  virtual double GetX(unsigned index) const = 0;
  virtual void SetX(unsigned index, double value) = 0;
  virtual double GetY(unsigned index) const = 0;
  virtual void SetY(unsigned index, double value) = 0;
};
inline TAVirtualVexo2DParam::~TAVirtualVexo2DParam() = default;

// A command sent to the controller; not a parameter handle.
class TAVirtualVexoCommandHandler {
 public:
  // Fired after the command completed; executing has ended by then.
  TVirtualVexoEvent DoneEvent;
  // Fired after the command failed; executing has ended by then.
  TVirtualVexoEvent FailedEvent;

  virtual ~TAVirtualVexoCommandHandler() = 0;
  virtual void Execute() = 0;
  // True from Execute until the command is done or failed.
  virtual bool IsExecuting() const = 0;
};
inline TAVirtualVexoCommandHandler::~TAVirtualVexoCommandHandler() = default;

// A parameter whose values have texts (already translated).
class TAVirtualVexoParamWithString {
 public:
  virtual ~TAVirtualVexoParamWithString() = 0;
  // Two vectors of equal length: the values and their texts.
  virtual void GetValueTexts(std::vector<double>& values, std::vector<std::string>& texts) const = 0;
  // The text of the first entry whose value equals the argument exactly;
  // "Error!" when none does.
  virtual std::string GetTextOfValue(double value) const = 0;
  // The text of the first value of a parameter that is also scalar;
  // "Error!" otherwise.
  virtual std::string GetText() const = 0;
};
inline TAVirtualVexoParamWithString::~TAVirtualVexoParamWithString() = default;
