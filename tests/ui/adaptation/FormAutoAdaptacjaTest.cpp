// The auto-adaptation window: its rows against models of generations 2 to 9
// (rows that need a parameter hide without it, the two rows of the NDR4
// deviation move together), the thirteen chart check boxes by name, the
// captions and hints composed from several keys in both languages, the
// fitting of the long row labels, the range signs by language, ShowForm on a
// minimised window, the reset of the adaptation against the emulated
// controllers, the sound samples, and the window's pictures.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFontMetrics>
#include <QString>
#include <algorithm>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/ApplicationRig.h"
#include "app/IniFile.h"
#include "core/foundation/DialogBox.h"
#include "core/foundation/MessageBoxSink.h"
#include "core/foundation/TranslateKey.h"
#include "core/oscilloscope/StrukturaPlikuOscyloskopu_VexoOscV2.h"
#include "core/vexo/InicjalizatorWersji.h"
#include "core/vexo/gen2/Vexo_v2.h"
#include "core/vexo/gen3/Vexo_v3.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/gen5/Vexo_v5.h"
#include "core/vexo/gen6/Vexo_v6.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "core/vexo/gen9/Vexo_v9.h"
#include "emulator/Vexo2Controller.h"
#include "emulator/Vexo4Controller.h"
#include "emulator/Vexo7Controller.h"
#include "support/FakeCommPort.h"
#include "support/ScriptedMessageBoxSink.h"
#include "support/TestPaths.h"
#include "support/qt/OscilloscopeFrame.h"
#include "support/qt/WidgetDriver.h"
#include "ui/adaptation/CheckedPicture.h"
#include "ui/adaptation/FormAutoAdaptacja.h"
#include "ui/adaptation/GuiAutoAdaptacja.h"
#include "ui/adaptation/LegendaWykresu.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoCheckBox.h"
#include "ui/components/QZVexoGroupBox.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/components/QZVexoLabelValue.h"
#include "ui/components/QZVexoPanel.h"
#include "ui/main/FormMain.h"
#include "ui/oscilloscope/FrameOscyloskop.h"
#include "ui/oscilloscope/GuiOscyloskop.h"
#include "ui/oscilloscope/LiveChannels.h"
#include "ui/params/ScreenRig.h"
#include "ui/vcl/CheckBox.h"
#include "ui/vcl/FileDialog.h"
#include "ui/vcl/FormatSettings.h"
#include "ui/vcl/GroupBox.h"
#include "ui/vcl/Label.h"
#include "ui/vcl/SpeedButton.h"

namespace {

using params_test::EnglishFile;
using params_test::PolishFile;
namespace osc = vexo::oscilloscope;
namespace mb = vexo::message_box;

// The window shown and its picture saved, failing the test when the picture
// shows a text or control cut or a control on another.
void SaveChecked(TFormAutoAdaptacja* window, const std::string& name, int ppi) {
  window->show();
  adaptation_test::SaveCheckedPicture(*window,
                                      testing_support::OutputDir() / (name + "_" + std::to_string(ppi) + "ppi.png"));
}

// A model of the generation on a port that is never opened: its parameter
// table is all the rows look at.
template <class Model>
boost::shared_ptr<TAVirtualVexo> Offline() {
  auto* model = new Model(boost::make_shared<testing_support::FakeCommPort>(), "");
  model->Initialize(nullptr);
  return boost::shared_ptr<TAVirtualVexo>(model);
}

// The rows that hide without their parameter, with it.
struct ParamRow {
  const char* name;
  int parameter;
};
const ParamRow kParamRows[] = {
    {"PanelProgWlaczeniaAdaptacjiOBD", 730},   {"PanelProgRPMWlaczeniaAdaptacjiOBD", 1324},
    {"PanelOdwrotnaKorekcjaOBD", 1336},        {"PanelAdaptacjaPrzyPetliOtwartej", 1357},
    {"PanelRedukcjaKorekcjiOBD", 2120},        {"PanelOdchylkaAktywujacaAdaptacjeNDR4", 1328},
    {"PanelStanZebraniaMapyBenzynowej", 1328}, {"PanelProgMieszankiSondyLambda", 823},
    {"PanelAsystentAdaptacjiNDR4", 813},       {"PanelAutoStop", 825},
};

// The rows that stay whatever the model offers.
const char* const kFixedRows[] = {
    "PanelSTFT_B1",  "PanelLTFT_B1",  "PanelSTFT_B2", "PanelLTFT_B2",   "QZVexoPanel1",
    "QZVexoPanel14", "QZVexoPanel2",  "QZVexoPanel3", "QZVexoPanel11",  "QZVexoPanel9",
    "QZVexoPanel10", "QZVexoPanel13", "QZVexoPanel4", "PanelNDR4_STFT", "PanelChwilowaOdchylkaNDR4"};

class FormAutoAdaptacjaTest : public ::testing::Test {
 protected:
  FormAutoAdaptacjaTest() { form_.SetLanguage(EnglishFile()); }

