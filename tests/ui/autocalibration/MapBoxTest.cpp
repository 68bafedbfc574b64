// The box about the petrol map not collected, on the emulated controllers of
// generations 7 and 8 streaming a petrol map four cells a live frame: it
// opens by itself on the map's fifth live chunk while 3-D adaptation and the
// adaptation assistant are both on, once per connection, with the texts
// and colours of the map's state; the auto-adaptation screen's openings;
// its link to the map chart's collection view; its pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QTextDocument>
#include <cstdint>
#include <memory>
#include <string>

#include "core/params/Par3DMap.h"
#include "core/vexo/gen7/Vexo_v7.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "emulator/Vexo7Controller.h"
#include "emulator/Vexo8Controller.h"
#include "support/qt/WidgetDriver.h"
#include "ui/autocalibration/FormMsgBoxMapaNieZebrana.h"
#include "ui/components/QZVexoBitBtn.h"
#include "ui/components/QZVexoLabel.h"
#include "ui/maps/3DViewChanger.h"
#include "ui/maps/FrameWykresMap.h"
#include "ui/maps/GuiWykresMap.h"
#include "ui/params/ScreenRig.h"
#include "ui/vcl/RichEdit.h"

namespace {

// The controllers' flag byte: bit 0 3-D adaptation on, bit 5 set while the
// adaptation assistant is off.
constexpr std::size_t kFlagsByte = 1393;
constexpr std::uint8_t kAdaptationOn = 0x01;
constexpr std::uint8_t kAssistantOff = 0x20;
// Live-frame byte 56: bit 6 the petrol map's flag of the frame.
constexpr std::uint8_t kPetrolStatusBit = 0x40;
// 19 x 12 cells after a 29-byte bitmap of filled cells.
constexpr int kBitmapBytes = 29;
constexpr int kCells = 19 * 12;

// Texts of the English language file.
const QString kNotCollected = "The petrol map is not collected.";
const QString kNotCollectedHow =
    "Drive on petrol in various conditions (engine speed and load) until the map is collected; the adaptation "
    "assistant helps with sounds.";
const QString kIncomplete = "The petrol map is collected but not complete.";
const QString kIncompleteHow =
    "Drive on petrol a while longer in the conditions still missing, so that the adaptation can work everywhere.";

// A petrol map with its first `filled` cells collected at 4.0 ms.
emulator::Bytes PetrolMap(int filled) {
  emulator::Bytes image(kBitmapBytes + kCells, 0);
  for (int cell = 0; cell < filled; ++cell) {
    image[static_cast<std::size_t>(cell / 8)] |= static_cast<std::uint8_t>(1u << (cell % 8));
    image[static_cast<std::size_t>(kBitmapBytes + cell)] = 40;
  }
  return image;
}

// The controller of a generation whose live frames report the petrol map
// collected (its first flag) but never complete (its second flag clear):
// the flag is set in the frames that carry the first flags, which are those
// whose chunk number has none of `select` bits.
template <class Base, std::uint8_t select>
class IncompleteMapController : public Base {
 public:
  using Base::Base;
  bool collected = false;

 protected:
  std::uint8_t MapStatusByte(std::size_t chunk) const override {
    std::uint8_t status = Base::MapStatusByte(chunk);
    if (collected && (chunk & select) == 0) status = static_cast<std::uint8_t>(status | kPetrolStatusBit);
    return status;
  }
};

template <class M, class E, std::uint8_t select, int generation>
struct Generation {
  using Model = M;
  using Emulated = E;
  using Controller = IncompleteMapController<E, select>;
  static constexpr int kNumber = generation;
};
// Generation 7 carries the first flags in frames of even chunk numbers,
// generation 8 in those whose chunk number has both low bits clear.
using MapBoxGeneration7 = Generation<TVexo_v7, emulator::Vexo7Controller, 0x01, 7>;
using MapBoxGeneration8 = Generation<TVexo_v8, emulator::Vexo8Controller, 0x03, 8>;

// Counts the map chart's requests to bring its page forward.
struct PageRequests {
  void Shown(void*) { ++count; }
  int count = 0;
};

template <class G>
class MapBoxTest : public ::testing::Test {
 protected:
  using Controller = typename G::Controller;

  MapBoxTest() {
    params_test::PrepareController(controller_);
    controller_.SetImageByte(9, params_test::kModelNdr4);
    controller_.SetImageByte(21, params_test::kModelNdr4);
    controller_.SetMap3D(emulator::Vexo7Controller::Map::kPetrol, PetrolMap(30));
    controller_.SetMapStatus(false, false);
    SetSwitches(true, true);
  }
  ~MapBoxTest() override {
    rig_.screens = nullptr;
    box_.reset();
  }

