#include "evaluable/ExpressionServices.h"

#include "application/tasks/Variabilities.h"
#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/PerformanceRelativeManager.h"
#include "evaluable/RebindableDependencyList.h"
#include "evaluable/SpawnIdManager.h"
#include "evaluable/codegen/CodegenMemberTable.h"


namespace Qelvane::Evaluable {

namespace {

// The context name under which particle code binds its spawn command buffer.
constexpr const char *SpawnerParameterName = "SpawnerParameter";

// Written on the start-up thread before the start, read by it. The generated compiled
// expressions live in this library, so they are contributed unless a caller replaces them.
TExpressionServiceContributions &GetExpressionServiceContributions() {
  static TExpressionServiceContributions contributions{nullptr, nullptr,
                                                       &RegisterCodegenMemberTable};
  return contributions;
}

void RunContributedRegistration(TExpressionServiceContributions::TRegistration registration,
                                TEvaluableOverloadRegistry &registry) {
  if (registration != nullptr) {
    registration(registry);
  }
}

template <class T> void DestroyExpressionService() { delete T::GetInstance(); }

} // namespace

void SetExpressionServiceContributions(const TExpressionServiceContributions &contributions) {
  GetExpressionServiceContributions() = contributions;
}

TSpawnIdList GetSpawnClusterIds(const TEvaluationContext &context) {
  static const TQelString<char> name(SpawnerParameterName);
  const TEvaluationContextEntry *entry = context.FindEntryInChain(name);
  if (entry == nullptr) {
    return {};
  }
  void *object = GetEntryObjectPointer(*entry);
  if (object == nullptr) {
    object = GetEntryRawPointer(*entry);
  }
  const auto *buffer = static_cast<const ISpawnCommandBufferIds *>(object);
  return buffer != nullptr ? buffer->GetSpawnIds() : TSpawnIdList{};
}

void StartExpressionServices() {
  if (TVariabilities::GetInstance() != nullptr) {
    return;
  }
  SetSpawnIdListHook(&GetSpawnClusterIds);
  new TVariabilities();
  auto *registry =
      new TEvaluableOverloadRegistry(TEvaluableOverloadRegistry::EContents::BuiltInOverloads);
  const TExpressionServiceContributions &contributions = GetExpressionServiceContributions();
  RunContributedRegistration(contributions.MobileWrapperIntrinsics, *registry);
  RunContributedRegistration(contributions.CentroidIntrinsics, *registry);
  RunContributedRegistration(contributions.GeneratedCode, *registry);
  new TGlobalEvaluableCache();
  new TPerformanceRelativeManager();
  new TSpawnIdManager();
  TEmptyDependencyContainer::GetInstance();
}

void StopExpressionServices() {
  if (TVariabilities::GetInstance() == nullptr) {
    return;
  }
  DestroyExpressionService<TSpawnIdManager>();
  DestroyExpressionService<TPerformanceRelativeManager>();
  DestroyExpressionService<TGlobalEvaluableCache>();
  DestroyExpressionService<TEvaluableOverloadRegistry>();
  DestroyExpressionService<TVariabilities>();
  SetSpawnIdListHook(nullptr);
}

} // namespace Qelvane::Evaluable
