#pragma once

#include <QLabel>
#include <QPointer>
#include <memory>

#include "core/foundation/TimerScheduler.h"

// The application's hint window: a hint is at most as wide as a fixed sample
// text (longer hints wrap), has a raised one-pixel edge, and stays up for 8
// seconds unless the pointer leaves its control or the user clicks or types.
// Installed, it shows every widget's tool tip in place of Qt's own.
class TMyHintWindow : public QLabel {
 public:
  static constexpr int kHintHidePauseMs = 8000;
  static constexpr const char* kSampleText = "1234567890 1234567890 1234567890 1234567890 1234567890";

  explicit TMyHintWindow(QWidget* parent = nullptr);
  ~TMyHintWindow() override;

  // The size of the window for `hint`, at most `max_width` and at most the
  // sample text wide, at the origin.
  QRect CalcHintRect(int max_width, const QString& hint) const;
  // Shows `hint` in `rect` (global coordinates) for the hide pause.
  void ActivateHint(const QRect& rect, const QString& hint);
  void HideHint();

  // Shows the tool tips of the application's widgets from now on.
  void InstallAsApplicationHintWindow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnHideTimer(void* sender);
  void ShowHintFor(QWidget* widget, const QPoint& global_pos);

  std::unique_ptr<vexo::ITimer> hide_timer_;
  QPointer<QWidget> hinted_;
};
