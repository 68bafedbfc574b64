#pragma once

#include "core/foundation/ClosureList.h"

// A parameterless closure: an object and one of its member functions.
using TVexoClosure = TClosure<void()>;

// The multicast notification of the framework and the models: closures are
// called in the order added, each held once; a fire from inside one of its
// own closures is dropped; a disabled event calls nothing and remembers
// nothing. The event does not own the objects of its closures.
class TVirtualVexoEvent {
 public:
  TVirtualVexoEvent() = default;
  TVirtualVexoEvent(const TVirtualVexoEvent&) = delete;
  TVirtualVexoEvent& operator=(const TVirtualVexoEvent&) = delete;

  void AddEvent(const TVexoClosure& closure) { closures_.Add(closure); }
  template <class T>
  void AddEvent(T* object, void (T::*method)()) {
    AddEvent(TVexoClosure(object, method));
  }
  void RemoveEvent(const TVexoClosure& closure) { closures_.Remove(closure); }
  template <class T>
  void RemoveEvent(T* object, void (T::*method)()) {
    RemoveEvent(TVexoClosure(object, method));
  }

  void Fire();
  void Notify() { Fire(); }
  void Enable() { enabled_ = true; }
  void Disable() { enabled_ = false; }
  bool IsEnabled() const { return enabled_; }
  int GetCount() const { return static_cast<int>(closures_.Count()); }

 private:
  TClosureList<void()> closures_;
  bool enabled_ = true;
  bool firing_ = false;
};
