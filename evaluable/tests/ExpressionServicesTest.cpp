#include "evaluable/ExpressionServices.h"
#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/PerformanceRelativeManager.h"
#include "evaluable/RebindableDependencyList.h"
#include "evaluable/SpawnIdManager.h"
#include "evaluable/tests/EvaluableTestSupport.h"
#include "reflection/rtti/TypeCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::Evaluable {
// The library's own contribution of generated code (evaluable/codegen/CodegenMemberTable.h, whose
// lane types clash with the test kernels' in a unity batch).
void RegisterCodegenMemberTable(TEvaluableOverloadRegistry &registry);
} // namespace Qelvane::Evaluable

namespace Qelvane::Evaluable::TestSupport {
namespace {

// What the singleton registry saw, in order: "+Name" when made, "-Name" when destroyed; only the
// expression services are named.
std::vector<std::string> ServicesSeen;

// The listener is told from the singleton base's constructor and destructor, when the derived
// object is not (or no longer) there: services are told apart by their published instances.
template <class T> bool IsServiceInstance(Meta::TSingletonBase *singleton) {
  T *instance = T::GetInstance();
  return instance != nullptr && singleton == static_cast<Meta::TSingletonBase *>(instance);
}

const char *ServiceName(Meta::TSingletonBase *singleton) {
  if (IsServiceInstance<TVariabilities>(singleton)) {
    return "Variabilities";
  }
  if (IsServiceInstance<TEvaluableOverloadRegistry>(singleton)) {
    return "Registry";
  }
  if (IsServiceInstance<TGlobalEvaluableCache>(singleton)) {
    return "Cache";
  }
  if (IsServiceInstance<TPerformanceRelativeManager>(singleton)) {
    return "Performance";
  }
  if (IsServiceInstance<TSpawnIdManager>(singleton)) {
    return "SpawnIds";
  }
  return nullptr;
}

void RecordService(Meta::TSingletonBase *singleton, bool registered) {
  if (const char *name = ServiceName(singleton)) {
    ServicesSeen.push_back(std::string(registered ? "+" : "-") + name);
  }
}

std::vector<std::string> ServicesRegistrations;
void ServicesRegisterMobileWrappers(TEvaluableOverloadRegistry &registry) {
  EXPECT_EQ(TEvaluableOverloadRegistry::GetInstance(), &registry);
  EXPECT_EQ(TGlobalEvaluableCache::GetInstance(), nullptr);
  ServicesRegistrations.push_back("MobileWrappers");
}
void ServicesRegisterCentroids(TEvaluableOverloadRegistry &) {
  ServicesRegistrations.push_back("Centroids");
}
void ServicesRegisterGenerated(TEvaluableOverloadRegistry &) {
  ServicesRegistrations.push_back("Generated");
}

class ServicesTestSpawnBuffer final : public ISpawnCommandBufferIds {
public:
  TSpawnIdList GetSpawnIds() const override { return {Ids, 3}; }
  std::uint32_t Ids[3] = {7, 7, 9};
};

class ExpressionServicesTest : public ResultServicesTest {
protected:
  void SetUp() override {
    ResultServicesTest::SetUp();
    ASSERT_EQ(TVariabilities::GetInstance(), nullptr);
    ServicesSeen.clear();
    ServicesRegistrations.clear();
    TEmptyDependencyContainer::GetInstance();
    Previous = Meta::SetSingletonRegistryListener(&RecordService);
  }
  void TearDown() override {
    StopExpressionServices();
    Meta::SetSingletonRegistryListener(Previous);
    // Back to the library's own contributions, which the next test may start with.
    SetExpressionServiceContributions({nullptr, nullptr, &RegisterCodegenMemberTable});
    ResultServicesTest::TearDown();
  }

