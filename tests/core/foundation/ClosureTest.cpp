/*
 * Exercises closures that bind a member function to an object or wrap a free function: calling
 * them, comparing them and testing them for emptiness. Counter, Base, Derived and the free-call
 * counter serve as targets whose numbers show which body ran.
 */
#include "core/foundation/Closure.h"

#include <gtest/gtest.h>

namespace {

struct Counter {
  void Up() { ++count; }
  void Down() { --count; }
  void Add(int n) { count += n; }
  int count = 0;
};

struct Base {
  virtual ~Base() = default;
  virtual void Hit() { hits += 1; }
  int hits = 0;
};
struct Derived : Base {
  void Hit() override { hits += 10; }
};

int g_free_calls = 0;
void FreeHandler() { ++g_free_calls; }

TEST(ClosureTest, CallsTheBoundMemberOnItsObject) {
  Counter c;
  TClosure<void()> up(&c, &Counter::Up);
  up();
  up();
  TClosure<void(int)> add(&c, &Counter::Add);
  add(5);
  EXPECT_EQ(c.count, 7);
}

TEST(ClosureTest, EqualOnlyForSameCodeAndSameObject) {
  Counter a, b;
  EXPECT_EQ(MakeClosure(&a, &Counter::Up), MakeClosure(&a, &Counter::Up));
  EXPECT_FALSE(MakeClosure(&a, &Counter::Up) == MakeClosure(&b, &Counter::Up));
  EXPECT_FALSE(MakeClosure(&a, &Counter::Up) == MakeClosure(&a, &Counter::Down));
  EXPECT_FALSE(TClosure<void()>() == MakeClosure(&a, &Counter::Up));
}

TEST(ClosureTest, VirtualMembersDispatchOnTheObject) {
  Derived d;
  // Built from a Base pointer and Base::Hit, so a count of 10 instead of 1 proves that the call is
  // resolved on the object, not fixed when the closure is made.
  TClosure<void()> hit(static_cast<Base*>(&d), &Base::Hit);
  hit();
  EXPECT_EQ(d.hits, 10);
}

TEST(ClosureTest, FreeFunctionsAndEmptyClosures) {
  TClosure<void()> empty;
  EXPECT_FALSE(empty);
  TClosure<void()> free_fn(&FreeHandler);
  ASSERT_TRUE(free_fn);
  free_fn();
  EXPECT_EQ(g_free_calls, 1);
  EXPECT_EQ(free_fn, TClosure<void()>(&FreeHandler));
}

}  // namespace