  TQZVexoPanel* Row(const char* name) {
    auto* row = form_.findChild<TQZVexoPanel*>(name);
    EXPECT_NE(row, nullptr) << name;
    return row;
  }

  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  params_test::LanguageKeys keys_;
  TFormAutoAdaptacja form_;
};

// The emulated controller of a generation, connected, of the given
// controller type (image bytes 9 and 21): 6, premium, has the OBD adapter;
// 3, NDR4, the NDR4 adaptation from generation 7 on.
constexpr std::uint8_t kTypeObd = 6;
constexpr std::uint8_t kTypeNdr4 = 3;
template <class Model, class Controller>
struct Emulated {
  explicit Emulated(std::uint8_t type = kTypeObd)
      : controller(params_test::ControllerOptions<Controller>()), rig((Prepare(controller, type), controller)) {
    rig.Connect();
  }
  static void Prepare(Controller& c, std::uint8_t type) {
    if constexpr (std::is_base_of_v<emulator::Vexo4Controller, Controller>) {
      c.SetImageByte(9, type);
      c.SetImageByte(21, type);
    }
  }
  Controller controller;
  params_test::ScreenRig<Model, Controller> rig;
};

// The rows of a window bound to the model of the emulated controller: a row
// that hides without its parameter is shown exactly when the model offers
// the parameter, and the model offers at least `offered` of them.
template <class Model, class Controller>
void ExpectRows(std::uint8_t type, const std::vector<int>& offered) {
  Emulated<Model, Controller> emulated(type);
  params_test::LanguageKeys keys;
  TFormAutoAdaptacja form;
  form.SetLanguage(EnglishFile());
  form.SetVirtualVexo(emulated.rig.Shared());
  for (const ParamRow& row : kParamRows) {
    auto* panel = form.findChild<TQZVexoPanel*>(row.name);
    ASSERT_NE(panel, nullptr) << row.name;
    const bool exists = emulated.rig.model->ParamExists(row.parameter);
    EXPECT_EQ(panel->GetVisible(), exists) << row.name;
    if (std::find(offered.begin(), offered.end(), row.parameter) != offered.end()) {
      EXPECT_TRUE(exists) << row.parameter;
    }
  }
  for (const char* name : kFixedRows) {
    auto* panel = form.findChild<TQZVexoPanel*>(name);
    ASSERT_NE(panel, nullptr) << name;
    EXPECT_TRUE(panel->GetVisible()) << name;
  }
  // The two rows of the NDR4 adaptation's deviation go together.
  EXPECT_EQ(form.PanelOdchylkaAktywujacaAdaptacjeNDR4->GetVisible(),
            form.PanelStanZebraniaMapyBenzynowej->GetVisible());
}

TEST(FormAutoAdaptacjaRowsTest, GenerationFourHidesTheRowsOfLaterParametersAndGenerationEightShowsThemAll) {
  // Generations 2 and 4 offer none of them.
  {
    SCOPED_TRACE("generation 2");
    ExpectRows<TVexo_v2, emulator::Vexo2Controller>(0, {});
  }
  {
    SCOPED_TRACE("generation 4");
    ExpectRows<TVexo_v4, emulator::Vexo4Controller>(kTypeObd, {});
  }
  {
    SCOPED_TRACE("generation 7, OBD");
    ExpectRows<TVexo_v7, emulator::Vexo7Controller>(kTypeObd, {730, 1324, 1336, 1357});
  }
  {
    SCOPED_TRACE("generation 7, NDR4");
    ExpectRows<TVexo_v7, emulator::Vexo7Controller>(kTypeNdr4, {1328, 813});
  }
  {
    SCOPED_TRACE("generation 8, OBD");
    ExpectRows<TVexo_v8, emulator::Vexo8Controller>(kTypeObd, {730, 1324, 1336, 1357, 2120});
  }
  {
    SCOPED_TRACE("generation 8, NDR4");
    ExpectRows<TVexo_v8, emulator::Vexo8Controller>(kTypeNdr4, {1328, 823, 813, 825});
  }
}

TEST(FormAutoAdaptacjaRowsTest, RowsStackInTheirDesignedOrder) {
  Emulated<TVexo_v8, emulator::Vexo8Controller> emulated(kTypeNdr4);
  params_test::LanguageKeys keys;
  TFormAutoAdaptacja form_;
  form_.SetVirtualVexo(emulated.rig.Shared());
  form_.PanelAdaptacjaNDR4->SetVisible(true);
  // Every row shown, as a model with all of them has it.
  for (QWidget* child : form_.findChildren<QWidget*>()) {
    if (auto* row = dynamic_cast<TQZVexoPanel*>(child)) row->SetVisible(true);
  }
  const std::vector<std::vector<QWidget*>> panels = {
      {form_.PanelSTFT_B1, form_.PanelLTFT_B1, form_.PanelSTFT_B2, form_.PanelLTFT_B2, form_.PanelOdwrotnaKorekcjaOBD,
       form_.PanelAdaptacjaPrzyPetliOtwartej, form_.PanelRedukcjaKorekcjiOBD, form_.PanelProgWlaczeniaAdaptacjiOBD,
       form_.PanelProgRPMWlaczeniaAdaptacjiOBD, form_.PanelZadanaKorekcjaB1, form_.PanelZadanaKorekcjaB2,
       form_.PanelAkceptowanyZakresB1, form_.PanelAkceptowanyZakresB2, form_.PanelButtonKasujAdaptacje},
      {form_.PanelNDR4_STFT, form_.PanelChwilowaOdchylkaNDR4, form_.PanelOdchylkaAktywujacaAdaptacjeNDR4,
       form_.PanelProgMieszankiSondyLambda, form_.PanelAsystentAdaptacjiNDR4, form_.PanelAutoStop,
       form_.PanelStanZebraniaMapyBenzynowej, form_.PanelDzwiekiNDR4},
      {form_.QZVexoPanel1, form_.QZVexoPanel14, form_.QZVexoPanel2, form_.QZVexoPanel3, form_.QZVexoPanel11,
       form_.QZVexoPanel9, form_.QZVexoPanel10, form_.QZVexoPanel13, form_.QZVexoPanel4},
  };
  for (const auto& rows : panels) {
    for (std::size_t i = 1; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i]->y(), rows[i - 1]->y() + rows[i - 1]->height()) << rows[i]->objectName().toStdString();
    }
  }
}

