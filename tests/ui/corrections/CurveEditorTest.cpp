// The temperature correction against a generation-4 model and the
// gas-pressure correction against a generation-8 model, each fed by its
// emulated controller: the curve and the anchors the controller holds are
// shown and not sent back; keys and clicks move the points, and one second
// after the last change the whole curve or the anchors reach the controller
// (bytes computed by hand from the parameters' scales); the pictures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPoint>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CorrectionRig.h"
#include "core/vexo/gen4/Vexo_v4.h"
#include "core/vexo/gen8/Vexo_v8.h"
#include "emulator/Vexo4Controller.h"
#include "emulator/Vexo8Controller.h"
#include "support/qt/WidgetDriver.h"
#include "ui/charts/Axis.h"
#include "ui/charts/Chart.h"
#include "ui/charts/Series.h"
#include "ui/corrections/FrameKorekcjaKrzywej.h"
#include "ui/corrections/GuiKorekcjaKrzywej.h"
#include "ui/params/LayoutChecks.h"
#include "ui/vcl/Edit.h"
#include "ui/vcl/Label.h"

namespace {

using corrections_test::Repeat;
using testing_support::KeyClick;
using testing_support::MouseClick;

// Hexadecimal text of bytes, blank-separated, as the rig shows payloads.
std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%s%02X", i ? " " : "", bytes[i]);
    text += byte;
  }
  return text;
}

// `read` with the samples after `from` up to `to` on the straight line from
// `from_value` % to `to_value` %, each raw = value / `percent_per_raw` +
// 128, rounded.
std::vector<std::uint8_t> Segment(std::vector<std::uint8_t> read, std::size_t from, double from_value, std::size_t to,
                                  double to_value, double percent_per_raw) {
  for (std::size_t i = from + 1; i <= to; ++i) {
    const double value =
        from_value + (to_value - from_value) * static_cast<double>(i - from) / static_cast<double>(to - from);
    read[i] = static_cast<std::uint8_t>(std::lround(value / percent_per_raw + 128.0));
  }
  return read;
}

// The curve a controller gets after the right end point, at 0 % like the
// anchor at sample `anchor`, was raised to `top` %: the samples before the
// anchor exactly as read, the anchor's too, and from there on the straight
// line to the end.
std::vector<std::uint8_t> RightSegmentRaised(const std::vector<std::uint8_t>& read, std::size_t anchor, double top,
                                             double percent_per_raw) {
  return Segment(read, anchor, 0.0, read.size() - 1, top, percent_per_raw);
}

template <class Frame, class Model, class Controller>
class CurveFixture : public corrections_test::CorrectionFixture<Model, Controller> {
 protected:
  // A new editor bound to the model; with `readAgain` the controller's
  // memory is read once more afterwards, so that what it holds reaches the
  // editor as a change too.
  void Bind(int ppi = 96, const std::string& language = corrections_test::EnglishFile(), bool readAgain = true) {
    this->keys_.SetLanguageFile(language);
    this->rig_.screens = nullptr;
    frame_ = std::make_unique<Frame>(nullptr, vexo::params::DesignScale(ppi));
    frame_->resize(vexo::params::DesignScale(ppi)(Frame::kDesignWidth),
                   vexo::params::DesignScale(ppi)(Frame::kDesignHeight));
    frame_->SetVirtualVexo(this->rig_.Shared());
    this->rig_.screens = [this] { frame_->Process(); };
    if (readAgain) this->rig_.ReadImageAgain();
    this->controller_.ClearRequests();
  }

  void TearDown() override {
    this->rig_.screens = nullptr;
    frame_.reset();
  }

