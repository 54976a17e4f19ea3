#include "application/clusters/ClusterChooseSubClusterLoop.h"

#include "application/bootstrap/FormApplication.h"
#include "application/clusters/BuildDependentClusters.h"
#include "core/runtime/StringStreamable.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

namespace {

// Position of the bad-index report in the ignore-always memory.
constexpr std::int32_t kChooseLoopBadIndexLine = 21;

TClusterChooseSubClusterLoop *ChooseLoopCurrent = nullptr;

void ChooseLoopReportBadIndex(std::uint32_t index, std::size_t count) {
  const int shownIndex = static_cast<int>(index);
  const int shownCount = static_cast<int>(count);
  const TStringStreamableImpl<int> p1(shownIndex);
  const TStringStreamableImpl<int> p2(shownCount);
  const TStringStreamable *parameters[] = {&p1, &p2};
  ClusterDetail::ClusterErrorBox(kChooseLoopBadIndexLine)
      .Show("No sub cluster at index %1 of the %2 sub clusters of TClusterChooseSubClusterLoop.",
            parameters, 2);
}

} // namespace

QEL_IMPLEMENT_CLASS(TClusterChooseSubClusterLoop, 0,
                    &TClusterChooseSubClusterLoop::RegisterProperties)

void TClusterChooseSubClusterLoop::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TClusterChooseSubClusterLoop;
  ClusterDetail::RegisterField(metaClass, "SubClusterIndex", &Self::SubClusterIndex);
  ClusterDetail::RegisterClusterListField(metaClass, "SubClusters", &Self::SubClusters);
}

TClusterChooseSubClusterLoop::~TClusterChooseSubClusterLoop() {
  if (ChooseLoopCurrent == this) {
    ChooseLoopCurrent = nullptr;
  }
  ClusterDetail::ReleaseClusterList(SubClusters);
}

TQelString<char> TClusterChooseSubClusterLoop::GetTypeName() const {
  return TQelString<char>("TClusterChooseSubClusterLoop");
}

void TClusterChooseSubClusterLoop::DoRun() {
  TClusterInitialisation::DoRun();
  ChooseLoopCurrent = this;
  TFormApplication *form = TFormApplication::GetInstance();
  if (form == nullptr || form->IsQuitRequested()) {
    return;
  }
  do {
    form->TakeRestartRequest();
    // The index is read anew each turn: the running sub-cluster may have changed it.
    const std::uint32_t index = SubClusterIndex;
    if (index >= SubClusters.size() || SubClusters[index] == nullptr) {
      ChooseLoopReportBadIndex(index, SubClusters.size());
      return;
    }
    // Held for the turn: the run may change the list.
    const refptr<TClusterInitialisation> chosen = SubClusters[index];
    chosen->Run();
    chosen->CleanUp();
  } while (!form->IsQuitRequested());
}

void TClusterChooseSubClusterLoop::DoCleanUp() {
  if (ChooseLoopCurrent == this) {
    ChooseLoopCurrent = nullptr;
  }
  TClusterInitialisation::DoCleanUp();
}

TClusterChooseSubClusterLoop *TClusterChooseSubClusterLoop::GetCurrent() {
  return ChooseLoopCurrent;
}

void SetCurrentSubClusterIndex(std::uint32_t index) {
  if (ChooseLoopCurrent != nullptr) {
    ChooseLoopCurrent->SubClusterIndex = index;
  }
}

} // namespace Qelvane
