/*
 * Checks how QtMessageBoxSink turns numeric message box flags into a QMessageBox and the user's
 * answer back into a result id. The parameterised test configures a box without showing it. The
 * later tests open real modal boxes, which block the caller, so AnswerNextBox has to be called
 * first to arrange the reply.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <ostream>

#include "core/foundation/DialogBox.h"
#include "support/ScopedKeyTranslator.h"
#include "ui/foundation/QtMessageBoxSink.h"

namespace {

namespace mb = vexo::message_box;

// One row of the table: the flags and what the box must show for them. The stream operator lets a
// failing case print its flags in hex, such as 0x104.
struct FlagsCase {
  int flags;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton default_button;
  QMessageBox::Icon icon;
  friend std::ostream& operator<<(std::ostream& os, const FlagsCase& c) {
    return os << "flags 0x" << std::hex << c.flags;
  }
};

class QtMessageBoxConfigureTest : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(QtMessageBoxConfigureTest, FlagsGiveButtonsDefaultAndIcon) {
  const FlagsCase& c = GetParam();
  QMessageBox box;
  vexo::QtMessageBoxSink::Configure(box, c.flags | mb::kTopMost);
  EXPECT_EQ(box.standardButtons(), c.buttons);
  EXPECT_EQ(box.standardButton(box.defaultButton()), c.default_button);
  EXPECT_EQ(box.icon(), c.icon);
  EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
}

// The lowest hex digit picks the buttons, the next the icon and the third the default button. In
// 0x233, 3 gives Yes, No and Cancel, 0x30 the warning icon and 0x200 the third button, Cancel. In
// 0x205 there is no third button, so the default falls back to the first, Retry.
INSTANTIATE_TEST_SUITE_P(
    Flags, QtMessageBoxConfigureTest,
    ::testing::Values(FlagsCase{0x0, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon},
                      FlagsCase{0x10, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Critical},
                      FlagsCase{0x104, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::NoIcon},
                      FlagsCase{0x24, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Question},
                      FlagsCase{0x233, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
                                QMessageBox::Warning},
                      FlagsCase{0x41, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Information},
                      FlagsCase{0x2, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Abort,
                                QMessageBox::NoIcon},
                      FlagsCase{0x205, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry,
                                QMessageBox::NoIcon}));

// Waits for the modal box that the code under test opens, then lets `act`
// answer it.
void AnswerNextBox(std::function<void(QMessageBox&)> act) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      // Stopping before act runs keeps a later tick from answering again. The timer is still
      // emitting its signal here, so it is released with deleteLater and not deleted on the spot.
      poll->stop();
      poll->deleteLater();
      act(*box);
    }
  });
  poll->start(5);
}

TEST(QtMessageBoxSinkTest, ShowsTheDialogBoxMessageAndAnswersTheButtonPressed) {
  QGuiApplication::setApplicationDisplayName("ZORVA 517");
  testing_support::ScopedKeyTranslator translator({{"1403", "Question"}});
  vexo::QtMessageBoxSink sink;
  TDialogBox box(sink);
  QString title, text;
  bool on_top = false;
  AnswerNextBox([&](QMessageBox& shown) {
    title = shown.windowTitle();
    text = shown.text();
    on_top = shown.windowFlags() & Qt::WindowStaysOnTopHint;
    shown.button(QMessageBox::No)->click();
  });
  box.AddIntArgument("%d", 4);
  // The doubled backslash passes a backslash and an n as two characters, which must become a real
  // line break. Only kYesNo is given, yet the box is expected to stay on top.
  EXPECT_EQ(box.Show(3, "Cylinders: %d\\nSave?", mb::kYesNo), mb::kIdNo);
  EXPECT_EQ(title, "Question");
  EXPECT_EQ(text, "Cylinders: 4\nSave?");
  EXPECT_TRUE(on_top);
  EXPECT_EQ(sink.GetApplicationTitle(), "ZORVA 517");
}

TEST(QtMessageBoxSinkTest, EscapeOnOkCancelAnswersCancel) {
  vexo::QtMessageBoxSink sink;
  // The dialog is rejected without a button being clicked, and the sink must still report Cancel.
  AnswerNextBox([](QMessageBox& shown) { shown.reject(); });
  EXPECT_EQ(sink.ShowMessageBox("text", "caption", mb::kOkCancel), mb::kIdCancel);
}

}  // namespace