TEST(FormAutoAdaptacjaLifeTest, TheWindowMakesItsControllerAndReleasesItWhenItGoes) {
  testing_support::ScopedManualClock clock(1000);
  testing_support::ManualTimerScheduler timers(clock);
  params_test::LanguageKeys keys;
  ASSERT_EQ(GuiAutoAdaptacja(), nullptr);
  {
    TFormAutoAdaptacja form;
    ASSERT_NE(GuiAutoAdaptacja(), nullptr);
    // Fitted to its groups at once: the selection group, the adaptation
    // group, the OBD data and the status bar as designed.
    EXPECT_EQ(form.GetClientHeight(), 46 + 471 + 203 + 22);
    EXPECT_EQ(form.PanelWithConstraints->GetHeight(), 471 + 203 + 22);
  }
  EXPECT_EQ(GuiAutoAdaptacja(), nullptr);
}

TEST_F(FormAutoAdaptacjaTest, EachChartCheckBoxIsFoundByCheckBoxAndTheNameOfItsSeries) {
  const char* const series[] = {"OBDLiczbaBledow",   "OBD_STFT_B1", "OBD_LTFT_B1",  "OBDObroty", "STFT_B1",
                                "LTFT_B1",           "OBD_STFT_B2", "OBD_LTFT_B2",  "STFT_B2",   "LTFT_B2",
                                "OBDPetlaZamknieta", "NDR4_STFT",   "NDR4_Odchylka"};
  // The series in the order of the controller's legend items.
  ASSERT_NE(GuiAutoAdaptacja(), nullptr);
  for (int i = 0; i < 13; ++i) {
    const char* name = series[i];
    auto* box = form_.findChild<vcl::CheckBox*>(QString("CheckBox") + name);
    ASSERT_NE(box, nullptr) << name;
    EXPECT_FALSE(box->GetTabStop());
    // Each stands in its own small panel, where the legend item of its
    // series found it and sits beside it.
    QWidget* legend = GuiAutoAdaptacja()->GetLegend(i);
    ASSERT_NE(legend, nullptr) << name;
    EXPECT_EQ(legend->parentWidget(), box->parentWidget()) << name;
    EXPECT_EQ(box->parentWidget()->findChildren<QWidget*>().size(), 2) << name;
  }
  // A name that differs is not found.
  EXPECT_EQ(form_.findChild<vcl::CheckBox*>("CheckBoxOBD_STFT_B3"), nullptr);
  EXPECT_EQ(form_.findChild<vcl::CheckBox*>("CheckBoxobdobroty"), nullptr);
}

// The composed texts, written out by hand from the English and Polish
// language files.
struct ComposedTexts {
  const char* language;
  std::function<std::string()> file;
  const char* stft_b1;
  const char* ltft_b2;
  const char* resulting_b1;
  const char* target_b2;
  const char* range_b1;
  const char* stft_hint_b1;
  const char* ltft_hint_b2;
  const char* window;
  const char* switch_on;
  const char* sound1;
  const char* sound4;
  const char* reset;
};

