#pragma once

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "core/link/AVirtualVexoCommPort.h"
#include "core/params/AVirtualVexoParams.h"
#include "core/params/VirtualVexoHardParameter.h"
#include "core/params/VirtualVexoParamWithString.h"
#include "core/vexo/gen2/KontrolerVexo_v2.h"

// The rule of generation 4 on, run on every version change, that withdraws
// the gas-level sensors 4 "WPG1", 5 "WPG2" and 9 "WPG 20K" from the first
// boards (board version 0) of the controller types 0, 5 and 8 on, and offers
// them to every other controller. An offered sensor keeps its place in the
// list; only one that was withdrawn comes back, at the end of the list.
//
// The rule of generation 2 runs first, on the same boards: the controller
// types outside 1, 2, 3, 4, 6 and 7 (of those a model can report: 0 and 5) on
// board version 0 lose the sensors 0 and 2, which come back at the end of the
// list, ahead of 4, 5 and 9, with the same keep-in-place rule.
namespace gas_level_sensor_test {

constexpr int kSensorKind = 160;
constexpr int kBootloaderModel = 45;
constexpr int kBootloaderBoard = 47;

// How the controller looks to the rule at one version change: the
// bootloader's controller model code and board version. Model codes: 0 is
// not recognised (type 0), 3 the VEXO-725 plus (type 3), 5 the VEXO-9 (type
// 4), 6 the VEXO-725 premium (type 6), 8 the VEXO-9 eco (type 5). A
// controller seen only through its bootloader is of type 7.
struct Recognition {
  std::int32_t model;
  std::int32_t board;
  bool bootloader_only = false;
};

// What the list offers after the last recognition: every sensor in the
// order the model registered them; the sensors of the first boards
// withdrawn; or those back at the end.
enum class Offer { kAll, kWithout, kBackAtTheEnd };

struct Case {
  const char* name;
  std::vector<Recognition> recognitions;
  Offer offer;
};

inline const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // One recognition: type and board.
      {"type 0, board 0", {{0, 0}}, Offer::kWithout},
      {"type 0, board 3", {{0, 3}}, Offer::kAll},
      {"type 5, board 0", {{8, 0}}, Offer::kWithout},
      {"type 5, board 1", {{8, 1}}, Offer::kAll},
      {"type 4, board 0", {{5, 0}}, Offer::kAll},
      {"type 6, board 0", {{6, 0}}, Offer::kAll},
      {"type 3, board 0", {{3, 0}}, Offer::kAll},
      {"type 7 (bootloader only), board 0", {{0, 0, true}}, Offer::kAll},
      // What the list held before.
      {"offered again and again", {{6, 0}, {3, 2}, {8, 1}, {6, 0}}, Offer::kAll},
      {"offered, then withdrawn", {{6, 0}, {8, 0}}, Offer::kWithout},
      {"withdrawn twice", {{8, 0}, {0, 0}}, Offer::kWithout},
      {"withdrawn, then offered", {{8, 0}, {8, 1}}, Offer::kBackAtTheEnd},
      {"withdrawn, offered, offered again", {{8, 0}, {6, 0}, {3, 2}}, Offer::kBackAtTheEnd},
      {"withdrawn, offered, withdrawn, offered", {{8, 0}, {8, 1}, {0, 0}, {5, 0}}, Offer::kBackAtTheEnd},
  };
  return cases;
}

// The expected lists of one generation, as values in the order offered.
struct Expected {
  std::vector<double> all;
  std::vector<double> without;
  std::vector<double> back_at_the_end;
};

// The texts of the sensors of generation 4 and later; the generation-2
// sensors 0 to 3 have translated texts and are checked by value only.
inline std::string LiteralText(double value) {
  static const struct {
    double value;
    const char* text;
  } kTexts[] = {
      {4, "WPG1"},
      {5, "WPG2"},
      {6, "WPG4"},
      {7, "WPGH 1"},
      {8, "WPGH 2"},
      {9, "WPG 20K"},
      {10, "TAA MSG352370 CNG"},
      {11, "AEB 806 CNG"},
  };
  for (const auto& entry : kTexts) {
    if (entry.value == value) return entry.text;
  }
  return std::string();
}

// Drives the rule through every case, each on a new model, and checks the
// order of the offered entries, their texts, and what the raw codes of the
// three sensors read.
template <class Model>
void ExpectSensorOrder(const Expected& expected) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Model model(boost::shared_ptr<TAVirtualVexoCommPort>(), "");
    model.Initialize(nullptr);
    TKontrolerVexo_v2& logic = *model.GetKontroler();
    auto scalar = [&](int number) -> TAVirtualVexoScalarParam& {
      return dynamic_cast<TAVirtualVexoScalarParam&>(*model.GetParamObject(number));
    };
    for (const Recognition& r : c.recognitions) {
      scalar(kBootloaderModel).SetFirstValue(r.model);
      scalar(kBootloaderBoard).SetFirstValue(r.board);
      if (r.bootloader_only) {
        logic.SetBootloaderType();
      } else {
        logic.OnVersionChanged();
      }
    }

    auto& sensor = *model.GetParamObject(kSensorKind);
    std::vector<double> values;
    std::vector<std::string> texts;
    dynamic_cast<TVirtualVexoParamWithString&>(sensor).GetValueTexts(values, texts);
    const std::vector<double>& want = c.offer == Offer::kAll       ? expected.all
                                      : c.offer == Offer::kWithout ? expected.without
                                                                   : expected.back_at_the_end;
    EXPECT_EQ(values, want);
    ASSERT_EQ(texts.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i] >= 4) {
        EXPECT_EQ(texts[i], LiteralText(values[i])) << values[i];
      }
    }

    // The raw code of each of the three reads its sensor while offered.
    // Withdrawn, it is no code of the table and reads the default: sensor 0
    // went with the default, which moved to the first sensor left, 1.
    const struct {
      std::uint8_t code;
      double value;
    } codes[] = {{11, 4.0}, {16, 5.0}, {51, 9.0}};
    auto& hard = dynamic_cast<TVirtualVexoHardParameter&>(sensor);
    for (const auto& code : codes) {
      for (unsigned bit = 0; bit < 8; ++bit) hard.PutReceivedBitValue(bit, (code.code >> bit) & 1);
      sensor.DecodeRaw();
      EXPECT_DOUBLE_EQ(scalar(kSensorKind).GetFirstValue(), c.offer == Offer::kWithout ? 1.0 : code.value)
          << "code " << int{code.code};
    }
  }
}

}  // namespace gas_level_sensor_test
