/*
 * Checks a parameter table by registering stub parameters under numbers and watching what lookups
 * and passes do with them. The stubs and a subscriber to the table's decoded event append to one
 * string, so a single comparison shows both who was called and in what order. Entries are reached
 * in two ways that can disagree: by number for lookups, and in registration order for passes.
 * Several tests pin down where the two differ, as with disabled, overwritten or twice registered
 * parameters.
 */
#include "core/params/VirtVexoParamBucket.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/params/VirtualVexoInternalParam.h"

namespace {

// Records the passes it is walked by, in one shared trace.
class TracedParam : public TVirtualVexoInternalParam {
 public:
  // Keeps the pointer without owning it, so the string has to outlive the stub's last call.
  TracedParam(std::string* trace, char name) : trace_(trace), name_(name) {}
  void RefreshChangedFlag() override { *trace_ += std::string("R") + name_; }
  void SetVirtualVexo(TVirtualVexoBase* model) override {
    *trace_ += std::string("S") + name_;
    model_ = model;
  }
  void DecodeRaw() override { *trace_ += std::string("D") + name_; }
  void EncodeRaw() override {}
  std::string GetClassName() const override { return "TracedParam"; }
  void SaveRaw(TSerializacjaDanych&) override {}
  void LoadRaw(TSerializacjaDanych&) override {}
  TVirtualVexoBase* model_ = nullptr;

