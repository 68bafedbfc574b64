#pragma once

#include <cstddef>
#include <vector>

#include "core/foundation/Closure.h"

// An ordered list of closures, each held once, that can be walked while its
// own handlers add or remove entries: an entry removed during the walk is not
// called afterwards, no remaining entry is skipped, and entries appended
// during the walk wait for the next one. Handlers unsubscribing themselves
// from the event they run in is normal in this system.
template <class Signature>
class TClosureList {
 public:
  using Closure = TClosure<Signature>;

  // Appends the closure unless an equal one is already listed.
  void Add(const Closure& closure) {
    for (const Closure& c : items_) {
      if (c == closure) return;
    }
    items_.push_back(closure);
  }

  // Removes every entry equal to the closure.
  void Remove(const Closure& closure) {
    for (std::size_t i = 0; i < items_.size();) {
      if (items_[i] == closure) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        if (walking_) {
          if (i < walk_index_) --walk_index_;
          if (i < walk_end_) --walk_end_;
        }
      } else {
        ++i;
      }
    }
  }

  std::size_t Count() const { return items_.size(); }
  bool Contains(const Closure& closure) const {
    for (const Closure& c : items_) {
      if (c == closure) return true;
    }
    return false;
  }

  // Calls the entries present when the walk starts, in order. Not re-entrant:
  // the owner drops nested walks with its firing flag.
  template <class... Args>
  void Walk(Args&&... args) {
    WalkGuard guard(*this);
    walk_index_ = 0;
    walk_end_ = items_.size();
    while (walk_index_ < walk_end_ && walk_index_ < items_.size()) {
      const Closure closure = items_[walk_index_++];
      closure(args...);
    }
  }

 private:
  struct WalkGuard {
    explicit WalkGuard(TClosureList& list) : list_(list) { list_.walking_ = true; }
    ~WalkGuard() { list_.walking_ = false; }
    TClosureList& list_;
  };

  std::vector<Closure> items_;
  bool walking_ = false;
  std::size_t walk_index_ = 0;
  std::size_t walk_end_ = 0;
};

// Sets a firing flag for a scope and clears it on every exit path, also when a
// handler throws, so a list can never stay "firing" for ever.
class TFiringScope {
 public:
  explicit TFiringScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TFiringScope() { flag_ = false; }
  TFiringScope(const TFiringScope&) = delete;
  TFiringScope& operator=(const TFiringScope&) = delete;

 private:
  bool& flag_;
};
