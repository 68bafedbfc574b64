#pragma once

#include "core/foundation/ClosureList.h"

// The VCL notify-event shape: a closure told who sent the notification. The
// sender is an opaque identity (may be null), never dereferenced by the list.
using TNotifyEvent = TClosure<void(void* sender)>;
using TSimpleEvent = TClosure<void()>;

// A notification list of sender closures and parameterless closures, each
// added once; a fire calls the sender closures first, then the simple ones,
// each group in the order added; a fire from inside one of its closures is
// dropped. Subscribers remove themselves before they are destroyed.
class TNotifyEventList {
 public:
  TNotifyEventList() = default;
  TNotifyEventList(const TNotifyEventList&) = delete;
  TNotifyEventList& operator=(const TNotifyEventList&) = delete;

  void AddNotifyEvent(const TNotifyEvent& closure) { notify_.Add(closure); }
  void RemoveNotifyEvent(const TNotifyEvent& closure) { notify_.Remove(closure); }
  void AddSimpleEvent(const TSimpleEvent& closure) { simple_.Add(closure); }
  void RemoveSimpleEvent(const TSimpleEvent& closure) { simple_.Remove(closure); }

  void Notify(void* sender) { Fire(sender); }
  void Fire(void* sender);

  int GetNotifyCount() const { return static_cast<int>(notify_.Count()); }
  int GetSimpleCount() const { return static_cast<int>(simple_.Count()); }

 private:
  TClosureList<void(void*)> notify_;
  TClosureList<void()> simple_;
  bool firing_ = false;
};
