/*
 * Records each box first, then runs the hook, then answers, so the hook can still queue the answer
 * for its own box.
 */
#include "support/ScriptedMessageBoxSink.h"

namespace testing_support {

int ScriptedMessageBoxSink::ShowMessageBox(const std::string& text, const std::string& caption, int flags) {
  boxes_.push_back(Box{text, caption, flags});
  if (while_open) {
    // A copy, because a hook that opens another box grows `boxes_` and may move its elements.
    const Box box = boxes_.back();
    while_open(box);
  }
  if (answers_.empty()) return default_answer;
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace testing_support
