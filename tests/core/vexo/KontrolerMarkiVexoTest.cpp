/*
 * Checks which features, type codes and names the brand objects report for controller generations
 * 2 to 9. The fixture builds an offline model around a brand object, feeds it the identification
 * as received parameters and confirms the resulting type code before the brand is asked anything.
 * A table then drives the feature checks, with one list of expected types up to generation 6 and
 * another from generation 7. Names are checked on bare brand objects, through models that also
 * know a cylinder variant, and on the free functions for names and type codes.
 */
#include "core/vexo/KontrolerMarkiVexo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/vexo/gen2/LogicFixture.h"
#include "core/vexo/ControllerTypes.h"

namespace kontroler2_test {
namespace {

// Pass only 2 to 9, since any other number ends up in the default branch and gives the generation
// 9 brand.
std::unique_ptr<TKontrolerMarkiVexo_v2> MakeBrand(int generation) {
  switch (generation) {
    case 2:
      return std::make_unique<TKontrolerMarkiVexo_v2>();
    case 3:
      return std::make_unique<TKontrolerMarkiVexo_v3>();
    case 4:
      return std::make_unique<TKontrolerMarkiVexo_v4>();
    case 5:
      return std::make_unique<TKontrolerMarkiVexo_v5>();
    case 6:
      return std::make_unique<TKontrolerMarkiVexo_v6>();
    case 7:
      return std::make_unique<TKontrolerMarkiVexo_v7>();
    case 8:
      return std::make_unique<TKontrolerMarkiVexo_v8>();
    default:
      return std::make_unique<TKontrolerMarkiVexo_v9>();
  }
}

// A controller of each type code, as its bootloader identifies it:
// controller model and board version.
struct Identification {
  int model;
  int board;
};
// The index is the type code, which differs from the controller model: type 1 comes from model 2,
// and type 2 from model 1 with board 10. Only types 0 to 6 have an entry; the bootloader type is
// set in another way.
const Identification kIdentificationOfType[] = {{0, 0}, {2, 0}, {1, 10}, {4, 0}, {5, 0}, {8, 0}, {7, 0}};

class BrandTest : public KontrolerVexo2Test {
 protected:
  // An offline model of the generation whose controller is of `type`.
  TKontrolerMarkiVexo_v2& Brand(int generation, int type) {
    // Each call puts a new model in model_, so use the returned reference only until the next
    // call.
    model_ = MakeModel({}, MakeBrand(generation));
    if (type == vexo::kTypeBootloader) {
      logic().SetBootloaderType();
    } else {
      // Parameters 45 and 47 carry the controller model and the board version, from which the
      // logic works out the type code.
      Receive(45, static_cast<std::uint8_t>(kIdentificationOfType[type].model));
      Receive(47, static_cast<std::uint8_t>(kIdentificationOfType[type].board));
    }
    // A wrong type here would make every later answer meaningless, so it is reported at its
    // source.
    EXPECT_EQ(logic().GetTypSterownika(), type);
    return *model_->GetKontrolerMarki();
  }
};

// The capability table: for each operation, the types that answer true in
// generations 2 to 6 and in generations 7 to 9, and the generation the
// operation exists from.
struct Capability {
  const char* name;
  // Earlier brand classes lack the operation, so the test skips them.
  int from_generation;
  std::vector<int> up_to_gen6;
  std::vector<int> from_gen7;
  // Takes the base class, so operations of different generations fit in one table.
  std::function<bool(TKontrolerMarkiVexo_v2&)> ask;
};

// The class is taken from the member pointer. The cast to a reference throws std::bad_cast if the
// brand is of an older generation, so from_generation must not be lower than that of the class
// named in the row.
template <class Brand>
std::function<bool(TKontrolerMarkiVexo_v2&)> Ask(bool (Brand::*operation)()) {
  return [operation](TKontrolerMarkiVexo_v2& brand) { return (dynamic_cast<Brand&>(brand).*operation)(); };
}

// From generation 7 types 4 and 5 gain several features. The rows that start at 7 or 8 leave the
// first list empty, as it is never looked at for them.
const Capability kCapabilities[] = {
    {"HasKorekcjaOdObrotow", 2, {2, 3, 6, 7}, {2, 3, 4, 5, 6, 7}, Ask(&TKontrolerMarkiVexo_v2::HasKorekcjaOdObrotow)},
    {"HasKorekcjaOdTemperatury",
     2,
     {2, 3, 6, 7},
     {2, 3, 4, 6, 7},
     Ask(&TKontrolerMarkiVexo_v2::HasKorekcjaOdTemperatury)},
    {"HasRodzajSterowaniaWtryskiem",
     2,
     {2, 3, 4, 5, 6, 7},
     {2, 3, 4, 5, 6, 7},
     Ask(&TKontrolerMarkiVexo_v2::HasRodzajSterowaniaWtryskiem)},
    {"HasPodgrzewaczWtryskiwaczy",
     2,
     {2, 3, 4, 5, 6, 7},
     {2, 3, 4, 5, 6, 7},
     Ask(&TKontrolerMarkiVexo_v2::HasPodgrzewaczWtryskiwaczy)},
    {"HasOpcjeAutoKalibracji",
     2,
     {2, 3, 6, 7},
     {2, 3, 4, 5, 6, 7},
     Ask(&TKontrolerMarkiVexo_v2::HasOpcjeAutoKalibracji)},
    {"HasMaxObciazenieNaGazie",
     4,
     {2, 3, 6, 7},
     {2, 3, 4, 5, 6, 7},
     Ask(&TKontrolerMarkiVexo_v4::HasMaxObciazenieNaGazie)},
    {"HasProgObcinaniaDotryskow",
     4,
     {2, 3, 6, 7},
     {2, 3, 4, 5, 6, 7},
     Ask(&TKontrolerMarkiVexo_v4::HasProgObcinaniaDotryskow)},
    {"HasZubozeniePrzyPolsekwencji",
     4,
     {2, 3, 6, 7},
     {2, 3, 4, 6, 7},
     Ask(&TKontrolerMarkiVexo_v4::HasZubozeniePrzyPolsekwencji)},
    {"HasAdapterOBD", 4, {6, 7}, {6, 7}, Ask(&TKontrolerMarkiVexo_v4::HasAdapterOBD)},
    {"HasAdaptacjaNDR4", 7, {}, {2, 3, 7}, Ask(&TKontrolerMarkiVexo_v7::HasAdaptacjaNDR4)},
    {"HasKorekcjaOdCisnienia", 8, {}, {2, 3, 4, 6, 7}, Ask(&TKontrolerMarkiVexo_v8::HasKorekcjaOdCisnienia)},
};

class CapabilityTest : public BrandTest, public ::testing::WithParamInterface<int> {};

TEST_P(CapabilityTest, AnswersFollowTheTypeCodeAndTheGeneration) {
  const int generation = GetParam();
  for (const Capability& capability : kCapabilities) {
    // Generation 2 is asked the first five rows, generation 4 nine of them, and generations 8 and
    // 9 all eleven.
    if (generation < capability.from_generation) continue;
    const std::vector<int>& types = generation >= 7 ? capability.from_gen7 : capability.up_to_gen6;
    for (int type = 0; type <= 7; ++type) {
      const bool expected = std::find(types.begin(), types.end(), type) != types.end();
      EXPECT_EQ(capability.ask(Brand(generation, type)), expected)
          << capability.name << " generation " << generation << " type " << type;
    }
  }
}

// The end of Range is excluded, so this runs generations 2 to 9.
INSTANTIATE_TEST_SUITE_P(Generations, CapabilityTest, ::testing::Range(2, 10));

TEST_F(BrandTest, OnlySomeTypesMayBeApplied) {
  TKontrolerMarkiVexo_v2& brand = Brand(2, 0);
  const std::vector<int> supported = {1, 3, 4, 5, 6};
  // Goes one step beyond the type codes on both sides; the signed cast keeps -1 negative.
  for (int type = -1; type <= 8; ++type) {
    const bool expected = std::find(supported.begin(), supported.end(), type) != supported.end();
    EXPECT_EQ(brand.IsTypeSupported(static_cast<std::int8_t>(type)), expected) << type;
  }
}

TEST_F(BrandTest, ModelNamesChangeFromGeneration7) {
  const std::vector<std::string> upToGen6 = {"???",    "VEXO-614",   "VEXO-725 plus",    "VEXO-725 plus",
                                             "VEXO-9", "VEXO-9 eco", "VEXO-725 premium", "Unknown model"};
  const std::vector<std::string> fromGen7 = {"???",         "VEXO-614",   "VEXO-725 NDR4",    "VEXO-725 NDR4",
                                             "VEXO-9 plus", "VEXO-9 eco", "VEXO-725 premium", ""};
  for (int generation = 2; generation <= 9; ++generation) {
    auto brand = MakeBrand(generation);
    const std::vector<std::string>& names = generation >= 7 ? fromGen7 : upToGen6;
    for (int type = 0; type <= 7; ++type) {
      EXPECT_EQ(brand->GetModelName(static_cast<std::uint8_t>(type)), names[type]) << generation << " " << type;
    }
    // Code 8 lies past the known types. Up to generation 6 it shares the name of code 7, but from
    // generation 7 code 7 has an empty name and code 8 gives the question marks.
    EXPECT_EQ(brand->GetModelName(8), generation >= 7 ? "???" : "Unknown model");
  }
}

// Types 2, 3 and 6 get the variant behind the number, so "VEXO-725 plus" with 4 becomes
// "VEXO-725-4 plus". The others keep their name, even "VEXO-9 plus", which has a second word too.
TEST_F(BrandTest, DisplayNameCarriesTheCylinderVariantOnExtendedTypes) {
  struct Case {
    int generation;
    int type;
    std::uint8_t variant;
    const char* name;
  } cases[] = {
      {2, 2, 4, "VEXO-725-4 plus"},
      {7, 2, 4, "VEXO-725-4 NDR4"},
      {2, 3, 6, "VEXO-725-6 plus"},
      {2, 6, 6, "VEXO-725-6 premium"},
      {7, 6, 8, "VEXO-725-8 premium"},
      {2, 1, 4, "VEXO-614"},
      {2, 4, 4, "VEXO-9"},
      {7, 4, 4, "VEXO-9 plus"},
      {2, 5, 4, "VEXO-9 eco"},
      {2, 0, 4, "???"},
  };
  for (const Case& c : cases) {
    TKontrolerMarkiVexo_v2& brand = Brand(c.generation, c.type);
    // Must follow Brand(), which builds a new model and would lose a variant received earlier.
    Receive(48, c.variant);
    EXPECT_EQ(brand.GetDisplayName(), c.name) << c.generation << " " << c.type;
    EXPECT_EQ(logic().GetDisplayName(), c.name);
  }
}

// The flag alone is not enough: "VEXO-9" stays as it is even when the variant is asked for.
TEST(DisplayNameTest, TruncatesTheVariantAndLeavesOtherNamesAlone) {
  EXPECT_EQ(vexo::ComposeDisplayName("VEXO-725 plus", 4, true), "VEXO-725-4 plus");
  EXPECT_EQ(vexo::ComposeDisplayName("VEXO-725 plus", 4, false), "VEXO-725 plus");
  EXPECT_EQ(vexo::ComposeDisplayName("VEXO-9", 4, true), "VEXO-9");
}

// The board matters for model 1 only: 9 and 12 give type 2, while 8 and 13 on either side give
// type 1. Model 2 stays type 1 even with board 10, and unknown or negative models give 0.
TEST(ControllerTypeTest, BootloaderModelAndBoardGiveTheTypeCode) {
  struct Case {
    int model;
    int board;
    int type;
  } cases[] = {
      {1, 8, 1}, {1, 9, 2}, {1, 12, 2}, {1, 13, 1}, {2, 10, 1}, {3, 0, 3},   {4, 0, 3},  {5, 0, 4},
      {6, 0, 6}, {7, 0, 6}, {8, 0, 5},  {0, 0, 0},  {9, 0, 0},  {200, 0, 0}, {-1, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(vexo::TypeOfModel(c.model, c.board), c.type) << c.model << "/" << c.board;
}

// A brand without a model answers as for type 0, so these calls are allowed before anything is
// attached. HasEmulacjaSondyLambda is true even then.
TEST(BrandWithoutModelTest, AnswersAsForAnUnrecognisedController) {
  TKontrolerMarkiVexo_v9 brand;
  EXPECT_FALSE(brand.HasKorekcjaOdObrotow());
  EXPECT_FALSE(brand.HasAdapterOBD());
  EXPECT_EQ(brand.GetDisplayName(), "???");
  EXPECT_TRUE(brand.HasEmulacjaSondyLambda());
}

}  // namespace
}  // namespace kontroler2_test
