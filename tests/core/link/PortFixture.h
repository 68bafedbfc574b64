#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/link/VirtualVexoCommPortSocket.h"
#include "support/ByteSequence.h"
#include "support/FakeCommPort.h"
#include "support/ManualClock.h"

namespace port_test {

using platform::Tick;
using testing_support::Bytes;
using testing_support::FakeCommPort;
using testing_support::RecordingErrorSink;
using Channel = std::unique_ptr<TVirtualVexoCommPortSocket>;

// Programs one exchange and starts it.
inline void StartExchange(TVirtualVexoCommPortSocket& channel, const Bytes& request, const Bytes& prefix,
                          unsigned expectedLength, unsigned extraAnswerTimeMs = 0) {
  channel.SetRequest(request);
  channel.SetAnswerPrefix(prefix);
  channel.SetExpectedLength(expectedLength);
  channel.SetExtraAnswerTime(extraAnswerTimeMs);
  channel.Start();
}

// A port over a scripted device at 9600 baud, open, on a manual clock, its
// worker driven pass by pass. Fails the test on any driver-failure report the
// test did not ask for.
class PortFixture : public ::testing::Test {
 protected:
  static constexpr Tick kStart = 10000;

  PortFixture() : clock_(kStart), sink_(new RecordingErrorSink), port_(FakeCommPort::Worker::kDriven, sink_) {
    port_.SetBaudRate(9600);
    port_.Open();
  }

  void TearDown() override {
    if (!expectDriverErrors_) {
      EXPECT_THAT(sink_->Messages(), ::testing::IsEmpty());
    }
  }

  Channel NewChannel() { return Channel(port_.CreateChannel()); }

  void Pass() { port_.ProcessChannels(); }
  void PassAt(Tick tick) {
    clock_.Set(tick);
    Pass();
  }
  void Passes(int count) {
    for (int i = 0; i < count; ++i) Pass();
  }
  Tick Now() const { return clock_.NowMs(); }

  testing_support::ScopedManualClock clock_;
  boost::shared_ptr<RecordingErrorSink> sink_;
  FakeCommPort port_;
  bool expectDriverErrors_ = false;
};

using testing_support::Sequence;

inline Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace port_test