  TGuiKorekcjaKrzywej& Gui() { return frame_->GetGui(); }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    KeyClick(frame_->KlawiaturaWykresuMapa, key, modifiers);
  }
  // The chart pixel of a point of the curve.
  QPoint Pixel(double x, double y) {
    frame_->Chart1->EnsureLayout();
    return QPoint(frame_->Chart1->BottomAxis()->CalcPosValue(x), frame_->Chart1->LeftAxis()->CalcPosValue(y));
  }

  // Puts `read` into the controller's curve from `curve_byte` on and has
  // the editor read it.
  void LoadCurve(std::size_t curve_byte, const std::vector<std::uint8_t>& read) {
    for (std::size_t i = 0; i < read.size(); ++i) this->controller_.SetImageByte(curve_byte + i, read[i]);
    this->rig_.ReadImageAgain();
    this->controller_.ClearRequests();
  }

  // For each way an installer chooses the curve's right end point (at
  // `right_end` on the chart's x axis, drawn at `shown` on its y axis),
  // Ctrl+Left or a click on it: loads `read` at `curve_byte`, chooses the
  // point and runs `edit`.
  void ForEachWayOfChoosingTheRightEnd(std::size_t curve_byte, const std::vector<std::uint8_t>& read, double right_end,
                                       const std::function<void()>& edit, double shown = 0.0) {
    const struct {
      const char* name;
      std::function<void()> choose;
    } ways[] = {
        {"Ctrl+Left", [this] { Key(Qt::Key_Left, Qt::ControlModifier); }},
        {"a click on the point", [this, right_end, shown] { MouseClick(frame_->Chart1, Pixel(right_end, shown)); }},
    };
    frame_->show();
    QApplication::processEvents();
    for (const auto& way : ways) {
      SCOPED_TRACE(way.name);
      LoadCurve(curve_byte, read);
      way.choose();
      ASSERT_EQ(Gui().GetSelectedPoint(), Gui().GetPoint(1));
      edit();
    }
  }

  // A curve at 0 % but its last sample, read beyond the line's −50 … +50 %
  // and drawn at the edge `edge`, whose right end point (chosen with the
  // keys or the mouse) takes a key step: away from the range nothing is
  // written; towards it the sample is written as `end` and the samples from
  // the anchor at sample `anchor` on as the straight line to it, every
  // other as read.
  struct StepCase {
    const char* name;
    std::uint8_t read_last;
    int key;
    double edge;
    std::optional<double> end;
  };
  void CheckAKeyStepOnTheRightEnd(std::size_t curve_byte, std::size_t samples, std::size_t anchor, double right_end,
                                  double percent_per_raw, std::uint8_t write_command, const std::string& anchors,
                                  const std::vector<StepCase>& cases) {
    for (const StepCase& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<std::uint8_t> read(samples, 0x80);
      read.back() = c.read_last;
      ForEachWayOfChoosingTheRightEnd(
          curve_byte, read, right_end,
          [&] {
            Key(c.key);
            // The next way starts with nothing chosen: a click on the
            // chart's background, far from the curve.
            MouseClick(frame_->Chart1, Pixel(0.7 * right_end, -0.8 * c.edge));
            ASSERT_EQ(Gui().GetSelectedPoint(), nullptr);
            this->Wait(1100);
            std::vector<std::string> expected;
            if (c.end) {
              expected.push_back(HexBytes(RightSegmentRaised(read, anchor, *c.end, percent_per_raw)) + " " + anchors);
            }
            EXPECT_EQ(this->rig_.Received(write_command), expected);
          },
          c.edge);
    }
  }

  // A curve at 0 % (raw 128) whose anchor at sample `held`, not in use in
  // the fixture (`held_anchor` raw in the anchor list `anchors`), sits on a
  // sample read beyond the range as `held_raw` (`held_value` %), with the
  // samples up to the fixture's anchor at sample `raised` read as that too.
  // Up on the anchor at `raised` (the third point from the left, chosen
  // with Ctrl+Right) redraws the segment from the held sample as read to
  // 100/99 % there, and the next one down to 0 % at the last sample.
  void CheckASegmentStartsAtTheHeldValue(std::size_t curve_byte, std::size_t samples, std::size_t anchor_byte,
                                         std::uint8_t held_anchor, std::size_t held, std::uint8_t held_raw,
                                         double held_value, std::size_t raised, double percent_per_raw,
                                         std::uint8_t write_command, const std::string& anchors) {
    this->controller_.SetImageByte(anchor_byte, held_anchor);
    std::vector<std::uint8_t> read(samples, 0x80);
    for (std::size_t i = held; i < raised; ++i) read[i] = held_raw;
    LoadCurve(curve_byte, read);
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Right, Qt::ControlModifier);
    ASSERT_NE(Gui().GetSelectedPoint(), nullptr);
    ASSERT_DOUBLE_EQ(Gui().GetSelectedPoint()->GetX(), this->Gui().GetLinia().GetXOfIndex(raised));
    Key(Qt::Key_Up);
    this->Wait(1100);
    const double top = 100.0 / 99.0;
    const std::vector<std::uint8_t> curve = Segment(Segment(read, held, held_value, raised, top, percent_per_raw),
                                                    raised, top, samples - 1, 0.0, percent_per_raw);
    EXPECT_EQ(this->rig_.Received(write_command), std::vector<std::string>{HexBytes(curve) + " " + anchors});
  }

  std::unique_ptr<Frame> frame_;
};