TEST_F(FormAutoAdaptacjaTest, CaptionsAndHintsAreComposedFromTheirKeysWithTheBankOnce) {
  const ComposedTexts languages[] = {
      {"English", EnglishFile, "STFT Bank1", "LTFT Bank2", "Resulting correction Bank1",
       "Target resulting correction Bank2", "Accepted range Bank1", "Short-term fuel trim [%] Bank1",
       "Long-term fuel trim [%] Bank2", "Auto-adaptation", "Adaptation on", "Map collected", "Raise the engine speed",
       "Clear adaptation"},
      {"Polish", PolishFile, "STFT Bank1", "LTFT Bank2", "Korekta wynikowa Bank1", "Docelowa korekta wynikowa Bank2",
       "Dopuszczalny zakres Bank1", "Krótkoterminowa korekta paliwa [%] Bank1",
       "Długoterminowa korekta paliwa [%] Bank2", "Autoadaptacja", "Adaptacja włączona", "Mapa zebrana",
       "Zwiększ obroty silnika", "Kasuj adaptację"},
  };
  for (const ComposedTexts& texts : languages) {
    SCOPED_TRACE(texts.language);
    params_test::LanguageKeys keys(texts.file());
    form_.SetLanguage(texts.file());
    // Bound three times: the bank is added once.
    for (int i = 0; i < 3; ++i) form_.SetVirtualVexo(Offline<TVexo_v8>());
    EXPECT_EQ(form_.LabelSTFT_B1->GetCaption(), QString::fromUtf8(texts.stft_b1));
    EXPECT_EQ(form_.LabelOBD_STFT_B1->GetCaption(), texts.stft_b1);
    EXPECT_EQ(form_.LabelLTFT_B2->GetCaption(), texts.ltft_b2);
    EXPECT_EQ(form_.LabelOBD_LTFT_B2->GetCaption(), texts.ltft_b2);
    EXPECT_EQ(form_.QZVexoLabel2->GetCaption(), texts.resulting_b1);
    EXPECT_EQ(form_.QZVexoLabelS4_0->GetCaption(), texts.target_b2);
    EXPECT_EQ(form_.QZVexoLabelS5_0->GetCaption(), texts.range_b1);
    EXPECT_EQ(form_.LabelSTFT_B1->GetHint(), texts.stft_hint_b1);
    EXPECT_EQ(form_.QZVexoLabelValue1->GetHint(), texts.stft_hint_b1);
    EXPECT_EQ(form_.LabelOBD_STFT_B1->GetHint(), texts.stft_hint_b1);
    EXPECT_EQ(form_.QZVexoLabelValue8->GetHint(), texts.stft_hint_b1);
    EXPECT_EQ(form_.LabelOBD_LTFT_B2->GetHint(), texts.ltft_hint_b2);
    EXPECT_EQ(form_.QZVexoLabelValue6->GetHint(), texts.ltft_hint_b2);
    EXPECT_EQ(form_.QZVexoLabelValue4->GetHint(), texts.ltft_hint_b2);
    EXPECT_EQ(form_.GetCaption(), texts.window);
    EXPECT_EQ(form_.GroupBoxWybor->GetCaption(), texts.window);
    EXPECT_EQ(form_.CheckBoxAdaptacjaWlaczona->GetCaption(), texts.switch_on);
    // The on/off box holds its whole text, and the mode buttons stay beside it.
    EXPECT_GE(form_.CheckBoxAdaptacjaWlaczona->GetWidth(), form_.CheckBoxAdaptacjaWlaczona->sizeHint().width());
    EXPECT_GT(form_.RadioButtonAdaptacjaOBD->GetLeft(),
              form_.CheckBoxAdaptacjaWlaczona->GetLeft() + form_.CheckBoxAdaptacjaWlaczona->GetWidth());
    EXPECT_GT(form_.RadioButtonAdaptacjaNDR4->GetLeft(),
              form_.RadioButtonAdaptacjaOBD->GetLeft() + form_.RadioButtonAdaptacjaOBD->GetWidth() - 1);
    EXPECT_EQ(form_.ButtonAudio1->GetHint(), texts.sound1);
    EXPECT_EQ(form_.ButtonAudio4->GetHint(), texts.sound4);
    EXPECT_EQ(form_.BitBtnKasujAdaptacje->GetCaption(), texts.reset);
  }
}

TEST_F(FormAutoAdaptacjaTest, ALongRowLabelShrinksToEightPointsThenGrowsToTheRight) {
  TQZVexoLabel* label = form_.QZVexoLabelS2_0;
  // 10 points are 13 pixels and 8 points 11 pixels at 96 pixels per inch.
  const auto width_at = [label](int pixels, const QString& text) {
    QFont font = label->font();
    font.setPixelSize(pixels);
    return QFontMetrics(font).horizontalAdvance(text);
  };
  // The longest prefix of a long text that fits the 280-pixel column at a
  // font height, and the shortest that no longer does.
  const QString words = "Threshold of the switching on of the OBD adaptation in percent of the trims [%] and more";
  const auto longest_fitting = [&](int pixels) {
    QString text;
    for (int n = 1; n <= words.size(); ++n) {
      if (width_at(pixels, words.left(n)) <= 280) text = words.left(n);
    }
    return text;
  };
  const QString fits_at_10 = longest_fitting(13);
  const QString needs_8 = words.left(fits_at_10.size() + 1);
  const QString fits_at_8 = longest_fitting(11);
  const QString too_long = words.left(fits_at_8.size() + 1);
  ASSERT_GT(width_at(13, needs_8), 280);
  ASSERT_LE(width_at(11, needs_8), 280);
  ASSERT_GT(width_at(11, too_long), 280);

  const struct {
    QString caption;
    int pixels;
    bool auto_size;
  } cases[] = {{"Short", 13, false},
               {fits_at_10, 13, false},
               {needs_8, 11, false},
               {fits_at_8, 11, false},
               {too_long, 11, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption.toStdString());
    label->SetLeft(40);
    label->SetCaption(c.caption);
    form_.DopasujCaptionDoRozmiaru(label);
    EXPECT_EQ(label->GetFont().GetHeight(), c.pixels);
    EXPECT_EQ(label->GetAutoSize(), c.auto_size);
    EXPECT_EQ(label->GetLeft(), 0);
    if (c.auto_size) {
      EXPECT_GT(label->GetWidth(), 280);
    } else {
      EXPECT_EQ(label->GetWidth(), 280);
      EXPECT_EQ(label->GetHeight(), 16);
    }
  }
}

