/*
 * Checks which closures an event calls, in what order, and what happens when a closure changes or
 * fires the event while it is running. Probes append their letter to one shared string, so a
 * single comparison covers both the calls and their order. The first half deals with the plain
 * event, the second with the list that holds sender closures and simple closures side by side.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "core/foundation/NotifyEventList.h"
#include "core/foundation/VirtualVexoEvent.h"

namespace {

// A subscriber that writes its name into a shared trace and can be told to
// act on the event while it is being fired.
struct EventProbe {
  EventProbe(std::string* trace, char name) : trace(trace), name(name) {}
  // The letter is written before the action runs, so a call shows in the trace even when its
  // action throws or removes the probe itself.
  void Handle() {
    *trace += name;
    if (action) action();
  }
  void HandleSender(void* sender) {
    *trace += name;
    last_sender = sender;
    if (action) action();
  }
  std::string* trace;
  char name;
  void* last_sender = nullptr;
  std::function<void()> action;
};

// Closures built twice from the same probe compare equal by object and function, which is what
// refusing duplicates and removing entries rely on.
TVexoClosure Of(EventProbe& p) {
  return TVexoClosure(&p, &EventProbe::Handle);
}
TNotifyEvent SenderOf(EventProbe& p) {
  return TNotifyEvent(&p, &EventProbe::HandleSender);
}

class VirtualVexoEventTest : public ::testing::Test {
 protected:
  std::string trace;
  EventProbe a{&trace, 'a'}, b{&trace, 'b'}, c{&trace, 'c'};
  TVirtualVexoEvent event;
};

TEST_F(VirtualVexoEventTest, FiresInOrderAddedAndHoldsEachClosureOnce) {
  EXPECT_EQ(event.GetCount(), 0);
  event.Fire();
  event.AddEvent(Of(b));
  event.AddEvent(Of(a));
  event.AddEvent(Of(b));
  EXPECT_EQ(event.GetCount(), 2);
  event.Notify();
  EXPECT_EQ(trace, "ba");
}

TEST_F(VirtualVexoEventTest, SameObjectOtherFunctionIsAnotherEntry) {
  struct Two {
    void X() { ++x; }
    void Y() { ++y; }
    int x = 0, y = 0;
  } two;
  event.AddEvent(&two, &Two::X);
  event.AddEvent(&two, &Two::Y);
  event.AddEvent(&a, &EventProbe::Handle);
  event.AddEvent(&b, &EventProbe::Handle);
  EXPECT_EQ(event.GetCount(), 4);
  event.RemoveEvent(&two, &Two::X);
  event.RemoveEvent(Of(c));  // never added: no change
  event.Fire();
  EXPECT_EQ(two.x, 0);
  EXPECT_EQ(two.y, 1);
  EXPECT_EQ(trace, "ab");
}

// Without the guard against nesting, a's action would fire the event again without end. Closure c
// is added during the first fire and is called only in the second: \"ab\", then \"abc\".
TEST_F(VirtualVexoEventTest, NestedFireIsDroppedAndAddedClosureWaitsForNextFire) {
  event.AddEvent(Of(a));
  event.AddEvent(Of(b));
  a.action = [&] {
    event.Fire();
    event.AddEvent(Of(c));
  };
  event.Fire();
  EXPECT_EQ(trace, "ab");
  a.action = nullptr;
  event.Fire();
  EXPECT_EQ(trace, "ababc");
}

// A fire while disabled is lost, not queued: enabling alone calls nothing.
TEST_F(VirtualVexoEventTest, DisabledEventCallsNothingAndRemembersNothing) {
  event.AddEvent(Of(a));
  event.Disable();
  event.Fire();
  event.Enable();
  EXPECT_EQ(trace, "");
  event.Fire();
  EXPECT_EQ(trace, "a");
}

struct RemovalCase {
  const char* name;
  char remover;  // which probe removes
  char removed;  // which probe it removes
  const char* first_fire;
};

class RemovalDuringFireTest : public ::testing::TestWithParam<RemovalCase> {};

// The letters index by_name, so they must lie between 'a' and 'd'. When c removes a, the later
// entries move up one place, and d must still be called; when b removes c, c must not be called
// although it was there when the fire began.
TEST_P(RemovalDuringFireTest, RemovedEntriesAreNotCalledAndNoneIsSkipped) {
  const RemovalCase& rc = GetParam();
  std::string trace;
  EventProbe a{&trace, 'a'}, b{&trace, 'b'}, c{&trace, 'c'}, d{&trace, 'd'};
  EventProbe* by_name[] = {&a, &b, &c, &d};
  TVirtualVexoEvent event;
  for (EventProbe* p : by_name) event.AddEvent(Of(*p));
  EventProbe& remover = *by_name[rc.remover - 'a'];
  EventProbe& removed = *by_name[rc.removed - 'a'];
  remover.action = [&] { event.RemoveEvent(Of(removed)); };
  event.Fire();
  EXPECT_EQ(trace, rc.first_fire);
  EXPECT_EQ(event.GetCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, RemovalDuringFireTest,
                         ::testing::Values(RemovalCase{"itself", 'b', 'b', "abcd"},
                                           RemovalCase{"a later one", 'b', 'c', "abd"},
                                           RemovalCase{"an earlier one", 'c', 'a', "abcd"},
                                           RemovalCase{"the last one", 'a', 'd', "abc"}),
                         [](const auto& info) {
                           // gtest accepts no spaces in parameter names, so \"a later one\"
                           // becomes \"a_later_one\".
                           std::string n = info.param.name;
                           for (char& ch : n) ch = ch == ' ' ? '_' : ch;
                           return n;
                         });

// The exception leaves Fire before b is reached. If the event still counted as firing afterwards,
// the second Fire would be dropped as nested and the trace would stay \"a\".
TEST_F(VirtualVexoEventTest, ThrowingClosureDoesNotLeaveTheEventFiring) {
  event.AddEvent(Of(a));
  event.AddEvent(Of(b));
  a.action = [] { throw std::runtime_error("handler failed"); };
  EXPECT_THROW(event.Fire(), std::runtime_error);
  EXPECT_EQ(trace, "a");
  a.action = nullptr;
  event.Fire();
  EXPECT_EQ(trace, "aab");
}

class NotifyEventListTest : public ::testing::Test {
 protected:
  std::string trace;
  EventProbe a{&trace, 'a'}, b{&trace, 'b'}, s{&trace, 's'}, t{&trace, 't'};
  TNotifyEventList list;
};

// The two kinds are kept apart: s was added first but runs after a and b. The second a is a
// duplicate, and GetNotifyCount counts sender closures only, hence 2.
TEST_F(NotifyEventListTest, SenderClosuresFireBeforeSimpleOnesWithTheSender) {
  list.AddSimpleEvent(Of(s));
  list.AddNotifyEvent(SenderOf(a));
  list.AddNotifyEvent(SenderOf(a));
  list.AddSimpleEvent(Of(t));
  list.AddNotifyEvent(SenderOf(b));
  int sender_token = 0;
  list.Notify(&sender_token);
  EXPECT_EQ(trace, "abst");
  EXPECT_EQ(a.last_sender, &sender_token);
  EXPECT_EQ(list.GetNotifyCount(), 2);
}

TEST_F(NotifyEventListTest, NestedNotifyIsDroppedButTheOuterFireCompletes) {
  list.AddNotifyEvent(SenderOf(a));
  list.AddNotifyEvent(SenderOf(b));
  a.action = [&] { list.Notify(nullptr); };
  list.Notify(nullptr);
  EXPECT_EQ(trace, "ab");
}

// Simple closures start after the sender closures are done, so s, added meanwhile, is still in
// time. The sender closure b is added to the part already running and has to wait for the next
// fire.
TEST_F(NotifyEventListTest, SimpleClosureAddedBySenderClosureRunsInTheSameFire) {
  list.AddNotifyEvent(SenderOf(a));
  a.action = [&] {
    list.AddSimpleEvent(Of(s));
    list.AddNotifyEvent(SenderOf(b));
  };
  list.Fire(nullptr);
  EXPECT_EQ(trace, "as");
}

TEST_F(NotifyEventListTest, RemovedClosuresAreNoLongerCalled) {
  list.AddNotifyEvent(SenderOf(a));
  list.AddSimpleEvent(Of(s));
  list.RemoveSimpleEvent(Of(t));  // never added
  list.RemoveSimpleEvent(Of(s));
  list.RemoveNotifyEvent(SenderOf(a));
  list.Fire(nullptr);
  EXPECT_EQ(trace, "");
}

TEST_F(NotifyEventListTest, ThrowingClosureDoesNotLeaveTheListFiring) {
  list.AddNotifyEvent(SenderOf(a));
  a.action = [] { throw std::runtime_error("x"); };
  EXPECT_THROW(list.Fire(nullptr), std::runtime_error);
  a.action = nullptr;
  list.Fire(nullptr);
  EXPECT_EQ(trace, "aa");
}

}  // namespace
