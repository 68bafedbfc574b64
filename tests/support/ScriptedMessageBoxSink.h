#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/MessageBoxSink.h"

namespace testing_support {

// A message-box sink that records every box and answers from a script.
// Without a scripted answer it answers `default_answer` (OK).
class ScriptedMessageBoxSink final : public vexo::IMessageBoxSink {
 public:
  struct Box {
    std::string text;
    std::string caption;
    int flags;
  };

  int ShowMessageBox(const std::string& text, const std::string& caption, int flags) override;
  std::string GetApplicationTitle() const override { return title; }

  // Answers for the next boxes, in order.
  void QueueAnswer(int answer) { answers_.push_back(answer); }

  const std::vector<Box>& boxes() const { return boxes_; }
  const Box& last() const { return boxes_.back(); }

  std::string title = "ZORVA 517";
  int default_answer = vexo::message_box::kIdOk;
  // Runs while a box is open, before it is answered (the message loop keeps
  // running under a real box).
  std::function<void(const Box&)> while_open;

 private:
  std::deque<int> answers_;
  std::vector<Box> boxes_;
};

}  // namespace testing_support