TEST_F(FormAutoAdaptacjaTest, RangeSignIsAHyphenForTheLanguagesWithoutTheDivisionSign) {
  const struct {
    const char* path;
    const char* sign;
  } cases[] = {
      {"/opt/tool/Lang/Russian.lng", "-"},
      {"Chinese.lng", "-"},
      {"C:\\Lang\\Greek.lng", "-"},
      {"Thai.lng", "-"},
      {"/opt/tool/Lang/russian.lng", "\u00F7"},
      {"Polish.lng", "\u00F7"},
      {"English.lng", "\u00F7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    form_.SetLanguage(c.path);
    EXPECT_EQ(form_.LabelS5_2->GetCaption(), QString::fromUtf8(c.sign));
    EXPECT_EQ(form_.LabelS6_2->GetCaption(), QString::fromUtf8(c.sign));
  }
}

TEST_F(FormAutoAdaptacjaTest, ShowFormBringsAMinimisedWindowBack) {
  form_.SetVirtualVexo(Offline<TVexo_v7>());
  form_.ShowForm();
  EXPECT_TRUE(form_.isVisible());
  form_.setWindowState(Qt::WindowMinimized);
  ASSERT_TRUE(form_.windowState() & Qt::WindowMinimized);
  form_.ShowForm();
  EXPECT_TRUE(form_.isVisible());
  EXPECT_FALSE(form_.windowState() & Qt::WindowMinimized);
  form_.hide();
}

TEST_F(FormAutoAdaptacjaTest, EachSoundButtonPlaysItsSample) {
  std::vector<QString> played;
  form_.SetSoundPlayer([&](const QString& name) { played.push_back(name); });
  form_.ButtonAudio3->Click();
  form_.ButtonAudio1->Click();
  form_.ButtonAudio4->Click();
  form_.ButtonAudio2->Click();
  EXPECT_EQ(played, (std::vector<QString>{"ID_SOUND_ZMNIEJSZ_OBROTY", "ID_SOUND_MAPA_ZEBRANA",
                                          "ID_SOUND_ZWIEKSZ_OBROTY", "ID_SOUND_ZBIERANIE_MAPY"}));
}

// The samples are WAVE files in the program: PCM, mono, 44100 Hz, 16 bits,
// of their designed lengths.
TEST(AdaptationSoundsTest, TheFourSamplesAreMono16BitPcmOfTheirLengths) {
  const struct {
    const char* name;
    double seconds;
  } samples[] = {{"ID_SOUND_mapa_zebrana", 1.52},
                 {"ID_SOUND_zbieranie_mapy", 2.55},
                 {"ID_SOUND_zmniejsz_obroty", 1.02},
                 {"ID_SOUND_zwieksz_obroty", 1.60}};
  for (const auto& sample : samples) {
    SCOPED_TRACE(sample.name);
    QFile file(TFormAutoAdaptacja::SoundResourcePath(sample.name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    ASSERT_GE(data.size(), 44);
    const auto u16 = [&](int at) { return static_cast<quint8>(data[at]) | static_cast<quint8>(data[at + 1]) << 8; };
    const auto u32 = [&](int at) { return static_cast<quint32>(u16(at)) | static_cast<quint32>(u16(at + 2)) << 16; };
    EXPECT_EQ(data.left(4), "RIFF");
    EXPECT_EQ(data.mid(8, 4), "WAVE");
    EXPECT_EQ(data.mid(12, 4), "fmt ");
    EXPECT_EQ(u16(20), 1);       // PCM
    EXPECT_EQ(u16(22), 1);       // mono
    EXPECT_EQ(u32(24), 44100u);  // samples per second
    EXPECT_EQ(u16(34), 16);      // bits per sample
    EXPECT_EQ(data.mid(36, 4), "data");
    const quint32 bytes = u32(40);
    EXPECT_EQ(bytes, static_cast<quint32>(data.size() - 44));
    EXPECT_NEAR(bytes / 2.0 / 44100.0, sample.seconds, 0.001);
  }
}

TEST_F(FormAutoAdaptacjaTest, WithoutAudioOutputTheDefaultPlayerIsSilent) {
  // No player set: the program's own, which has no device to play on here.
  form_.ButtonAudio1->Click();
  form_.ButtonAudio2->Click();
  SUCCEED();
}

// The reset against the emulated controllers: a confirmed reset sends the
// clear-adaptation request F0 4F FF 3E from generation 4 on, nothing before;
// an answer other than Yes sends nothing.
template <class Model, class Controller>
std::vector<std::string> ResetRequests(int answer) {
  Controller controller(params_test::ControllerOptions<Controller>());
  params_test::ScreenRig<Model, Controller> rig(controller);
  rig.Connect();
  params_test::LanguageKeys keys;
  params_test::ScriptedDialogs dialogs;
  TFormAutoAdaptacja form;
  form.SetVirtualVexo(rig.Shared());
  dialogs.sink.QueueAnswer(answer);
  form.BitBtnKasujAdaptacje->Click();
  rig.RunUntilIdle();
  EXPECT_EQ(dialogs.sink.boxes().size(), 1u);
  if (!dialogs.sink.boxes().empty()) {
    EXPECT_EQ(dialogs.sink.boxes()[0].text, TranslateKey("1921_1"));
    EXPECT_EQ(dialogs.sink.boxes()[0].caption, TranslateKey("1403"));
    EXPECT_EQ(dialogs.sink.boxes()[0].flags & (mb::kButtonsMask | mb::kIconMask | mb::kDefaultButtonMask),
              mb::kYesNo | mb::kIconQuestion | mb::kDefaultButton2);
  }
  return rig.Received(0x4F);
}

TEST(FormAutoAdaptacjaResetTest, ConfirmedResetSendsTheClearAdaptationRequestFromGenerationFourOn) {
  EXPECT_EQ((ResetRequests<TVexo_v4, emulator::Vexo4Controller>(mb::kIdYes)), std::vector<std::string>{"FF"});
  EXPECT_EQ((ResetRequests<TVexo_v7, emulator::Vexo7Controller>(mb::kIdYes)), std::vector<std::string>{"FF"});
  EXPECT_TRUE((ResetRequests<TVexo_v2, emulator::Vexo2Controller>(mb::kIdYes)).empty());
  EXPECT_TRUE((ResetRequests<TVexo_v4, emulator::Vexo4Controller>(mb::kIdNo)).empty());
}

// The whole design: both mode panels under each other, every row of a
// generation-8 model shown.
TEST(FormAutoAdaptacjaPicturesTest, TheDesignedLayoutInBothLanguagesAt96And120Ppi) {
  Emulated<TVexo_v8, emulator::Vexo8Controller> emulated(kTypeNdr4);
  for (const int ppi : {96, 120}) {
    for (const auto& [language, file] : {std::pair<const char*, std::string>{"en", EnglishFile()},
                                         std::pair<const char*, std::string>{"pl", PolishFile()}}) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(ppi));
      params_test::LanguageKeys keys(file);
      TFormAutoAdaptacja form(nullptr, vexo::params::DesignScale(ppi));
      form.SetLanguage(file);
      form.SetVirtualVexo(emulated.rig.Shared());
      form.PanelAdaptacjaNDR4->SetVisible(true);
      for (QWidget* child : form.findChildren<QWidget*>()) {
        if (auto* row = dynamic_cast<TQZVexoPanel*>(child)) row->SetVisible(true);
      }
      SaveChecked(&form, std::string("adaptation_design_") + language, ppi);
      // Every label's text fits its width unless the label had to grow.
      for (QWidget* child : form.findChildren<QWidget*>()) {
        auto* label = dynamic_cast<vcl::Label*>(child);
        if (!label || !label->isVisibleTo(&form) || label->GetAutoSize()) continue;
        const int width = QFontMetrics(label->font()).horizontalAdvance(label->GetCaption());
        EXPECT_LE(width, label->width()) << label->objectName().toStdString();
      }
      form.hide();
    }
  }
}

// The window follows the real oscilloscope playing a recording: it shows the
// recorded controller's model, refreshed at every move of the cursor, and
// returns to the live model when the playback ends.
class FormAutoAdaptacjaPlaybackTest : public ::testing::Test {
 protected:
  FormAutoAdaptacjaPlaybackTest() {
    vcl::UseDecimalComma();
    DialogBox.reset(new TDialogBox(boxes_));
    live_ = Generation7();
    frame_ = testing_support::NewOscilloscopeFrame(
        [this] { return live_; }, [] { return boost::shared_ptr<TVexo_v2>(Generation7()); }, initializer_);
    frame_->resize(TFrameOscyloskop::kDesignWidth, TFrameOscyloskop::kDesignHeight);
    Gui().SetDialogRunner([this](bool save) {
      if (save || open_.empty()) return false;
      Gui().GetOpenDialog().SetFileName(QString::fromStdString(open_));
      return true;
    });
    frame_->SetVirtualVexo(live_);
    form_ = std::make_unique<TFormAutoAdaptacja>();
    form_->SetLanguage(EnglishFile());
    form_->SetCurrentModelSource([this] { return live_; });
    form_->SetVirtualVexo(live_);
  }
  ~FormAutoAdaptacjaPlaybackTest() override {
    form_.reset();
    frame_.reset();
    DialogBox.reset();
  }

  static boost::shared_ptr<TVexo_v7> Generation7() {
    boost::shared_ptr<TVexo_v7> model(new TVexo_v7(boost::shared_ptr<TAVirtualVexoCommPort>(), ""));
    model->Initialize(nullptr);
    return model;
  }
  TGuiOscyloskop& Gui() const { return frame_->GetGui(); }

  // A recording of `count` samples with OBD active (680) whose controller
  // short-term trim of bank 1 (parameter 800) is the raw byte 128 + sample:
  // 0.7812 % a step from -99.9936 %.
  std::string Recording(int count) {
    TStrukturaPlikuOscyloskopu_VexoOscV2_v14 live;
    live.Open("");
    for (int i = 0; i < count; ++i) {
      for (const osc::RecordedChannel& channel : osc::RecordedChannels()) {
        const double value = channel.parameter == 800   ? (128 + i) * 0.7812 - 99.9936
                             : channel.parameter == 680 ? 1.0
                                                        : 0.0;
        if (channel.doubles) (live.*channel.doubles).push_back(value);
        if (channel.bytes) (live.*channel.bytes).push_back(static_cast<std::uint8_t>(value));
      }
      live.AppendRecord();
    }
    const std::string path = dir_.File("adaptation.osc");
    EXPECT_TRUE(live.Save(path));
    return path;
  }

  testing_support::ScopedManualClock clock_{1000};
  testing_support::ManualTimerScheduler timers_{clock_};
  testing_support::ScriptedMessageBoxSink boxes_;
  testing_support::TempDir dir_;
  params_test::LanguageKeys keys_;
  TInicjalizatorWersji initializer_;
  boost::shared_ptr<TAVirtualVexo> live_;
  std::unique_ptr<TFrameOscyloskop> frame_;
  std::unique_ptr<TFormAutoAdaptacja> form_;
  std::string open_;
};

TEST_F(FormAutoAdaptacjaPlaybackTest, ShowsTheRecordedModelWhilePlayingAndTheLiveOneAfter) {
  // Bound again and again: subscribed once to each list.
  const int started_before = Gui().EventsStartOdtwarzania.GetSimpleCount();
  const int ended_before = Gui().EventsStopOdtwarzania.GetSimpleCount();
  form_->SetVirtualVexo(live_);
  form_->SetVirtualVexo(live_);
  EXPECT_EQ(Gui().EventsStartOdtwarzania.GetSimpleCount(), started_before);
  EXPECT_EQ(Gui().EventsStopOdtwarzania.GetSimpleCount(), ended_before);
  const int position_before = Gui().EventsZmianaPozycji.GetSimpleCount();

  open_ = Recording(30);
  testing_support::MouseClick(frame_->ButtonEject);
  ASSERT_TRUE(Gui().IsOdtwarzanie());
  const boost::shared_ptr<TAVirtualVexo> recorded = Gui().GetVirtualVexoOdtwarzania();
  ASSERT_NE(recorded, nullptr);
  ASSERT_NE(recorded, live_);
  EXPECT_TRUE(form_->IsPlayedBack());
  EXPECT_EQ(form_->GetVirtualVexo(), recorded);
  EXPECT_EQ(form_->QZVirtualVexoSource1->GetVirtualVexo(), recorded.get());
  EXPECT_EQ(Gui().EventsZmianaPozycji.GetSimpleCount(), position_before + 1);

  // Every move of the cursor shows the recorded value at once.
  Gui().SetPozycja(12);  // 9.3744 %
  EXPECT_EQ(form_->QZVexoLabelValue1->GetCaption(), "9,4");
  Gui().SetPozycja(7);  // 5.4684 %
  EXPECT_EQ(form_->QZVexoLabelValue1->GetCaption(), "5,5");

  // A binding meanwhile keeps the recorded model; the hints get their bank
  // once.
  form_->SetVirtualVexo(live_);
  form_->SetVirtualVexo(live_);
  EXPECT_EQ(form_->GetVirtualVexo(), recorded);
  EXPECT_EQ(form_->QZVirtualVexoSource1->GetVirtualVexo(), recorded.get());
  EXPECT_EQ(form_->LabelSTFT_B1->GetHint(), "Short-term fuel trim [%] Bank1");
  EXPECT_EQ(form_->QZVexoLabelValue3->GetHint(), "Short-term fuel trim [%] Bank2");

  // Play returns to live data: the window to the live model.
  testing_support::MouseClick(frame_->ButtonPlay);
  ASSERT_FALSE(Gui().IsOdtwarzanie());
  EXPECT_FALSE(form_->IsPlayedBack());
  EXPECT_EQ(form_->GetVirtualVexo(), live_);
  EXPECT_EQ(form_->QZVirtualVexoSource1->GetVirtualVexo(), live_.get());
  EXPECT_EQ(Gui().EventsZmianaPozycji.GetSimpleCount(), position_before);
  EXPECT_EQ(form_->QZVexoLabelValue1->GetCaption(), "0,0");
}

TEST_F(FormAutoAdaptacjaPlaybackTest, PicturesWhilePlaying) {
  open_ = Recording(30);
  for (const int ppi : {96, 120}) {
    for (const auto& [language, file] : {std::pair<const char*, std::string>{"en", EnglishFile()},
                                         std::pair<const char*, std::string>{"pl", PolishFile()}}) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(ppi));
      keys_.SetLanguageFile(file);
      form_.reset();
      form_ = std::make_unique<TFormAutoAdaptacja>(nullptr, vexo::params::DesignScale(ppi));
      form_->SetLanguage(file);
      form_->SetCurrentModelSource([this] { return live_; });
      form_->SetVirtualVexo(live_);
      testing_support::MouseClick(frame_->ButtonEject);
      ASSERT_TRUE(form_->IsPlayedBack());
      Gui().SetPozycja(12);
      form_->ShowForm();
      SaveChecked(form_.get(), std::string("adaptation_window_playback_") + language, ppi);
      for (QWidget* child : form_->findChildren<QWidget*>()) {
        auto* label = dynamic_cast<vcl::Label*>(child);
        if (!label || !label->isVisibleTo(form_.get()) || label->GetAutoSize()) continue;
        const int width = QFontMetrics(label->font()).horizontalAdvance(label->GetCaption());
        EXPECT_LE(width, label->width()) << label->objectName().toStdString();
      }
      testing_support::MouseClick(frame_->ButtonPlay);
      EXPECT_FALSE(form_->IsPlayedBack());
      form_->hide();
    }
  }
}