 private:
  std::string* trace_;
  char name_;
};

class ParamBucketTest : public ::testing::Test {
 protected:
  // Subscribed to OnDecoded, its bar in the trace shows where the notification falls among the
  // passes.
  struct DecodedMark {
    std::string* trace;
    void Mark() { *trace += "|"; }
  };
  std::string trace;
  DecodedMark mark{&trace};
  TracedParam a{&trace, 'a'}, b{&trace, 'b'}, c{&trace, 'c'};
  TVirtVexoParamBucket bucket{10000};
};

TEST_F(ParamBucketTest, RegistrationActivatesNumbersAndNamesTheEntry) {
  bucket.RegisterParam(&a, 5, "Par_ZaworLPG_MinimalneCisnienie");
  bucket.RegisterParam(&b, 300, std::string("Par_B"));
  // 12 is registered after 300, so the maximum of 300 checked below cannot simply be the last
  // number given.
  bucket.RegisterParam(&c, 12, "Par_C");
  EXPECT_TRUE(a.IsActive());
  EXPECT_EQ(a.GetNumber(), 5u);
  EXPECT_EQ(bucket.GetMaxNumber(), 300u);
  TVirtualVexoInternalParam* param = nullptr;
  bool taken = true;
  std::string name;
  unsigned char state = 9;
  bucket.GetParamInfo(5, param, taken, name, state);
  EXPECT_EQ(param, &a);
  EXPECT_FALSE(taken);
  EXPECT_EQ(name, "Par_ZaworLPG_MinimalneCisnienie");
  EXPECT_EQ(state, TVirtVexoParamBucket::kStateRegistered);
  // One slot per number of the capacity, indexed by number, with null where nothing is registered.
  const auto all = bucket.GetAllParams();
  ASSERT_EQ(all.size(), 10000u);
  EXPECT_EQ(all[12], &c);
  EXPECT_EQ(all[13], nullptr);
}

TEST_F(ParamBucketTest, LookupMarksTheNumberTakenAndSkipsInactiveParameters) {
  bucket.RegisterParam(&a, 7, "Par_A");
  bucket.DisableParam(&a);
  // Preset to another parameter, so the null below proves that a refused lookup clears its output.
  TVirtualVexoInternalParam* param = &b;
  EXPECT_FALSE(bucket.GetParam(7, param));
  EXPECT_EQ(param, nullptr);
  bool taken = true;
  std::string name;
  unsigned char state = 0;
  bucket.GetParamInfo(7, param, taken, name, state);
  EXPECT_EQ(param, &a);  // the diagnostic read sees it anyway
  // Neither the refused lookup nor the diagnostic read marks the number as taken; the successful
  // GetParam further down does.
  EXPECT_FALSE(taken);
  bucket.EnableParam(&a);
  EXPECT_TRUE(bucket.GetParam(7, param));
  EXPECT_EQ(param, &a);
  bucket.GetParamInfo(7, param, taken, name, state);
  EXPECT_TRUE(taken);
}

TEST_F(ParamBucketTest, FreeAndOutOfRangeNumbersAreNotFound) {
  TVirtualVexoInternalParam* param = &a;
  EXPECT_FALSE(bucket.GetParam(3, param));
  EXPECT_EQ(param, nullptr);
  param = &a;
  EXPECT_FALSE(bucket.GetParam(10000, param));
  EXPECT_EQ(param, nullptr);
  bool taken = true;
  std::string name = "x";
  unsigned char state = 9;
  bucket.GetParamInfo(10000, param, taken, name, state);
  EXPECT_EQ(param, nullptr);
  EXPECT_FALSE(taken);
  EXPECT_EQ(name, "");
  EXPECT_EQ(state, TVirtVexoParamBucket::kStateFree);
}

TEST_F(ParamBucketTest, RegisteringOutsideTheCapacityThrowsAndRegistersNothing) {
  EXPECT_THROW(bucket.RegisterParam(&a, 10000, "Par_A"), std::out_of_range);
  EXPECT_FALSE(a.IsActive());
  bucket.RefreshAll();
  EXPECT_EQ(trace, "");
  // A capacity of 0 still yields one slot: number 0 is accepted and 1 throws.
  TVirtVexoParamBucket tiny(0);
  tiny.RegisterParam(&b, 0, "Par_B");
  EXPECT_THROW(tiny.RegisterParam(&c, 1, "Par_C"), std::out_of_range);
  EXPECT_EQ(tiny.GetAllParams().size(), 1u);
}

TEST_F(ParamBucketTest, PassesWalkRegistrationOrderIncludingInactiveParameters) {
  bucket.OnDecoded.AddEvent(&mark, &DecodedMark::Mark);
  bucket.RegisterParam(&b, 300, "Par_B");
  bucket.RegisterParam(&a, 5, "Par_A");
  bucket.RegisterParam(&c, 12, "Par_C");
  bucket.DisableParam(&c);
  // The stub stores this pointer and the test compares it, so only the address matters here.
  auto* model = reinterpret_cast<TVirtualVexoBase*>(&trace);
  bucket.RefreshAll();
  bucket.SetVirtualVexoAll(model);
  bucket.DecodeAll();
  // Each pass covers all three parameters before the next one starts, in the order b, a, c and not
  // by number (5, 12, 300).
  EXPECT_EQ(trace, "RbRaRcSbSaScDbDaDc|");
  EXPECT_EQ(c.model_, model);
}

TEST_F(ParamBucketTest, DecodeAllOnAnEmptyTableStillNotifies) {
  bucket.OnDecoded.AddEvent(&mark, &DecodedMark::Mark);
  bucket.DecodeAll();
  EXPECT_EQ(trace, "|");
}

TEST_F(ParamBucketTest, OverwrittenAndTwiceRegisteredParametersStayInThePasses) {
  bucket.RegisterParam(&a, 1, "Par_A");
  bucket.RegisterParam(&b, 1, "Par_B");
  bucket.RegisterParam(&b, 2, "Par_B2");
  bucket.RefreshAll();
  // Number 1 now leads to b, yet a is still walked, and b is walked once per registration.
  EXPECT_EQ(trace, "RaRbRb");
  TVirtualVexoInternalParam* param = nullptr;
  ASSERT_TRUE(bucket.GetParam(1, param));
  EXPECT_EQ(param, &b);
}

}  // namespace
