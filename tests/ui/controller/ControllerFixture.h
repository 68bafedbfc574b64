#pragma once

// The dialogs and frames of the controller screens against the emulated
// generation-2 controller on a pseudo-terminal (the bound-controls fixture),
// with the program's English texts for every translation and pictures of
// the screens at two screen densities.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QWidget>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/TranslateKey.h"
#include "core/lang/CodePage.h"
#include "core/lang/QZVexoLangTranslator.h"
#include "emulator/Vexo2Layout.h"
#include "platform/system/PcIdentifier.h"
#include "support/TestPaths.h"
#include "support/qt/ScaleForScreen.h"
#include "ui/components/BoundFixture.h"
#include "ui/vcl/Control.h"
#include "ui/vcl/Screen.h"

namespace controller_test {

// The identifier of the PC the tests run on, and of another one.
inline constexpr std::uint32_t kThisPc = 0x1A2B3C4D;
inline constexpr std::uint32_t kOtherPc = 0x55667788;
inline constexpr std::uint32_t kHour = 3600;  // seconds

using bound_test::Bytes;

inline std::string EnglishFile() {
  return (testing_support::SourceDir() / "Lang" / "English.lng").string();
}
inline std::string PolishFile() {
  return (testing_support::SourceDir() / "Lang" / "Polish.lng").string();
}

// The pictures taken of every window: English at 96 and 120 pixels per
// inch, and the longer Polish texts at 96.
struct PictureCase {
  int ppi;
  std::string language;
  std::string suffix;
};
inline std::vector<PictureCase> PictureCases() {
  return {{96, EnglishFile(), ""}, {120, EnglishFile(), ""}, {96, PolishFile(), "_pl"}};
}

// Every translation key answered from one of the program's language files,
// English unless told otherwise.
class LanguageKeys final : public vexo::IKeyTranslator {
 public:
  LanguageKeys() : previous_(vexo::GetKeyTranslator()) {
    lang_.SetLanguageFileName(EnglishFile());
    vexo::SetKeyTranslator(this);
  }
  ~LanguageKeys() override { vexo::SetKeyTranslator(previous_); }
  LanguageKeys(const LanguageKeys&) = delete;
  LanguageKeys& operator=(const LanguageKeys&) = delete;
  std::string Translate(const std::string& key) override { return lang_.Translate(key); }
  void SetLanguageFile(const std::string& file) { lang_.SetLanguageFileName(file); }

 private:
  TQZVexoLangTranslator lang_;
  vexo::IKeyTranslator* previous_;
};

// This PC's identifier, as the test says.
class FixedPcIdentifier final : public platform::IPcIdentifier {
 public:
  explicit FixedPcIdentifier(std::uint32_t id) : id_(id) { platform::SetPcIdentifier(this); }
  ~FixedPcIdentifier() override { platform::SetPcIdentifier(nullptr); }
  FixedPcIdentifier(const FixedPcIdentifier&) = delete;
  FixedPcIdentifier& operator=(const FixedPcIdentifier&) = delete;
  std::uint32_t Get() const override { return id_; }

 private:
  std::uint32_t id_;
};

// Where the emulated controller keeps the values these screens show.
constexpr std::size_t kInfo = emulator::vexo2::kInformationAreaOffset;
constexpr std::size_t kSerial = emulator::vexo2::kSerialNumberOffset;
constexpr std::size_t kCounterPetrol = kInfo + 0;    // 600, half seconds, lowest byte first
constexpr std::size_t kCounterGas = kInfo + 4;       // 601
constexpr std::size_t kCounterService = kInfo + 16;  // 604
constexpr std::size_t kInfoFlags = kInfo + 141;      // 0x01 630 service on, 0x02 631 damaged
// The records 610..615 and 620..624, eleven bytes each.
inline std::size_t RecordOffset(int number) {
  const int index = number < 620 ? number - 610 : number - 620 + 6;
  return kInfo + 20 + 11 * static_cast<std::size_t>(index);
}
// Live frame: 1300 byte 1 bit 0x01; 1310 byte 2 bit 0x01, 1312 bit 0x02;
// 1100 byte 52.
constexpr std::size_t kLiveIgnition = 1;
constexpr std::size_t kLiveValve = 2;
constexpr std::size_t kLiveLevel = 52;
// The information-area write and the gas-valve write.
constexpr std::uint8_t kCmdInformationArea = emulator::vexo2::kCmdInformationArea;
constexpr std::uint8_t kCmdInjectorActivity = emulator::vexo2::kCmdInjectorActivity;

class ControllerFixture : public bound_test::BoundFixture {
 protected:
  // The model as the application hands it to its screens (it stays owned
  // by the fixture).
  boost::shared_ptr<TAVirtualVexo> Shared() {
    return boost::shared_ptr<TAVirtualVexo>(model_.get(), [](auto*) {});
  }

