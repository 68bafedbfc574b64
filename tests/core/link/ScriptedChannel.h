#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/link/AVirtualVexoCommPort.h"

namespace testing_support {

// A logical channel whose transfers end when the test says so. It records
// how it was programmed (in call order) and every request it was started
// with. Like the port's channel, a start on a closed port fails at once and
// leaves the previous answer in place.
class ScriptedChannel final : public TAVirtualVexoCommPortSocket {
 public:
  using Bytes = std::vector<std::uint8_t>;

  void SetRequest(const Bytes& bytes) override {
    calls.push_back("SetRequest");
    request = bytes;
  }
  void SetExtraAnswerTime(unsigned ms) override {
    calls.push_back("SetExtraAnswerTime");
    extra_answer_time = ms;
  }
  void SetFailurePause(unsigned ms) override {
    calls.push_back("SetFailurePause");
    failure_pause = ms;
  }
  void SetSuccessPause(unsigned ms) override {
    calls.push_back("SetSuccessPause");
    success_pause = ms;
  }
  void SetExpectedLength(unsigned count) override {
    calls.push_back("SetExpectedLength");
    expected_length = count;
  }
  void SetAnswerPrefix(const Bytes& bytes) override {
    calls.push_back("SetAnswerPrefix");
    prefix = bytes;
  }
  void SetLengthInAnswer(bool flag) override {
    calls.push_back("SetLengthInAnswer");
    length_in_answer = flag;
  }
  void Start() override {
    calls.push_back("Start");
    if (!port_open) {
      busy = false;
      failed = true;
      return;
    }
    if (busy) return;
    busy = true;
    answer.clear();
    started.push_back(request);
  }
  void Release() override {
    ++releases;
    busy = false;
  }
  bool IsBusy() const override { return busy; }
  bool IsInTransfer() const override { return busy; }
  Bytes GetAnswer() const override { return answer; }
  bool IsFailed() const override { return failed; }

  // The transfer ends with a complete answer.
  void Answer(const Bytes& bytes) {
    answer = bytes;
    busy = false;
    failed = false;
  }
  // The transfer fails (deadline, write failure), keeping what came.
  void Fail(const Bytes& partial = {}) {
    answer = partial;
    busy = false;
    failed = true;
  }

  std::vector<std::string> calls;
  std::vector<Bytes> started;
  Bytes request;
  Bytes prefix;
  Bytes answer;
  unsigned expected_length = 0;
  unsigned extra_answer_time = 0;
  unsigned failure_pause = 50;
  unsigned success_pause = 20;
  bool length_in_answer = false;
  bool busy = false;
  bool failed = true;
  bool port_open = true;
  int releases = 0;
};

}  // namespace testing_support
