// The whole program (the real main window, offscreen) started without a
// controller, its language switched through the language menu: the texts
// Qt writes itself (the file types a file dialog lists) are in the
// program's language, while every number the program shows keeps its
// decimal comma, in English too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QTabBar>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/ManualClock.h"
#include "support/ManualTimerScheduler.h"
#include "support/qt/QStringPrinter.h"
#include "support/qt/WholeProgram.h"
#include "ui/charts/Chart.h"
#include "ui/corrections/FrameKorekcjaKrzywej.h"
#include "ui/main/FormMain.h"
#include "ui/main/Program.h"
#include "ui/vcl/PageControl.h"
#include "ui/vcl/TabControl.h"

namespace {

// The type of a file of no known kind, in the system's file-type texts:
// what a file dialog lists for it.
constexpr char kUnknownTypeEnglish[] = "unknown";
constexpr char kUnknownTypePolish[] = "Nieznany typ";

// Whether the system's file-type data hold `text`.
bool SystemFileTypesHave(const char* text) {
  for (const QString& path :
       QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "mime/packages/freedesktop.org.xml")) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) return true;
  }
  return false;
}

// No emulator answers, so the program's timers run on a manual clock of
// their own.
class ProgramTextsLanguageTest : public ::testing::Test {
 protected:
  void Start() {
    program_ = testing_support::MakeProgram((folder_.dir().path() / "no-such-port").string(), folder_, services_);
    ASSERT_EQ(program_->Start(), TKontrolerAplikacji::StartResult::kRun);
    Tick(5);
  }

  TFormMain& Window() const { return program_->MainWindow(); }
  void Tick(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      timers_.Advance(TKontrolerAplikacji::kProcessIntervalMs);
      QCoreApplication::processEvents();
    }
  }
  void ChooseLanguage(const QString& caption) {
    testing_support::ChooseLanguage(Window(), caption);
    Tick(5);
  }

  // What a file dialog lists as the type of a file of no known kind.
  QString UnknownFileType() const {
    const std::string path = folder_.dir().File("settings.bin");
    std::ofstream(path, std::ios::binary) << std::string("\x01\x02\xFE\xFF\x00\x7F", 6);
    return QFileIconProvider().type(QFileInfo(QString::fromStdString(path)));
  }

  // The tick labels of the gas-pressure correction chart's bottom axis
  // (0.5 to 3.0 bar), its tab chosen as the installer chooses it.
  std::vector<QString> PressureTickLabels() {
    TFormMain& window = Window();
    EXPECT_TRUE(window.SelectPage(window.PageControl1, window.TabMapa));
    const std::vector<std::uint8_t>& kinds = window.GetMapTabIds();
    int pressure = -1;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] == TFormMain::kPressure) pressure = static_cast<int>(i);
    }
    EXPECT_GE(pressure, 0) << "the generation-9 model offers the gas-pressure correction";
    window.TabControlMapy->findChild<QTabBar*>()->setCurrentIndex(pressure);
    Tick(2);
    charts::Chart& chart = *window.FrameKorekcjaOdCisnienia->Chart1;
    chart.replot();
    const QVector<QString> labels = chart.xAxis->tickVectorLabels();
    return std::vector<QString>(labels.begin(), labels.end());
  }

  testing_support::ManualClock timer_clock_;
  testing_support::ManualTimerScheduler timers_{timer_clock_};
  testing_support::ProgramFolder folder_;
  testing_support::ProgramServices services_;
  std::unique_ptr<vexo::Program> program_;
};

TEST_F(ProgramTextsLanguageTest, QtsTextsFollowTheLanguageAndNumbersKeepTheirComma) {
  Start();
  ChooseLanguage("Polski");
  const QString polish = UnknownFileType();
  ChooseLanguage("English");
  EXPECT_EQ(UnknownFileType(), kUnknownTypeEnglish);
  const std::vector<QString> labels = PressureTickLabels();
  ASSERT_FALSE(labels.empty());
  EXPECT_NE(std::find(labels.begin(), labels.end(), QString("1,5")), labels.end()) << ::testing::PrintToString(labels);
  for (const QString& label : labels) EXPECT_FALSE(label.contains('.')) << label.toStdString();

  // Where the system's file-type texts have no Polish, Qt has none to show.
  if (!SystemFileTypesHave(kUnknownTypePolish)) GTEST_SKIP() << "the system's file types have no Polish texts";
  EXPECT_EQ(polish, kUnknownTypePolish);
}

}  // namespace