// Curve at 0 % (raw 128); one anchor at 20 °C (raw 148), the other four not
// in use (raw 0: −128).
class TemperatureCorrection : public CurveFixture<TFrameKorekcjaOdTemperatury, TVexo_v4, emulator::Vexo4Controller> {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < 26; ++i) controller_.SetImageByte(corrections_test::kTemperatureCurveByte + i, 0x80);
    controller_.SetImageByte(corrections_test::kTemperatureAnchorByte, 148);
    for (std::size_t k = 1; k < 5; ++k) controller_.SetImageByte(corrections_test::kTemperatureAnchorByte + k, 0);
    rig_.Connect();
    Bind();
  }
};

TEST_F(TemperatureCorrection, ShowsTheControllersCurveAndAnchorsWithoutSendingThemBack) {
  // The controller's curve rises 1 % a sample from −5 % (raw 123); read
  // before the editor is bound, so no change of it is to come: the binding
  // takes it, and the anchors, from the model.
  for (std::size_t i = 0; i < 26; ++i) {
    controller_.SetImageByte(corrections_test::kTemperatureCurveByte + i, static_cast<std::uint8_t>(123 + i));
  }
  rig_.ReadImageAgain();
  Bind(96, corrections_test::EnglishFile(), false);
  TLibLinia& line = Gui().GetLinia();
  for (unsigned i = 0; i < 26; ++i) EXPECT_DOUBLE_EQ(line.GetValue(i), -5.0 + i) << i;
  EXPECT_TRUE(Gui().GetPoint(0)->IsActive());
  EXPECT_DOUBLE_EQ(Gui().GetPoint(0)->GetX(), -30.0);
  EXPECT_DOUBLE_EQ(Gui().GetPoint(1)->GetX(), 95.0);
  EXPECT_TRUE(Gui().GetPoint(2)->IsActive());
  EXPECT_DOUBLE_EQ(Gui().GetPoint(2)->GetX(), 20.0);
  for (unsigned k = 3; k < 7; ++k) EXPECT_FALSE(Gui().GetPoint(k)->IsActive()) << k;
  // The points series: the active ones where they are, the others outside.
  EXPECT_DOUBLE_EQ(frame_->WykresPunktyMnoznika->XValue(2), 20.0);
  EXPECT_DOUBLE_EQ(frame_->WykresPunktyMnoznika->XValue(3), TGuiKorekcjaKrzywej::kHidden);
  EXPECT_EQ(frame_->WykresMnoznik->Count(), 26);
  EXPECT_TRUE(frame_->WykresMnoznik->GetLineVisible());
  EXPECT_TRUE(frame_->WykresWskaznikY->GetLineVisible());
  EXPECT_EQ(frame_->Chart1->LeftAxis()->GetTitle(), "Correction [%]");
  EXPECT_EQ(frame_->Chart1->BottomAxis()->GetTitle(), "Gas temperature [C]");

  WaitForWrite(3000);
  EXPECT_TRUE(rig_.Received(corrections_test::kWriteTemperatureMap).empty());
}