  void SetSwitches(bool adaptation, bool assistant) {
    std::uint8_t flags = controller_.GetImageByte(kFlagsByte);
    flags = static_cast<std::uint8_t>(adaptation ? flags | kAdaptationOn : flags & ~kAdaptationOn);
    flags = static_cast<std::uint8_t>(assistant ? flags & ~kAssistantOff : flags | kAssistantOff);
    controller_.SetImageByte(kFlagsByte, flags);
  }

  // Connected, the box bound and refreshed with the screens.
  void Connect(const std::string& language = params_test::EnglishFile(), int ppi = 96) {
    keys_.SetLanguageFile(language);
    rig_.Connect();
    box_ = std::make_unique<TFormMsgBoxMapaNieZebrana>(nullptr, vexo::params::DesignScale(ppi));
    box_->LangTranslator.SetLanguageFileName(language);
    box_->SetVirtualVexo(rig_.Shared());
    rig_.screens = [this] { box_->Process(); };
  }

  // Live frames until the box shows or `frames` have been read; the number
  // read.
  int StreamUntilShown(int frames) {
    for (int frame = 1; frame <= frames; ++frame) {
      rig_.ReadLiveFrame();
      if (box_->isVisible()) return frame;
    }
    return frames;
  }

  // The live frames still to read until the map has had its fifth chunk
  // (the connection may have read some already).
  int FramesToFifthChunk() const { return 5 - static_cast<int>(controller_.GetNextLiveChunk()); }

  TVXPar_template3DMap& PetrolMap3D() {
    TAVirtualVexoParamHandler* handler = nullptr;
    EXPECT_TRUE(rig_.model->GetParamHandler(1220, handler));
    return *dynamic_cast<TVXPar_template3DMap*>(handler);
  }

  QString Text() const { return box_->RichEdit1->GetText(); }
  vcl::TColor ColorAt(int position) const { return box_->RichEdit1->GetCharColor(position); }