  // The controller's time record as its eleven image bytes.
  void PutRecord(int number, int year, int month, int day, int hour, int minute, int second, std::uint32_t pc) {
    const std::size_t at = RecordOffset(number);
    const int bytes[] = {year & 0xFF,
                         (year >> 8) & 0xFF,
                         month,
                         day,
                         hour,
                         minute,
                         second,
                         static_cast<int>(pc & 0xFF),
                         static_cast<int>((pc >> 8) & 0xFF),
                         static_cast<int>((pc >> 16) & 0xFF),
                         static_cast<int>(pc >> 24)};
    for (std::size_t i = 0; i < 11; ++i) emulator_.SetImageByte(at + i, static_cast<std::uint8_t>(bytes[i]));
  }
  // The working-time counters count half seconds.
  void PutCounter(std::size_t offset, std::uint32_t seconds) {
    const std::uint32_t halves = 2 * seconds;
    for (std::size_t i = 0; i < 4; ++i)
      emulator_.SetImageByte(offset + i, static_cast<std::uint8_t>(halves >> (8 * i)));
  }
  // The counter's raw number (half seconds).
  std::uint32_t CounterOf(std::size_t offset) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value |= static_cast<std::uint32_t>(emulator_.GetImageByte(offset + i)) << (8 * i);
    return value;
  }
  // The application's refresh tick: the model's pass, then the screens'.
  void Refresh() {
    model_->Process();
    source_->Process();
    if (screens) screens();
  }
  // Refresh ticks until the main queue is idle, then one more.
  void Settle() {
    for (int guard = 0; guard < 100000; ++guard) {
      Refresh();
      if (!model_->GetMainQueue()->IsBusy() && !model_->GetChannel()->IsBusy()) break;
      Step();
    }
    Refresh();
  }
  // The tool reads the controller's memory image again.
  void ReadImage() {
    model_->GetPacket(vexo::gen2::Packet::kMemoryImage)->Send();
    Settle();
  }
  // The controller's live state changes and the tool reads its live frame.
  void Live(std::size_t offset, std::uint8_t value) {
    emulator_.SetLiveFrameByte(offset, value);
    model_->GetPacket(vexo::gen2::Packet::kLiveFrame)->Send();
    Settle();
  }

  // The texts of every translation key from now on in the language of
  // `file`, as the program switches them all at once.
  void UseLanguage(const std::string& file) { keys_.SetLanguageFile(file); }

  // The Process of the screens under test, run on every refresh tick.
  std::function<void()> screens;

  // Language files decoded as the program decodes them (Polish.lng is
  // Windows-1250).
  vexo::LanguageFileDecoding decoding_;
  LanguageKeys keys_;
};

// The control tree of a window laid out for `ppi` pixels per inch.
using testing_support::ScaleForScreen;

// The window's picture in the test output folder.
inline void SavePicture(QWidget* window, const std::string& name, int ppi) {
  QApplication::processEvents();
  const std::filesystem::path file = testing_support::OutputDir() / (name + "_" + std::to_string(ppi) + ".png");
  ASSERT_TRUE(window->grab().save(QString::fromStdString(file.string())));
}

}  // namespace controller_test