TEST_F(TemperatureCorrection, RaisingTheLeftEndRedrawsItsSegmentAndSendsTheCurveOneSecondLater) {
  Key(Qt::Key_Right, Qt::ControlModifier);
  ASSERT_EQ(Gui().GetSelectedPoint(), Gui().GetPoint(0));
  Key(Qt::Key_Up, Qt::ShiftModifier);
  // Three steps of 100/99 %, then straight down to the anchor at 20 °C.
  EXPECT_NEAR(Gui().GetPoint(0)->GetY(), 300.0 / 99.0, 1e-9);
  EXPECT_EQ(frame_->LebelPozycjaWskX->GetCaption(), "-30");
  EXPECT_EQ(frame_->LebelPozycjaWskY->GetCaption(), "3");

  // Nothing before the second is over.
  for (int t = 0; t < 900; t += 20) {
    rig_.clock_.Advance(20);
    rig_.Tick();
  }
  EXPECT_TRUE(rig_.Received(corrections_test::kWriteTemperatureMap).empty());
  WaitForWrite();
  // raw = value + 128, rounded: 3.03, 2.73, 2.42, ... 0.30, 0 → 131 131
  // 130 130 130 130 129 129 129 128 128; the anchors as they were.
  EXPECT_EQ(rig_.Received(corrections_test::kWriteTemperatureMap),
            std::vector<std::string>{"83 83 82 82 82 82 81 81 81 80 80 " + Repeat("80 ", 15) + "94 00 00 00 00"});
}

TEST_F(TemperatureCorrection, MovingAnAnchorSidewaysSendsTheAnchorsAndLeavesTheCurve) {
  Key(Qt::Key_Right, Qt::ControlModifier);
  Key(Qt::Key_Right, Qt::ControlModifier);
  ASSERT_EQ(Gui().GetSelectedPoint(), Gui().GetPoint(2));
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(Gui().GetPoint(2)->GetX(), 35.0);
  WaitForWrite();
  // 35 °C: raw 163.
  EXPECT_EQ(rig_.Received(corrections_test::kWriteTemperatureMap),
            std::vector<std::string>{Repeat("80 ", 26) + "A3 00 00 00 00"});
}

TEST_F(TemperatureCorrection, DeletingAnAnchorParksItAtMinus128AndSelectsTheNextPoint) {
  Key(Qt::Key_Right, Qt::ControlModifier);
  Key(Qt::Key_Right, Qt::ControlModifier);
  Key(Qt::Key_Delete);
  EXPECT_FALSE(Gui().GetPoint(2)->IsActive());
  EXPECT_EQ(Gui().GetSelectedPoint(), Gui().GetPoint(1));
  WaitForWrite();
  EXPECT_EQ(rig_.Received(corrections_test::kWriteTemperatureMap),
            std::vector<std::string>{Repeat("80 ", 26) + "00 00 00 00 00"});
}

TEST_F(TemperatureCorrection, EndPointsStayAndTheSelectionFollowsTheKeys) {
  // Nothing selected: Ctrl+Left takes the right end, Ctrl+Right the left end.
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(Gui().GetSelectedPoint(), Gui().GetPoint(1));
  // Insert past the right end places nothing and ends the selection.
  Key(Qt::Key_Insert);
  EXPECT_EQ(Gui().GetSelectedPoint(), nullptr);
  Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(Gui().GetSelectedPoint(), Gui().GetPoint(0));
  // The left end neither goes away nor moves sideways.
  Key(Qt::Key_Right);
  EXPECT_DOUBLE_EQ(Gui().GetPoint(0)->GetX(), -30.0);
  Key(Qt::Key_Delete);
  EXPECT_TRUE(Gui().GetPoint(0)->IsActive());
  EXPECT_EQ(Gui().GetSelectedPoint(), Gui().GetPoint(2));
  // Ctrl+Left from the first point selects nothing.
  Key(Qt::Key_Right, Qt::ControlModifier);
  Key(Qt::Key_Left, Qt::ControlModifier);
  Key(Qt::Key_Left, Qt::ControlModifier);
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(Gui().GetSelectedPoint(), nullptr);
  WaitForWrite(3000);
  EXPECT_TRUE(rig_.Received(corrections_test::kWriteTemperatureMap).empty());
}

