#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "app/SoftwareUpdateService.h"
#include "core/foundation/NotifyEventList.h"
#include "ui/vcl/Panel.h"

class QSystemTrayIcon;
class QTimer;

// The application's icon in the notification area with balloon tips, and
// its events: a click on the icon (either button), a click on the balloon,
// the balloon's time-out. Where the desktop has no notification area the
// notice goes to a panel of the main window's status row instead, and a
// click on that panel counts as a click on the balloon. GUI thread only.
class TBalloonTrayIcon : public vexo::IUpdateNotice {
 public:
  static constexpr int kBalloonTimeoutMs = 10000;
  static constexpr int kMaxTitleLength = 63;
  static constexpr int kMaxTextLength = 255;
  static constexpr int kMaxTipLength = 127;
  // Balloon icon kinds.
  static constexpr int kBalloonNone = 0;
  static constexpr int kBalloonInfo = 1;
  static constexpr int kBalloonWarning = 2;
  static constexpr int kBalloonError = 3;

  // `status_panel`: the fallback without a notification area (may be null);
  // `tray_available`: whether the desktop has one (the system's answer by
  // default).
  explicit TBalloonTrayIcon(vcl::Panel* status_panel = nullptr, std::function<bool()> tray_available = {});
  ~TBalloonTrayIcon() override;
  TBalloonTrayIcon(const TBalloonTrayIcon&) = delete;
  TBalloonTrayIcon& operator=(const TBalloonTrayIcon&) = delete;

  void ShowIcon();
  void HideIcon();
  // Shows the icon first when it is not shown; a longer title or text is
  // cut to its field.
  bool ShowBalloon(const std::string& title, const std::string& text, int icon_kind);
  void SetHideAfterBalloon(bool hide) { hide_after_balloon_ = hide; }
  bool IsShown() const { return shown_; }

  // The notice of the version check: events to the click, balloon shown.
  void ShowNotice(const std::string& title, const std::string& text, std::function<void()> on_click) override;

  // The icon's events, as the notification area reports them.
  void IconActivated(bool left_button);
  void BalloonClicked();
  void BalloonTimedOut();

  TNotifyEvent OnIconClick;
  TNotifyEvent OnRightButtonDown;
  TNotifyEvent OnLeftButtonDown;
  TNotifyEvent OnBalloonClick;
  TNotifyEvent OnBalloonTimeout;

  // What tests read.
  QString GetShownTitle() const { return shown_title_; }
  QString GetShownText() const { return shown_text_; }
  bool UsesStatusRow() const { return !tray_; }

 private:
  void StatusPanelClick(QObject* sender);
  void RunClick(void* sender);
  static void Fire(const TNotifyEvent& event);

  bool shown_ = false;
  bool hide_after_balloon_ = false;
  std::unique_ptr<QSystemTrayIcon> tray_;
  std::unique_ptr<QTimer> balloon_timer_;
  QPointer<vcl::Panel> status_panel_;
  std::function<void()> on_click_;
  QString shown_title_;
  QString shown_text_;
};
