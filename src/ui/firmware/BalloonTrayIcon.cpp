/*
 * Shows a notice as a balloon on a notification area icon, or as text in a status panel where
 * there is no such area, and turns clicks and the time-out into notify events. The path is chosen
 * once, in the constructor: from then on an empty tray_ means the panel. Balloon and panel clicks
 * meet in BalloonClicked, so handlers need not know which path was used. While shown_ is false,
 * incoming clicks and time-outs are dropped.
 */
#include "ui/firmware/BalloonTrayIcon.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

#include "ui/foundation/EngineText.h"
#include "ui/vcl/Panel.h"

TBalloonTrayIcon::TBalloonTrayIcon(vcl::Panel* status_panel, std::function<bool()> tray_available)
    : balloon_timer_(std::make_unique<QTimer>()), status_panel_(status_panel) {
  const bool available = tray_available ? tray_available() : QSystemTrayIcon::isSystemTrayAvailable();
  if (available) {
    // The application's icon; the information icon where the program has none.
    QIcon picture = QApplication::windowIcon();
    if (picture.isNull()) picture = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    tray_ = std::make_unique<QSystemTrayIcon>(picture);
    // Trigger is the plain click and Context the request for a context menu; other reasons, such
    // as a double click, raise no event here.
    QObject::connect(tray_.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::Trigger) IconActivated(true);
      if (reason == QSystemTrayIcon::Context) IconActivated(false);
    });
    QObject::connect(tray_.get(), &QSystemTrayIcon::messageClicked, [this] { BalloonClicked(); });
  }
  // QSystemTrayIcon signals a click on its message but not its expiry, so this timer supplies the
  // time-out.
  balloon_timer_->setSingleShot(true);
  balloon_timer_->setInterval(kBalloonTimeoutMs);
  QObject::connect(balloon_timer_.get(), &QTimer::timeout, [this] { BalloonTimedOut(); });
}

TBalloonTrayIcon::~TBalloonTrayIcon() {
  HideIcon();
}

void TBalloonTrayIcon::Fire(const TNotifyEvent& event) {
  if (event) event(nullptr);
}

void TBalloonTrayIcon::ShowIcon() {
  if (tray_) tray_->show();
  shown_ = true;
}

void TBalloonTrayIcon::HideIcon() {
  if (tray_) tray_->hide();
  // Without the shown_ test, destroying an icon that was never shown would wipe whatever caption
  // the panel has. The QPointer reads null once the panel is gone.
  if (!tray_ && status_panel_ && shown_) {
    status_panel_->SetCaption(QString());
    status_panel_->SetOnClick({});
  }
  balloon_timer_->stop();
  shown_ = false;
}

bool TBalloonTrayIcon::ShowBalloon(const std::string& title, const std::string& text, int icon_kind) {
  if (!shown_) ShowIcon();
  shown_title_ = vexo::ToQString(title).left(kMaxTitleLength);
  shown_text_ = vexo::ToQString(text).left(kMaxTextLength);
  if (tray_) {
    QSystemTrayIcon::MessageIcon icon = QSystemTrayIcon::NoIcon;
    if (icon_kind == kBalloonInfo) icon = QSystemTrayIcon::Information;
    if (icon_kind == kBalloonWarning) icon = QSystemTrayIcon::Warning;
    if (icon_kind == kBalloonError) icon = QSystemTrayIcon::Critical;
    tray_->showMessage(shown_title_, shown_text_, icon, kBalloonTimeoutMs);
    // Starting a running timer restarts it, so a second balloon gets its full 10 seconds.
    balloon_timer_->start();
    return true;
  }
  if (!status_panel_) return false;
  // The status row keeps the notice until it is clicked.
  status_panel_->SetCaption(shown_title_ + ": " + shown_text_);
  status_panel_->SetOnClick(vcl::NotifyEvent(this, &TBalloonTrayIcon::StatusPanelClick));
  return true;
}

void TBalloonTrayIcon::ShowNotice(const std::string& title, const std::string& text, std::function<void()> on_click) {
  on_click_ = std::move(on_click);
  // Both clicks run on_click_, but only the balloon's click or time-out hides the icon afterwards.
  OnIconClick = TNotifyEvent(this, &TBalloonTrayIcon::RunClick);
  OnBalloonClick = TNotifyEvent(this, &TBalloonTrayIcon::RunClick);
  SetHideAfterBalloon(true);
  ShowBalloon(title, text, kBalloonInfo);
}

void TBalloonTrayIcon::IconActivated(bool left_button) {
  if (!shown_) return;
  Fire(left_button ? OnLeftButtonDown : OnRightButtonDown);
  Fire(OnIconClick);
}

void TBalloonTrayIcon::BalloonClicked() {
  if (!shown_) return;
  // Stopped before the handler runs, so a clicked balloon does not also report a time-out.
  balloon_timer_->stop();
  Fire(OnBalloonClick);
  if (hide_after_balloon_) HideIcon();
}

void TBalloonTrayIcon::BalloonTimedOut() {
  if (!shown_) return;
  Fire(OnBalloonTimeout);
  if (hide_after_balloon_) HideIcon();
}

void TBalloonTrayIcon::StatusPanelClick(QObject*) {
  BalloonClicked();
}

void TBalloonTrayIcon::RunClick(void*) {
  if (on_click_) on_click_();
}