TEST_F(TemperatureCorrection, UpWithNothingSelectedShiftsTheWholeCurve) {
  Key(Qt::Key_Up);
  WaitForWrite();
  // 100/99 % everywhere: raw 129.01 → 129.
  EXPECT_EQ(rig_.Received(corrections_test::kWriteTemperatureMap),
            std::vector<std::string>{Repeat("81 ", 26) + "94 00 00 00 00"});
}

TEST_F(TemperatureCorrection, RightClickPlacesAFreePointAndLeftClickEndsTheSelection) {
  frame_->show();
  QApplication::processEvents();
  MouseClick(frame_->Chart1, Pixel(50.0, -40.0), Qt::RightButton);
  TLibPunktNaLinii* placed = Gui().GetSelectedPoint();
  ASSERT_NE(placed, nullptr);
  EXPECT_DOUBLE_EQ(placed->GetX(), 50.0);
  EXPECT_EQ(frame_->LebelPozycjaWskX->GetCaption(), "50");
  MouseClick(frame_->Chart1, Pixel(70.0, -40.0), Qt::LeftButton);
  EXPECT_EQ(Gui().GetSelectedPoint(), nullptr);
  // A click on a point selects it.
  MouseClick(frame_->Chart1, Pixel(20.0, 0.0), Qt::LeftButton);
  EXPECT_EQ(Gui().GetSelectedPoint(), Gui().GetPoint(2));
  WaitForWrite();
  // The new anchor (50 °C: raw 178) takes a place not in use; the anchor
  // at 20 °C keeps its own.
  const std::vector<std::string> sent = rig_.Received(corrections_test::kWriteTemperatureMap);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].substr(0, 26 * 3), Repeat("80 ", 26));
  const std::string anchors = sent[0].substr(26 * 3);
  EXPECT_EQ(anchors.substr(0, 3), "94 ");
  std::string others = anchors.substr(3);
  const std::size_t at = others.find("B2");
  ASSERT_NE(at, std::string::npos);
  others.replace(at, 2, "00");
  EXPECT_EQ(others, "00 00 00 00");
}

// Samples beyond the line's −50 … +50 %: −88 % (raw 40) at −20 °C and +72 %
// (raw 200) at −5 °C, before the anchor at 20 °C. Raising the right end
// point, chosen with the keys or the mouse, redraws the samples from the
// anchor on; every other sample reaches the controller as it was read.
TEST_F(TemperatureCorrection, AnEditSendsEverySampleNobodyEditedAsItWasRead) {
  std::vector<std::uint8_t> read(26, 0x80);
  read[2] = 40;
  read[5] = 200;
  ForEachWayOfChoosingTheRightEnd(corrections_test::kTemperatureCurveByte, read, 95.0, [&] {
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    Wait(1100);
    // Two steps of 100/99 %: 2.02 %, raw 130 at 95 °C.
    const std::vector<std::uint8_t> curve = RightSegmentRaised(read, 10, 200.0 / 99.0, 1.0);
    ASSERT_EQ(curve[25], 0x82);
    EXPECT_EQ(rig_.Received(corrections_test::kWriteTemperatureMap),
              std::vector<std::string>{HexBytes(curve) + " 94 00 00 00 00"});
  });
  // A point placed on a sample beyond the range sits at the chart's edge;
  // the readout gives the controller's value.
  LoadCurve(corrections_test::kTemperatureCurveByte, read);
  MouseClick(frame_->Chart1, Pixel(-20.0, 0.0), Qt::RightButton);
  ASSERT_NE(Gui().GetSelectedPoint(), nullptr);
  EXPECT_DOUBLE_EQ(Gui().GetSelectedPoint()->GetY(), -50.0);
  EXPECT_EQ(frame_->LebelPozycjaWskY->GetCaption(), "-88");
}