  params_test::LanguageKeys keys_;
  params_test::ScriptedDialogs dialogs_;
  Controller controller_{params_test::ControllerOptions<typename G::Emulated>()};
  params_test::ScreenRig<typename G::Model, Controller> rig_{controller_};
  std::unique_ptr<TFormMsgBoxMapaNieZebrana> box_;
};

using Generations = ::testing::Types<MapBoxGeneration7, MapBoxGeneration8>;
TYPED_TEST_SUITE(MapBoxTest, Generations);

TYPED_TEST(MapBoxTest, OpensByItselfOnTheFifthLiveChunkOncePerConnection) {
  this->Connect();
  ASSERT_DOUBLE_EQ(this->rig_.Scalar(1232).GetFirstValue(), 1.0);
  ASSERT_DOUBLE_EQ(this->rig_.Scalar(813).GetFirstValue(), 1.0);
  EXPECT_FALSE(this->box_->isVisible());
  EXPECT_EQ(this->box_->GetCaption(), "Information");

  // The map fires its event on its fifth live chunk.
  const int fifth = this->FramesToFifthChunk();
  EXPECT_EQ(this->StreamUntilShown(10), fifth);
  ASSERT_TRUE(this->box_->isVisible());
  EXPECT_FALSE(this->PetrolMap3D().IsFittingEnabled());
  // Not collected: the first line red, the rest blue.
  EXPECT_EQ(this->Text(), kNotCollected + "\n" + kNotCollectedHow);
  EXPECT_EQ(this->box_->GetShownText(), this->Text());
  EXPECT_EQ(this->ColorAt(0), vcl::clRed);
  EXPECT_EQ(this->ColorAt(static_cast<int>(kNotCollected.size()) - 1), vcl::clRed);
  EXPECT_EQ(this->ColorAt(static_cast<int>(kNotCollected.size()) + 1), vcl::clBlue);
  EXPECT_EQ(this->ColorAt(this->box_->RichEdit1->GetTextLength() - 1), vcl::clBlue);
  EXPECT_EQ(this->box_->LabelLink->GetCaption(), "Show the state of the petrol map");
  EXPECT_EQ(this->box_->ButtonOK->text(), "OK");

  // OK closes it; it does not come back while the connection lasts, even if
  // the map's event comes again.
  testing_support::MouseClick(this->box_->ButtonOK);
  EXPECT_FALSE(this->box_->isVisible());
  EXPECT_EQ(this->StreamUntilShown(10), 10);
  EXPECT_FALSE(this->box_->isVisible());
  this->PetrolMap3D().OnStatusCheck.Fire();
  EXPECT_FALSE(this->box_->isVisible());

  // A new connection lets it open by itself once more.
  this->box_->OnConnected();
  this->PetrolMap3D().OnStatusCheck.Fire();
  EXPECT_TRUE(this->box_->isVisible());
  this->box_->Close();
}

TYPED_TEST(MapBoxTest, StaysShutWithTheAssistantOff) {
  this->SetSwitches(true, false);
  this->Connect();
  ASSERT_DOUBLE_EQ(this->rig_.Scalar(813).GetFirstValue(), 0.0);
  EXPECT_EQ(this->StreamUntilShown(10), 10);
  EXPECT_FALSE(this->box_->isVisible());
  EXPECT_FALSE(this->box_->IsShownThisConnection());
}

TYPED_TEST(MapBoxTest, StaysShutWithTheAdaptationOff) {
  this->SetSwitches(false, true);
  this->Connect();
  ASSERT_DOUBLE_EQ(this->rig_.Scalar(1232).GetFirstValue(), 0.0);
  EXPECT_EQ(this->StreamUntilShown(10), 10);
  EXPECT_FALSE(this->box_->isVisible());
}

TYPED_TEST(MapBoxTest, StaysShutWhenTheModelIsNotConnected) {
  this->Connect();
  this->rig_.model->Disconnect();
  this->PetrolMap3D().OnStatusCheck.Fire();
  EXPECT_FALSE(this->box_->isVisible());
  EXPECT_FALSE(this->box_->IsShownThisConnection());
}

TYPED_TEST(MapBoxTest, ACollectedButIncompleteMapIsToldInBlueThenRed) {
  this->controller_.collected = true;
  this->Connect();
  const int fifth = this->FramesToFifthChunk();
  EXPECT_EQ(this->StreamUntilShown(10), fifth);
  ASSERT_TRUE(this->PetrolMap3D().IsFittingEnabled());
  ASSERT_FALSE(this->PetrolMap3D().IsSecondFlagSet());
  ASSERT_TRUE(this->box_->isVisible());
  EXPECT_EQ(this->Text(), kIncomplete + "\n" + kIncompleteHow);
  EXPECT_EQ(this->ColorAt(0), vcl::clBlue);
  EXPECT_EQ(this->ColorAt(static_cast<int>(kIncomplete.size()) - 1), vcl::clBlue);
  EXPECT_EQ(this->ColorAt(static_cast<int>(kIncomplete.size()) + 1), vcl::clRed);
  EXPECT_EQ(this->ColorAt(this->box_->RichEdit1->GetTextLength() - 1), vcl::clRed);
  this->box_->Close();
}

// A map collected whole: the map raises no event, and the auto-adaptation
// screen's ShowStanMapy shows nothing either; ShowText still shows.
TYPED_TEST(MapBoxTest, ACompleteMapShowsNothingButAGivenTextShows) {
  this->controller_.SetMapStatus(true, false);
  this->Connect();
  EXPECT_EQ(this->StreamUntilShown(10), 10);
  ASSERT_TRUE(this->PetrolMap3D().IsFittingEnabled());
  ASSERT_TRUE(this->PetrolMap3D().IsSecondFlagSet());
  EXPECT_FALSE(this->box_->isVisible());
  this->box_->ShowStanMapy();
  EXPECT_FALSE(this->box_->isVisible());

  const QString text = "The adaptation needs a collected petrol map; it corrects the gas map while you drive.";
  this->box_->ShowText(text);
  ASSERT_TRUE(this->box_->isVisible());
  EXPECT_EQ(this->Text(), text);
  EXPECT_EQ(this->box_->GetShownText(), text);
  EXPECT_EQ(this->ColorAt(0), vcl::clBlue);
  EXPECT_EQ(this->ColorAt(static_cast<int>(text.size()) - 1), vcl::clBlue);
  // The automatic opening's flag is not touched by the screen's openings.
  EXPECT_FALSE(this->box_->IsShownThisConnection());
  this->box_->Close();
  EXPECT_FALSE(this->box_->isVisible());
}

// The screen's ShowStanMapy does not look at the switches or the flag.
TYPED_TEST(MapBoxTest, TheScreensOpeningIgnoresTheSwitches) {
  this->SetSwitches(false, false);
  this->Connect();
  this->StreamUntilShown(3);
  this->box_->ShowStanMapy();
  ASSERT_TRUE(this->box_->isVisible());
  EXPECT_EQ(this->Text(), kNotCollected + "\n" + kNotCollectedHow);
  this->box_->Close();
}

TYPED_TEST(MapBoxTest, TheLinkShowsTheMapCollectionView) {
  this->Connect();
  TFrameWykresMap frame(nullptr, vexo::params::DesignScale(96));
  frame.resize(TFrameWykresMap::kDesignWidth, TFrameWykresMap::kDesignHeight);
  frame.SetLanguageFileName(params_test::EnglishFile());
  frame.SetVirtualVexo(this->rig_.Shared());
  PageRequests pages;
  GuiWykresMap()->PokazanieMapy.AddNotifyEvent(TNotifyEvent(&pages, &PageRequests::Shown));
  this->rig_.screens = [this, &frame] {
    this->box_->Process();
    frame.Process();
  };
  const int fifth = this->FramesToFifthChunk();
  ASSERT_EQ(this->StreamUntilShown(10), fifth);
  EXPECT_FALSE(GuiWykresMap()->ZmianaWidoku().IsCollectionStateView());

  testing_support::MouseClick(this->box_->LabelLink);
  EXPECT_FALSE(this->box_->isVisible());
  EXPECT_TRUE(GuiWykresMap()->ZmianaWidoku().IsCollectionStateView());
  EXPECT_EQ(pages.count, 1);
  GuiWykresMap()->PokazanieMapy.RemoveNotifyEvent(TNotifyEvent(&pages, &PageRequests::Shown));
  this->rig_.screens = [this] { this->box_->Process(); };
  frame.SetVirtualVexo(nullptr);
}

// Both texts of the map's state in both languages at 96 and 120 pixels per
// inch: the message fits the rich edit, the link and OK their places.
TYPED_TEST(MapBoxTest, PicturesInBothLanguagesFitTheirTexts) {
  this->Connect();
  this->rig_.screens = nullptr;
  this->box_.reset();
  for (const bool collected : {false, true}) {
    for (const char* language : {"English", "Polish"}) {
      const std::string file =
          std::string(language) == "Polish" ? params_test::PolishFile() : params_test::EnglishFile();
      this->keys_.SetLanguageFile(file);
      for (const int ppi : {96, 120}) {
        const std::string name = std::string("petrol_map_box_") + (collected ? "incomplete_" : "not_collected_") +
                                 language + "_gen" + std::to_string(TypeParam::kNumber);
        SCOPED_TRACE(name + " " + std::to_string(ppi));
        TFormMsgBoxMapaNieZebrana box(nullptr, vexo::params::DesignScale(ppi));
        box.LangTranslator.SetLanguageFileName(file);
        box.SetVirtualVexo(this->rig_.Shared());
        TVXPar_template3DMap& map = this->PetrolMap3D();
        map.SetEnabledFromStatus(collected ? kPetrolStatusBit : 0, kPetrolStatusBit);
        map.SetSecondFlagFromStatus(0, kPetrolStatusBit);
        box.ShowStanMapy();
        ASSERT_TRUE(box.isVisible());
        EXPECT_EQ(box.width(), vexo::params::DesignScale(ppi)(TFormMsgBoxMapaNieZebrana::kClientWidth));
        if (TypeParam::kNumber == 7) params_test::SavePicture(&box, name, ppi);
        QApplication::processEvents();
        vcl::RichEdit& edit = *box.RichEdit1;
        edit.document()->setTextWidth(edit.viewport()->width());
        EXPECT_LE(edit.document()->size().height(), edit.viewport()->height());
        EXPECT_LE(QFontMetrics(box.LabelLink->font()).horizontalAdvance(box.LabelLink->text()), box.LabelLink->width());
        EXPECT_FALSE(box.LabelLink->text().isEmpty());
        EXPECT_LE(QFontMetrics(box.ButtonOK->font()).horizontalAdvance(box.ButtonOK->text()), box.ButtonOK->width());
        // The link ends left of OK, and both are below the message.
        EXPECT_LT(box.LabelLink->GetLeft() + box.LabelLink->GetWidth(), box.ButtonOK->GetLeft());
        EXPECT_LE(edit.GetTop() + edit.GetHeight(), box.ButtonOK->GetTop());
        box.Close();
      }
    }
  }
}

}  // namespace