TEST_F(FormAutoAdaptacjaPlaybackTest, AnEndWithoutAStartBindsTheLiveModelAgain) {
  const boost::shared_ptr<TAVirtualVexo> other = Generation7();
  form_->SetVirtualVexo(other);
  ASSERT_EQ(form_->GetVirtualVexo(), other);
  Gui().EventsStopOdtwarzania.Fire(nullptr);
  EXPECT_FALSE(form_->IsPlayedBack());
  EXPECT_EQ(form_->GetVirtualVexo(), live_);
  EXPECT_EQ(form_->QZVirtualVexoSource1->GetVirtualVexo(), live_.get());
}

// The main window's auto-adaptation button shows the program's window, and a
// playback end binds the application controller's current model.
TEST(FormAutoAdaptacjaProgramTest, TheMainWindowsButtonShowsTheWindowAndAnEndBindsTheApplicationsModel) {
  app_test::ApplicationRig rig;
  rig.Start();
  TFormMain window(*rig.application, QString(), QString(), 96);
  TFormAutoAdaptacja form;
  // Without the program's window the button does nothing.
  window.ButtonAutoAdaptacja->Click();
  EXPECT_FALSE(form.isVisible());

  FormAutoAdaptacja = &form;
  window.ButtonAutoAdaptacja->Click();
  EXPECT_TRUE(form.isVisible());
  form.setWindowState(Qt::WindowMinimized);
  window.ButtonAutoAdaptacja->Click();
  EXPECT_FALSE(form.windowState() & Qt::WindowMinimized);
  FormAutoAdaptacja = nullptr;

  form.SetVirtualVexo(Offline<TVexo_v8>());
  form.OnPlaybackEnded();
  EXPECT_EQ(form.GetVirtualVexo(), rig.application->GetVirtualVexo());
  EXPECT_EQ(form.QZVirtualVexoSource1->GetVirtualVexo(), rig.application->GetVirtualVexo().get());
  form.hide();
}