// 1211 is raw − 128. A step never moves a sample against the key: away
// from the range nothing changes; towards it the point moves a step of
// 100/99 % from the edge, to ∓48.99 % (raw 79.01 or 176.99).
TEST_F(TemperatureCorrection, AKeyStepMovesASampleBeyondTheRangeOnlyTheWayOfTheKey) {
  constexpr double kStepInside = 50.0 - 100.0 / 99.0;
  CheckAKeyStepOnTheRightEnd(corrections_test::kTemperatureCurveByte, 26, 10, 95.0, 1.0,
                             corrections_test::kWriteTemperatureMap, "94 00 00 00 00",
                             {{"Down from −88 % (raw 40)", 40, Qt::Key_Down, -50.0, std::nullopt},
                              {"Up from +100 % (raw 228)", 228, Qt::Key_Up, 50.0, std::nullopt},
                              {"Up from −88 % (raw 40)", 40, Qt::Key_Up, -50.0, -kStepInside},
                              {"Down from +100 % (raw 228)", 228, Qt::Key_Down, 50.0, kStepInside}});
}

// The anchor at 0 °C (sample 6, raw 128) holds −88 % (raw 40), as do the
// samples up to 20 °C: Up on the anchor at 20 °C (sample 10) redraws 5, 10
// and 15 °C on the line from −88 % to 1.01 %: −65.75, −43.49, −21.24 %
// (raw 62, 85, 107), not from −50 %.
TEST_F(TemperatureCorrection, ASegmentNextToAnAnchorBeyondTheRangeStartsAtItsValue) {
  CheckASegmentStartsAtTheHeldValue(corrections_test::kTemperatureCurveByte, 26,
                                    corrections_test::kTemperatureAnchorByte + 1, 128, 6, 40, -88.0, 10, 1.0,
                                    corrections_test::kWriteTemperatureMap, "94 80 00 00 00");
}

// Curve at 0 % (raw 128); one anchor at 1.50 bar (raw 75), the other nine
// not in use (raw 0).
class PressureCorrection : public CurveFixture<TFrameKorekcjaOdCisnienia, TVexo_v8, emulator::Vexo8Controller> {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < 126; ++i) controller_.SetImageByte(corrections_test::kPressureCurveByte + i, 0x80);
    controller_.SetImageByte(corrections_test::kPressureAnchorByte, 75);
    for (std::size_t k = 1; k < 10; ++k) controller_.SetImageByte(corrections_test::kPressureAnchorByte + k, 0);
    rig_.Connect();
    Bind();
  }
};

TEST_F(PressureCorrection, RaisingTheLeftEndOneStepSendsTheCurve) {
  EXPECT_DOUBLE_EQ(Gui().GetPoint(2)->GetX(), 1.5);
  Key(Qt::Key_Right, Qt::ControlModifier);
  Key(Qt::Key_Up);
  EXPECT_EQ(frame_->LebelPozycjaWskX->GetCaption(), "0,50");
  WaitForWrite();
  // 100/99 % at 0.5 bar falling to 0 at 1.5 bar (sample 50); raw = value /
  // 0.78125 + 128, rounded: 129 up to sample 30 (0.404 %), then 128.
  EXPECT_EQ(rig_.Received(corrections_test::kWritePressureMap),
            std::vector<std::string>{Repeat("81 ", 31) + Repeat("80 ", 95) + "4B " + Repeat("00 ", 8) + "00"});
}

TEST_F(PressureCorrection, AnAnchorNotInUseIsSentAsZero) {
  Key(Qt::Key_Right, Qt::ControlModifier);
  Key(Qt::Key_Right, Qt::ControlModifier);
  Key(Qt::Key_Delete);
  WaitForWrite();
  EXPECT_EQ(rig_.Received(corrections_test::kWritePressureMap),
            std::vector<std::string>{Repeat("80 ", 126) + Repeat("00 ", 9) + "00"});
}

// Samples beyond the line's range: −68.75 % (raw 40) at 0.70 bar and
// +71.875 % (raw 220) at 1.10 bar, before the anchor at 1.50 bar. Raising
// the right end point redraws the samples from the anchor on; every other
// sample reaches the controller as it was read.
TEST_F(PressureCorrection, AnEditSendsEverySampleNobodyEditedAsItWasRead) {
  std::vector<std::uint8_t> read(126, 0x80);
  read[10] = 40;
  read[30] = 220;
  ForEachWayOfChoosingTheRightEnd(corrections_test::kPressureCurveByte, read, 3.0, [&] {
    Key(Qt::Key_Up);
    Wait(1100);
    // One step of 100/99 %: 1.01 %, raw 129.3: 129 at 3.0 bar.
    const std::vector<std::uint8_t> curve = RightSegmentRaised(read, 50, 100.0 / 99.0, 0.78125);
    ASSERT_EQ(curve[125], 0x81);
    EXPECT_EQ(rig_.Received(corrections_test::kWritePressureMap),
              std::vector<std::string>{HexBytes(curve) + " 4B " + Repeat("00 ", 8) + "00"});
  });
}

