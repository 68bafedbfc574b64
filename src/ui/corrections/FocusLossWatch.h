#pragma once

#include <QEvent>
#include <QObject>
#include <functional>

namespace corrections {

// Runs a handler whenever the watched control loses the keyboard focus: the
// exit event of the correction editors' key-taking controls.
class FocusLossWatch final : public QObject {
 public:
  FocusLossWatch(QObject* watched, std::function<void()> handler) : QObject(watched), handler_(std::move(handler)) {
    watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut && handler_) handler_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> handler_;
};

}  // namespace corrections
