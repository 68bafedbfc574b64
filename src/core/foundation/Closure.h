#pragma once

#include <cstring>
#include <type_traits>

// A closure the way the event lists of this system need it: an object and one
// of its member functions, comparable by (code, object) so that a list can add
// a handler once and remove it again. std::function cannot be compared, which
// is why every event list of the system uses this type.
template <class Signature>
class TClosure;

template <class R, class... Args>
class TClosure<R(Args...)> {
 public:
  TClosure() = default;

  template <class T>
  TClosure(T* object, R (T::*method)(Args...)) : object_(object), invoke_(&InvokeMember<T>) {
    static_assert(sizeof(method) <= sizeof(code_), "member function pointer too large");
    std::memcpy(code_, &method, sizeof(method));
  }

  // A free function; the object is null.
  explicit TClosure(R (*function)(Args...)) : invoke_(&InvokeFree) {
    std::memcpy(code_, &function, sizeof(function));
  }

  explicit operator bool() const { return invoke_ != nullptr; }

  R operator()(Args... args) const { return invoke_(object_, code_, static_cast<Args&&>(args)...); }

  const void* object() const { return object_; }

  friend bool operator==(const TClosure& a, const TClosure& b) {
    return a.object_ == b.object_ && a.invoke_ == b.invoke_ && std::memcmp(a.code_, b.code_, sizeof(a.code_)) == 0;
  }

 private:
  using Invoker = R (*)(void*, const unsigned char*, Args&&...);

  template <class T>
  static R InvokeMember(void* object, const unsigned char* code, Args&&... args) {
    R (T::*method)(Args...);
    std::memcpy(&method, code, sizeof(method));
    return (static_cast<T*>(object)->*method)(static_cast<Args&&>(args)...);
  }

  static R InvokeFree(void*, const unsigned char* code, Args&&... args) {
    R (*function)(Args...);
    std::memcpy(&function, code, sizeof(function));
    return function(static_cast<Args&&>(args)...);
  }

  void* object_ = nullptr;
  Invoker invoke_ = nullptr;
  // Big enough for a member function pointer of any class (two words on the
  // Itanium ABI); zero-filled so equal closures compare equal byte for byte.
  alignas(void*) unsigned char code_[2 * sizeof(void*)] = {};
};

// Binds a member function to its object: MakeClosure(this, &TFoo::OnDone).
template <class T, class R, class... Args>
TClosure<R(Args...)> MakeClosure(T* object, R (T::*method)(Args...)) {
  return TClosure<R(Args...)>(object, method);
}
