// The messages the controller update window shows about its restore (cut
// off, a record of the completed upload not read whole, one that could not
// be deleted), as the program's message box shows them, in English and
// Polish at 96 and 120 pixels per inch: every text whole, no button on
// another.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <string>

#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"
#include "support/TestPaths.h"
#include "support/qt/ScreenChecks.h"
#include "ui/foundation/QtMessageBoxSink.h"
#include "ui/params/ScreenRig.h"
#include "ui/vcl/Screen.h"

namespace firmware_test {
namespace {

struct Message {
  const char* key;
  std::uint8_t type;
  // The file the text names, where it names one.
  const char* file;
};

// A settings folder of an installer's home, as long as such paths get.
constexpr const char* kRecord = "/home/installer/.local/share/vexo/settings/uploadCompleted.ust";

const Message kMessages[] = {
    {"1031_9", TDialogBox::kWarning, nullptr},
    {"1031_10", TDialogBox::kWarning, kRecord},
    {"1031_11", TDialogBox::kError, kRecord},
};

struct Language {
  std::string file;
  const char* suffix;
};

TEST(RestoreMessagePictures, ShowEveryTextWholeInBothLanguagesAtBothDensities) {
  const Language languages[] = {{params_test::EnglishFile(), "en"}, {params_test::PolishFile(), "pl"}};
  for (const Language& language : languages) {
    params_test::LanguageKeys keys(language.file);
    for (const int ppi : {96, 120}) {
      for (const Message& message : kMessages) {
        SCOPED_TRACE(std::string(message.key) + " " + language.suffix + " " + std::to_string(ppi));
        vexo::QtMessageBoxSink sink;
        TDialogBox box(sink);
        const std::string name =
            std::string("ui_firmware_restore_") + message.key + "_" + language.suffix + "_" + std::to_string(ppi);
        bool pictured = false;
        QTimer::singleShot(0, qApp, [&] {
          auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          ASSERT_NE(shown, nullptr);
          // The box's text at the density of the screen.
          QFont font = shown->font();
          font.setPixelSize(vcl::ScaleForPixelsPerInch(QFontInfo(font).pixelSize(), ppi));
          shown->setFont(font);
          shown->adjustSize();
          testing_support::SaveCheckedPicture(shown, testing_support::OutputDir() / (name + ".png"));
          pictured = true;
          shown->button(QMessageBox::Ok)->click();
        });
        if (message.file) box.AddTextArgument("%s", message.file);
        EXPECT_EQ(box.Show(message.type, TranslateKey(message.key), vexo::message_box::kOk), vexo::message_box::kIdOk);
        EXPECT_TRUE(pictured);
      }
    }
  }
}

}  // namespace
}  // namespace firmware_test
