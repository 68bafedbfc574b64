// The messages the controller update window shows about its restore (cut
// off, a record of the completed upload not read whole, one that could not
// be deleted), as the program's message box shows them, in English and
// Polish at 96 and 120 pixels per inch: every text whole, no button on
// another.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"
#include "support/TestPaths.h"
#include "support/qt/ModalWindows.h"
#include "ui/params/ScreenRig.h"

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
        const std::string name =
            std::string("ui_firmware_restore_") + message.key + "_" + language.suffix + "_" + std::to_string(ppi);
        testing_support::SaveCheckedPictureOfBox(
            [&message] {
              if (message.file) DialogBox->AddTextArgument("%s", message.file);
              EXPECT_EQ(DialogBox->Show(message.type, TranslateKey(message.key), vexo::message_box::kOk),
                        vexo::message_box::kIdOk);
            },
            testing_support::OutputDir() / (name + ".png"), ppi);
      }
    }
  }
}

}  // namespace
}  // namespace firmware_test
