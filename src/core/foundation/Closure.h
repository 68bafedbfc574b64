#pragma once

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
  TClosure(T* object, R (T::*method)(Args...))
      : object_(object), invoke_(&InvokeMember<T>), method_(reinterpret_cast<Method>(method)) {}

  // A free function; the object is null.
  explicit TClosure(R (*function)(Args...)) : invoke_(&InvokeFree), function_(function) {}

  explicit operator bool() const { return invoke_ != nullptr; }

  R operator()(Args... args) const { return invoke_(*this, static_cast<Args&&>(args)...); }

  const void* object() const { return object_; }

  friend bool operator==(const TClosure& a, const TClosure& b) {
    return a.object_ == b.object_ && a.invoke_ == b.invoke_ && a.method_ == b.method_ && a.function_ == b.function_;
  }

 private:
  // A member function is kept as a pointer to a member of a class that is
  // never defined and cast back to its own class when called, a round trip
  // the language guarantees. Kept as a typed pointer rather than as bytes,
  // it lets the optimiser see that a call to a non-virtual member reads no
  // virtual table from a small object.
  class AnyClass;
  using Method = R (AnyClass::*)(Args...);
  using Invoker = R (*)(const TClosure&, Args&&...);

  template <class T>
  static R InvokeMember(const TClosure& closure, Args&&... args) {
    const auto method = reinterpret_cast<R (T::*)(Args...)>(closure.method_);
    return (static_cast<T*>(closure.object_)->*method)(static_cast<Args&&>(args)...);
  }

  static R InvokeFree(const TClosure& closure, Args&&... args) {
    return closure.function_(static_cast<Args&&>(args)...);
  }

  void* object_ = nullptr;
  Invoker invoke_ = nullptr;
  Method method_ = nullptr;
  R (*function_)(Args...) = nullptr;
};

// Binds a member function to its object: MakeClosure(this, &TFoo::OnDone).
template <class T, class R, class... Args>
TClosure<R(Args...)> MakeClosure(T* object, R (T::*method)(Args...)) {
  return TClosure<R(Args...)>(object, method);
}
