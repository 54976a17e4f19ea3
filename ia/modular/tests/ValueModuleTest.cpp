// Value modules: the value each unit gets in its controller's array (parameter, module default,
// controller default), the array's growth, and the value a removed unit leaves behind.
#include "ia/modular/ValueModule.h"
#include "ia/modular/tests/ModularTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane::IA {
namespace {

using namespace ModularTest;

template <class T> TValueModuleWorldController<T> *ValueController(const char *name) {
  return dynamic_cast<TValueModuleWorldController<T> *>(
      TGameWorldBank::GetBank().GetController(TControllerNameToken(name)));
}

class ValueModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Data.Loaded);
    Floats = ValueController<float>("ModularTestFloatValues");
    Ints = ValueController<std::int32_t>("ModularTestIntValues");
    Places = ValueController<Vector3>("ModularTestFloat3Values");
    ASSERT_NE(Floats, nullptr);
    ASSERT_NE(Ints, nullptr);
    ASSERT_NE(Places, nullptr);
  }
  KindsData Data;
  TValueModuleWorldController<float> *Floats = nullptr;
  TValueModuleWorldController<std::int32_t> *Ints = nullptr;
  TValueModuleWorldController<Vector3> *Places = nullptr;
};

TEST_F(ValueModuleTest, UnitsGetTheModuleDefaultOnlyWhenTheDataGaveOne) {
  TUnitCreationParameters params;
  UnitHolder without(CreateUnit(*Data.Named<TModularUnitDescriptor>("ValueKind"),
                                TModularUnitId(1u, 0u), params));
  UnitHolder zero(CreateUnit(*Data.Named<TModularUnitDescriptor>("ZeroValueKind"),
                             TModularUnitId(2u, 0u), params));
  EXPECT_EQ(Floats->GetValues(), (evector<float>{3.5f, 3.5f, 0.0f}));
  EXPECT_EQ(without->FindModule(TModuleNameToken("NoDefault")), nullptr) << "no instance";
  EXPECT_EQ(Ints->GetValue(TModularUnitId(1u, 0u)), 7);
}

TEST_F(ValueModuleTest, FarSlotGrowsTheArrayWithTheUnitsInitialValue) {
  TUnitCreationParameters params;
  UnitHolder unit(CreateUnit(*Data.Named<TModularUnitDescriptor>("ValueKind"),
                             TModularUnitId(10u, 1u), params));
  const evector<std::int32_t> &values = Ints->GetValues();
  EXPECT_EQ(std::vector<std::int32_t>(values.begin(), values.end()),
            std::vector<std::int32_t>(11, 7));
  EXPECT_EQ(Places->GetValues().size(), 11u);
}

TEST_F(ValueModuleTest, RemovedUnitLeavesTheControllerDefaultAndTheSlotServesAgain) {
  TModularUnitDescriptor &kind = *Data.Named<TModularUnitDescriptor>("ValueKind");
  TUnitCreationParameters params;
  params.Set(2, 4, 11);
  UnitHolder unit(CreateUnit(kind, TModularUnitId(3u, 0u), params));
  EXPECT_EQ(Ints->GetValue(TModularUnitId(3u, 0u)), 11);
  unit.Reset(nullptr);
  EXPECT_EQ(Ints->GetValues()[3], 4) << "the controller's default, not the module's 7";
  EXPECT_EQ(Floats->GetValues()[3], 3.5f);
  TUnitCreationParameters none;
  unit.Reset(CreateUnit(kind, TModularUnitId(3u, 1u), none));
  EXPECT_EQ(Ints->GetValues()[3], 7);
  // A slot never added is left alone.
  Ints->OnModuleRemoved(TModularUnitId(40u, 0u), nullptr, 0);
  EXPECT_EQ(Ints->GetValues().size(), 4u);
}

TEST_F(ValueModuleTest, NamespaceReadsItsScopeThenTheGeneralOneAndNoOther) {
  struct Case {
    std::vector<std::pair<std::int32_t, std::int32_t>> Entries; // (scope, value) of parameter 2
    std::int32_t Value;
  };
  const Case cases[] = {
      {{{-1, 12}, {4, 11}}, 11},
      {{{-1, 12}}, 12},
      {{{3, 13}, {5, 14}}, 7},
      {{}, 7},
  };
  TModularUnitDescriptor &kind = *Data.Named<TModularUnitDescriptor>("ValueKind");
  for (const Case &c : cases) {
    TUnitCreationParameters params;
    for (const auto &[scope, value] : c.Entries) {
      params.Set(2, scope, value);
    }
    UnitHolder unit(CreateUnit(kind, TModularUnitId(0u, 0u), params));
    EXPECT_EQ(Ints->GetValues()[0], c.Value);
  }
}

TEST_F(ValueModuleTest, VectorValuesCopyTheirWidthOfTheParameter) {
  TUnitCreationParameters params;
  params.Set(1, -1, TCreationFloat3{{1.0f, 2.0f, 3.0f}});
  UnitHolder unit(CreateUnit(*Data.Named<TModularUnitDescriptor>("ValueKind"),
                             TModularUnitId(0u, 0u), params));
  EXPECT_EQ(Places->GetValues()[0], (Vector3{1.0f, 2.0f, 3.0f}))
      << "the module has no parameter of its own: the controller's is read";

  refptr<TWorldControllerDescriptorFloat2> pairs = NewData<TWorldControllerDescriptorFloat2>();
  pairs->SetParameterIdentifier(2);
  std::unique_ptr<TWorldController> controller(pairs->CreateController(nullptr));
  controller->OnModuleAdded(TModularUnitId(1u, 0u), nullptr, nullptr, 0, params);
  EXPECT_EQ(static_cast<TValueModuleWorldController<Vector2> *>(controller.get())->GetValues(),
            (evector<Vector2>{Vector2{}, Vector2{1.0f, 2.0f}}));
}

} // namespace
} // namespace Qelvane::IA