// 1216 is raw × 0.78125 − 100: away from the range nothing changes;
// towards it the point moves a step of 100/99 % from the edge, to ∓48.99 %
// (raw 65.3 or 190.7).
TEST_F(PressureCorrection, AKeyStepMovesASampleBeyondTheRangeOnlyTheWayOfTheKey) {
  constexpr double kStepInside = 50.0 - 100.0 / 99.0;
  CheckAKeyStepOnTheRightEnd(corrections_test::kPressureCurveByte, 126, 50, 3.0, 0.78125,
                             corrections_test::kWritePressureMap, "4B " + Repeat("00 ", 8) + "00",
                             {{"Down from −84.4 % (raw 20)", 20, Qt::Key_Down, -50.0, std::nullopt},
                              {"Up from +95.3 % (raw 250)", 250, Qt::Key_Up, 50.0, std::nullopt},
                              {"Up from −84.4 % (raw 20)", 20, Qt::Key_Up, -50.0, -kStepInside},
                              {"Down from +95.3 % (raw 250)", 250, Qt::Key_Down, 50.0, kStepInside}});
}

// The anchor at 1.00 bar (sample 25, raw 50) holds −84.375 % (raw 20), as
// do the samples up to 1.50 bar: Up on the anchor at 1.50 bar (sample 50)
// redraws the samples between on the line from −84.375 % to 1.01 %.
TEST_F(PressureCorrection, ASegmentNextToAnAnchorBeyondTheRangeStartsAtItsValue) {
  CheckASegmentStartsAtTheHeldValue(corrections_test::kPressureCurveByte, 126,
                                    corrections_test::kPressureAnchorByte + 1, 50, 25, 20, -84.375, 50, 0.78125,
                                    corrections_test::kWritePressureMap, "4B 32 " + Repeat("00 ", 7) + "00");
}

// The pictures of both editors with a point selected, every text whole and
// every control inside its parent (the keyboard edit lies under the chart
// on purpose, so overlaps are not looked for).
template <class Fixture>
void SavePictures(Fixture& test, const char* name) {
  for (const auto& [language, suffix] :
       {std::pair{corrections_test::EnglishFile(), "en"}, std::pair{corrections_test::PolishFile(), "pl"}}) {
    for (int ppi : {96, 120}) {
      test.BindAt(ppi, language);
      test.Select();
      params_test::SavePicture(test.Frame(), std::string(name) + "_" + suffix, ppi);
      EXPECT_THAT(layout_test::FitProblems(test.Frame()), ::testing::IsEmpty()) << name << " " << suffix << " " << ppi;
    }
  }
}

class TemperaturePictures : public TemperatureCorrection {
 public:
  void BindAt(int ppi, const std::string& language) { Bind(ppi, language); }
  void Select() {
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Up, Qt::ShiftModifier);
  }
  QWidget* Frame() { return frame_.get(); }
};

TEST_F(TemperaturePictures, AtBothDensitiesInBothLanguages) {
  SavePictures(*this, "temperature_correction");
  EXPECT_FALSE(frame_->LebelPozycjaWskY->GetCaption().isEmpty());
}

class PressurePictures : public PressureCorrection {
 public:
  void BindAt(int ppi, const std::string& language) { Bind(ppi, language); }
  void Select() {
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Up, Qt::ShiftModifier);
  }
  QWidget* Frame() { return frame_.get(); }
};

TEST_F(PressurePictures, AtBothDensitiesInBothLanguages) {
  SavePictures(*this, "pressure_correction");
  EXPECT_EQ(frame_->LebelPozycjaWskX->GetCaption(), "1,50");
}

}  // namespace
