#pragma once

#include <string>

#include "core/params/AVirtualVexoParams.h"

// The model: the virtual controller that bound controls, screens and the
// application controller see. Implemented by the framework base and, through
// it, by every controller generation.
//
// Lookups by number find a parameter when the number lies in the table, its
// entry is registered or pre-registered and the parameter is active; finding
// it marks the number taken even when the conversion to the asked interface
// then fails. A miss, or a parameter of another kind, gives null and false;
// lookups never throw.
class TAVirtualVexo {
 public:
  virtual ~TAVirtualVexo() = 0;
  // With a port: marks the model connected, result false. Without: stays not
  // connected, result true.
  virtual bool Connect() = 0;
  virtual bool IsConnected() = 0;
  // When marked connected: clears the mark, detaches and clears the queue,
  // closes the port; false. Otherwise true and nothing happens.
  virtual bool Disconnect() = 0;
  // True while packets wait or every channel is occupied.
  virtual bool IsTransmitting() = 0;
  // One pass: refresh change flags, hand each parameter the model, decode.
  virtual void InitializeParams() = 0;
  // The per-tick pass: refresh, decode, one pass of the transmission queue.
  virtual void Process() = 0;
  virtual bool GetParamHandler(int number, TAVirtualVexoParamHandler*& out) = 0;
  virtual bool GetScalarParam(int number, TAVirtualVexoScalarParam*& out) = 0;
  virtual bool GetCommandHandler(int number, TAVirtualVexoCommandHandler*& out) = 0;
  virtual bool Get2DParam(int number, TAVirtualVexo2DParam*& out) = 0;
  virtual bool GetParamWithString(int number, TAVirtualVexoParamWithString*& out) = 0;
  virtual bool ParamExists(int number) = 0;
  // Diagnostic read of one table entry without the lookup's side effect.
  // State: 0 empty, 1 registered, 2 pre-registered, 3 deleted. True exactly
  // when `handler` is not null.
  virtual bool GetParamInfo(int number, TAVirtualVexoParamHandler*& handler, char& state, std::string& name,
                            bool& taken) = 0;
};
inline TAVirtualVexo::~TAVirtualVexo() = default;
