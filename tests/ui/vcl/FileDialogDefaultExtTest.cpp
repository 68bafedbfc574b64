// The name a file dialog gives back for a name typed without its extension:
// the default extension is added whether the caller wrote it "osc", ".osc"
// or "*.osc", in the save dialog and in the open dialog, with the dialog
// itself driven by typing the name and pressing Enter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <ostream>
#include <string>

#include "support/TestPaths.h"
#include "support/qt/WidgetDriver.h"
#include "ui/vcl/FileDialog.h"

namespace {

struct ExtCase {
  const char* name;
  bool save;
  QString defaultExt;
  QString typed;
  std::string expected;
};

void PrintTo(const ExtCase& c, std::ostream* os) {
  *os << c.name;
}

class FileDialogDefaultExtTest : public ::testing::TestWithParam<ExtCase> {};

// Types `typed` into the shown dialog's file name and presses Enter.
void TypeNameAndConfirm(const QString& typed) {
  QTimer::singleShot(0, qApp, [typed] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    testing_support::TypeText(edit, typed);
    testing_support::KeyClick(edit, Qt::Key_Return);
    // A dialog that did not take the name must not hold the test up.
    if (dialog->isVisible()) dialog->reject();
  });
}

TEST_P(FileDialogDefaultExtTest, TypedNameGetsTheExtension) {
  const ExtCase& c = GetParam();
  // The folder is empty, so no completion list opens over the name.
  testing_support::TempDir dir;
  vcl::SaveDialog save;
  vcl::OpenDialog open;
  vcl::FileDialog& dialog = c.save ? static_cast<vcl::FileDialog&>(save) : open;
  dialog.SetInitialDir(QString::fromStdString(dir.path().string()));
  dialog.SetFilter("Recordings|*.osc|All files|*.*");
  dialog.SetDefaultExt(c.defaultExt);
  TypeNameAndConfirm(c.typed);
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.GetFileName().toStdString(), dir.File(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Forms, FileDialogDefaultExtTest,
                         ::testing::Values(ExtCase{"SaveBare", true, "osc", "nagranie", "nagranie.osc"},
                                           ExtCase{"SaveWithDot", true, ".osc", "nagranie", "nagranie.osc"},
                                           ExtCase{"SaveAsPattern", true, "*.osc", "nagranie", "nagranie.osc"},
                                           ExtCase{"OpenBare", false, "osc", "nagranie", "nagranie.osc"},
                                           ExtCase{"OpenWithDot", false, ".osc", "nagranie", "nagranie.osc"},
                                           ExtCase{"OpenAsPattern", false, "*.osc", "nagranie", "nagranie.osc"},
                                           // A name with an extension of its own keeps it.
                                           ExtCase{"OwnExtensionKept", true, "*.osc", "nagranie.bak", "nagranie.bak"},
                                           // Without a default extension the name stays as typed.
                                           ExtCase{"NoDefaultExt", true, "", "nagranie", "nagranie"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileDialogSuffixTest, PatternAndDotAreNotPartOfTheExtension) {
  EXPECT_EQ(vcl::FileDialog::ToSuffix("osc"), "osc");
  EXPECT_EQ(vcl::FileDialog::ToSuffix(".osc"), "osc");
  EXPECT_EQ(vcl::FileDialog::ToSuffix("*.osc"), "osc");
  EXPECT_EQ(vcl::FileDialog::ToSuffix("*.fpg"), "fpg");
  EXPECT_EQ(vcl::FileDialog::ToSuffix(""), "");
}

}  // namespace
