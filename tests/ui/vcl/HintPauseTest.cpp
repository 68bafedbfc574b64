// The application's hint pause: every control's style answers it, and
// nothing else of the style changes.
#include <QApplication>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/vcl/Button.h"
#include "ui/vcl/HintPause.h"

namespace {

TEST(HintPauseTest, EveryControlsStyleAnswersThePauseAndTheRestStays) {
  QStyle* before = QApplication::style();
  const int button_margin = before->pixelMetric(QStyle::PM_ButtonMargin);
  const int tool_tip_opacity = before->styleHint(QStyle::SH_ToolTipLabel_Opacity);
  const QPalette palette = before->standardPalette();

  vcl::SetHintPause(800);
  EXPECT_EQ(vcl::GetHintPause(), 800);
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 800);
  vcl::Button button;
  QWidget* widget = &button;
  EXPECT_EQ(widget->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, widget), 800);
  EXPECT_EQ(QApplication::style()->pixelMetric(QStyle::PM_ButtonMargin), button_margin);
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTipLabel_Opacity), tool_tip_opacity);
  EXPECT_EQ(QApplication::style()->standardPalette(), palette);

  // A second setting changes the pause of the same style.
  QStyle* wrapped = QApplication::style();
  vcl::SetHintPause(250);
  EXPECT_EQ(QApplication::style(), wrapped);
  EXPECT_EQ(widget->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, widget), 250);
  vcl::SetHintPause(800);
}

}  // namespace