  Meta::TSingletonRegistryListener Previous = nullptr;
};

TEST_F(ExpressionServicesTest, StartCreatesEachServiceOnceInOrderAndStopUndoesItInReverse) {
  SetExpressionServiceContributions(
      {&ServicesRegisterMobileWrappers, &ServicesRegisterCentroids, &ServicesRegisterGenerated});
  StartExpressionServices();
  StartExpressionServices();
  EXPECT_EQ(ServicesSeen, (std::vector<std::string>{"+Variabilities", "+Registry", "+Cache",
                                                    "+Performance", "+SpawnIds"}));
  EXPECT_EQ(ServicesRegistrations,
            (std::vector<std::string>{"MobileWrappers", "Centroids", "Generated"}));
  ASSERT_NE(TPerformanceRelativeManager::GetInstance(), nullptr);
  EXPECT_EQ(TPerformanceRelativeManager::GetInstance()->GetLevel(), 1.0f);
  EXPECT_NE(TEmptyDependencyContainer::GetInstance(), nullptr);
  ServicesSeen.clear();
  StopExpressionServices();
  EXPECT_EQ(ServicesSeen, (std::vector<std::string>{"-SpawnIds", "-Performance", "-Cache",
                                                    "-Registry", "-Variabilities"}));
  EXPECT_EQ(TVariabilities::GetInstance(), nullptr);
  EXPECT_EQ(TEvaluableOverloadRegistry::GetInstance(), nullptr);
  EXPECT_EQ(TGlobalEvaluableCache::GetInstance(), nullptr);
  EXPECT_EQ(TSpawnIdManager::GetInstance(), nullptr);
  EXPECT_NE(TEmptyDependencyContainer::GetInstance(), nullptr);
  ServicesSeen.clear();
  StopExpressionServices();
  EXPECT_TRUE(ServicesSeen.empty());
}

TEST_F(ExpressionServicesTest, StartWithoutContributionsRegistersTheGeneratedMembers) {
  StartExpressionServices();
  const TEvaluableOverloadRegistry *registry = TEvaluableOverloadRegistry::GetInstance();
  ASSERT_NE(registry, nullptr);
  EXPECT_TRUE(registry->HasGenerated(
      TEvaluableOverloadRegistry::ParseGeneratedName("CodeGen041357fbd231b55f67c4426b5f55f107")));
  EXPECT_FALSE(registry->HasGenerated(
      TEvaluableOverloadRegistry::ParseGeneratedName("CodeGen041357fbd231b55f67c4426b5f55f108")));
}

TEST_F(ExpressionServicesTest, StopThenStartGivesFreshServices) {
  StartExpressionServices();
  TPerformanceRelativeManager::GetInstance()->Update(0.25f);
  TSpawnIdManager::GetInstance()->TakeSpawnId();
  StopExpressionServices();
  StartExpressionServices();
  EXPECT_EQ(TPerformanceRelativeManager::GetInstance()->GetLevel(), 1.0f);
  EXPECT_EQ(TSpawnIdManager::GetInstance()->TakeSpawnId(), 1u);
  EXPECT_NE(TVariabilities::GetInstance(), nullptr);
  EXPECT_EQ(ServicesSeen.size(), 15u);
}

TEST_F(ExpressionServicesTest, SpawnHookReadsTheBufferBoundAsSpawnerParameter) {
  StartExpressionServices();
  TEvaluationContext outer;
  TEvaluationContext context;
  context.SetEnclosing(&outer);
  EXPECT_EQ(GetSpawnIdList(context).Count, 0u);
  ServicesTestSpawnBuffer buffer;
  std::uint32_t notABuffer = 4;
  outer.AddEntry(TQelString<char>("SpawnerParameter"), RTTI::TypeCode::Unsigned, &notABuffer);
  EXPECT_EQ(GetSpawnIdList(context).Count, 0u);
  for (std::int32_t code : {RTTI::TypeCode::RefCountableThreadSafe,
                            RTTI::TypeCode::ClassWithoutVirtualDestructorPointer}) {
    TEvaluationContext bound;
    bound.AddEntry(TQelString<char>("SpawnerParameter"), code,
                   static_cast<ISpawnCommandBufferIds *>(&buffer));
    context.SetEnclosing(&bound);
    const TSpawnIdList ids = GetSpawnIdList(context);
    ASSERT_EQ(ids.Count, 3u) << code;
    EXPECT_EQ(ids.Ids, buffer.Ids) << code;
    EXPECT_EQ(GetSpawnRunLength(ids, 0, 3), 2u) << code;
  }
  StopExpressionServices();
  EXPECT_EQ(GetSpawnIdList(context).Count, 0u);
}

TEST(SpawnIdManager, CountsFromOneAndNeverHandsOutAllOnes) {
  {
    TSpawnIdManager manager;
    EXPECT_EQ(TSpawnIdManager::GetInstance(), &manager);
    EXPECT_EQ(manager.TakeSpawnId(), 1u);
    EXPECT_EQ(manager.TakeSpawnId(), 2u);
  }
  TSpawnIdManager nearTheEnd(0xFFFFFFFDu);
  EXPECT_EQ(nearTheEnd.TakeSpawnId(), 0xFFFFFFFEu);
  EXPECT_EQ(nearTheEnd.TakeSpawnId(), 0u);
  EXPECT_EQ(nearTheEnd.TakeSpawnId(), 1u);
}

} // namespace
} // namespace Qelvane::Evaluable::TestSupport
