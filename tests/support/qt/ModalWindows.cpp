/*
 * Reaches a modal window while the call that opened it is still blocked. A timer set before that
 * call fires inside the window's own event loop and hands the window to the test's function. The
 * picture helper builds on this: it swaps in a dialog box with a real Qt sink, photographs the box
 * and clicks it shut.
 */
#include "support/qt/ModalWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <boost/shared_ptr.hpp>

#include "core/foundation/DialogBox.h"
#include "support/qt/ScreenChecks.h"
#include "ui/foundation/QtMessageBoxSink.h"
#include "ui/vcl/Screen.h"

namespace testing_support {

void ActOnModalWindow(const std::function<void()>& open, const std::function<bool(QWidget& window)>& act) {
  // Started before the window's own event loop runs: it looks for the
  // window from every loop `open` runs until `act` is done, and is gone
  // with `open`.
  QTimer watch;
  // Single shot, so the timer is idle while `act` runs and an event loop started there cannot
  // enter it again; it is restarted only when there is more to do.
  watch.setSingleShot(true);
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* window = QApplication::activeModalWidget();
    if (!window || !act(*window)) watch.start();
  });
  watch.start();
  open();
  watch.stop();
}

void SaveCheckedPictureOfBox(const std::function<void()>& show, const std::filesystem::path& file, int ppi,
                             const std::function<void(QMessageBox& box)>& look) {
  vexo::QtMessageBoxSink sink;
  const boost::shared_ptr<TDialogBox> before = DialogBox;
  DialogBox.reset(new TDialogBox(sink));
  bool pictured = false;
  ActOnModalWindow(show, [&](QWidget& window) {
    auto* box = qobject_cast<QMessageBox*>(&window);
    // Another modal window is left alone and the watch goes on.
    if (!box) return false;
    if (look) look(*box);
    QFont font = box->font();
    // Starts from the resolved pixel size, since a font set in points reports -1 as its own pixel
    // size.
    font.setPixelSize(vcl::ScaleForPixelsPerInch(QFontInfo(font).pixelSize(), ppi));
    box->setFont(font);
    box->adjustSize();
    SaveCheckedPicture(box, file);
    pictured = true;
    // The click closes the box, which lets `show` return.
    box->defaultButton()->click();
    return true;
  });
  // Put back before `sink` goes out of scope, as the temporary dialog box was built on it.
  DialogBox = before;
  EXPECT_TRUE(pictured) << "no message box came up for " << file.filename();
}

}  // namespace testing_support