// The window with its controller against the emulated controllers, as the
// installer sees it: generation 7 with the OBD adapter in OBD mode (the OBD
// link active), generation 8 with the NDR4
// adaptation in NDR4 mode; English and Polish at 96 and 120 pixels per inch.
template <class Model, class Controller>
void LivePictures(const std::string& name, std::uint8_t type, bool obd_active,
                  const std::function<void(TFormAutoAdaptacja&)>& arrange) {
  for (const int ppi : {96, 120}) {
    for (const auto& [language, file] : {std::pair<const char*, std::string>{"en", EnglishFile()},
                                         std::pair<const char*, std::string>{"pl", PolishFile()}}) {
      SCOPED_TRACE(name + " " + language + " " + std::to_string(ppi));
      Emulated<Model, Controller> emulated(type);
      params_test::LanguageKeys keys(file);
      params_test::ScriptedDialogs dialogs;
      emulated.controller.SetObdLink({.active = obd_active});
      TFormAutoAdaptacja form(nullptr, vexo::params::DesignScale(ppi));
      form.SetLanguage(file);
      form.SetVirtualVexo(emulated.rig.Shared());
      // The program's start reads the window's settings: none stored yet.
      testing_support::TempDir dir;
      vexo::IniFile ini(QString::fromStdString(dir.File("settings.ini")));
      GuiAutoAdaptacja()->LoadSettings(ini);
      emulated.rig.screens = [&form] { form.Process(); };
      emulated.rig.ReadLiveFrame();
      form.ShowForm();
      arrange(form);
      form.Process();
      SaveChecked(&form, "adaptation_window_" + name + "_" + language, ppi);
      for (QWidget* child : form.findChildren<QWidget*>()) {
        auto* label = dynamic_cast<vcl::Label*>(child);
        if (!label || !label->isVisibleTo(&form) || label->GetAutoSize()) continue;
        const int width = QFontMetrics(label->font()).horizontalAdvance(label->GetCaption());
        EXPECT_LE(width, label->width()) << label->objectName().toStdString();
      }
      // Nothing of a shown group lies below the window's client area.
      for (QWidget* group : {static_cast<QWidget*>(form.GroupBoxAdaptacja), static_cast<QWidget*>(form.GroupBoxDaneOBD),
                             static_cast<QWidget*>(form.PanelStatus)}) {
        if (!group->isVisibleTo(&form)) continue;
        const QRect in_form(group->mapTo(&form, QPoint(0, 0)), group->size());
        EXPECT_LE(in_form.bottom(), form.height()) << group->objectName().toStdString();
      }
      emulated.rig.screens = nullptr;
      form.hide();
    }
  }
}

TEST(FormAutoAdaptacjaPicturesTest, LiveGeneration7InObdModeAndGeneration8InNdr4Mode) {
  LivePictures<TVexo_v7, emulator::Vexo7Controller>("live_gen7_obd", kTypeObd, true, [](TFormAutoAdaptacja& form) {
    EXPECT_TRUE(form.PanelAdaptacjaOBD->isVisibleTo(&form));
  });
  LivePictures<TVexo_v8, emulator::Vexo8Controller>("live_gen8_ndr4", kTypeNdr4, false, [](TFormAutoAdaptacja& form) {
    EXPECT_TRUE(form.PanelAdaptacjaNDR4->isVisibleTo(&form));
  });
}

}  // namespace
