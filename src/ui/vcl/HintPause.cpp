#include "ui/vcl/HintPause.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace vcl {

namespace {

class HintPauseStyle final : public QProxyStyle {
 public:
  HintPauseStyle(QStyle* base, int pause) : QProxyStyle(base), pause_(pause) {}

  void SetPause(int pause) { pause_ = pause; }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return pause_;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

 private:
  int pause_;
};

}  // namespace

void SetHintPause(int milliseconds) {
  if (auto* style = dynamic_cast<HintPauseStyle*>(QApplication::style())) {
    style->SetPause(milliseconds);
    return;
  }
  // A fresh copy of the current style goes inside; the application lets the
  // current one go when the new style takes its place.
  QApplication::setStyle(new HintPauseStyle(QStyleFactory::create(QApplication::style()->name()), milliseconds));
}

int GetHintPause() {
  return QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
}

}  // namespace vcl
