#include "core3d/areas/AreaManager.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/FieldPropertyRegistration.h"

#include <algorithm>
#include <utility>

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TAreaManager, 0, &TAreaManager::RegisterProperties)

void TAreaManager::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using RTTI::RegisterFieldProperty;
  using TSelf = TAreaManager;
  RegisterFieldProperty(metaClass, "WorldFloor", &TSelf::WorldFloor);
  RegisterFieldProperty(metaClass, "StreamedMeshKdTreeFileName",
                        &TSelf::StreamedMeshKdTreeFileName);
  RegisterFieldProperty(metaClass, "Proxy", &TSelf::Proxy);
  RegisterFieldProperty(metaClass, "CalqueBorder", &TSelf::CalqueBorder);
  RegisterFieldProperty(metaClass, "CalqueInternal", &TSelf::CalqueInternal);
  RegisterFieldProperty(metaClass, "Scene", &TSelf::Scene);
  RegisterFieldProperty(metaClass, "AlphaBorder", &TSelf::AlphaBorder);
  RegisterFieldProperty(metaClass, "AlphaFill", &TSelf::AlphaFill);
  RegisterFieldProperty(metaClass, "BorderMeshMaterial", &TSelf::BorderMeshMaterial);
  RegisterFieldProperty(metaClass, "BorderRatioIn", &TSelf::BorderRatioIn);
  RegisterFieldProperty(metaClass, "BorderRatioOut", &TSelf::BorderRatioOut);
  RegisterFieldProperty(metaClass, "TimeAnimation", &TSelf::TimeAnimation);
  RegisterFieldProperty(metaClass, "ThickBorderRatio", &TSelf::ThickBorderRatio);
  RegisterFieldProperty(metaClass, "CoeffientColorMultiplier", &TSelf::CoeffientColorMultiplier);
  RegisterFieldProperty(metaClass, "ActivableState", &TSelf::ActivableState);
  RegisterFieldProperty(metaClass, "ZonePadScalarAccept", &TSelf::ZonePadScalarAccept);
  RegisterFieldProperty(metaClass, "TimeAnimationFade", &TSelf::TimeAnimationFade);
  RegisterFieldProperty(metaClass, "LabelTransformPostTranslateForArea",
                        &TSelf::LabelTransformPostTranslateForArea);
  RegisterFieldProperty(metaClass, "MaxZForCameraHeight", &TSelf::MaxZForCameraHeight);
}

TAreaManager::TAreaManager() = default;

TAreaManager::~TAreaManager() {
  TScopedLock lock(Lock);
  if (Proxy != nullptr && Proxy->GetManager() == this) {
    Proxy->SetManager(nullptr);
  }
  Clear();
  Waiting.clear();
}

void TAreaManager::QelLoaded(RTTI::TQelLoadedContext *context) {
  RTTI::TBaseClass::QelLoaded(context);
  TimeAnimation *= MillisecondsToSeconds;
  TimeAnimationFade *= MillisecondsToSeconds;
  if (WorldFloor != nullptr && !WorldFloor->IsQelLoaded()) {
    WorldFloor->CallQelLoaded(context);
  }
  if (Proxy != nullptr) {
    Proxy->SetManager(this);
  }
}

void TAreaManager::BeginLoad() {
  TScopedLock lock(Lock);
  Loading = true;
  Clear();
  ++LoadGeneration;
}

void TAreaManager::AddArea(std::unique_ptr<TArea> area) {
  TScopedLock lock(Lock);
  if (area != nullptr) {
    Added.push_back(std::move(area));
  }
}

void TAreaManager::EndLoad() {
  TScopedLock lock(Lock);
  Loading = false;
  if (Added.empty()) {
    return;
  }
  // Ids outside [0, MaxAreaId] have no slot: they are dropped here rather than kept unreachable.
  std::int32_t largest = -1;
  for (const std::unique_ptr<TArea> &area : Added) {
    if (area->GetId() >= 0 && area->GetId() <= MaxAreaId) {
      largest = std::max(largest, area->GetId());
    }
  }
  Table.clear();
  Table.resize(static_cast<std::size_t>(largest + 1));
  // A later area of the same id takes the slot; the one it replaces was never shown.
  for (std::unique_ptr<TArea> &area : Added) {
    const std::int32_t id = area->GetId();
    if (id >= 0 && id <= MaxAreaId) {
      Table[static_cast<std::size_t>(id)] = std::move(area);
    }
  }
  Added.clear();
  for (const std::unique_ptr<TArea> &area : Table) {
    if (area == nullptr) {
      continue;
    }
    for (TAreaVertex &vertex : area->GetGeometry().Vertices) {
      vertex.z = std::min(vertex.z, MaxZForCameraHeight);
    }
  }
}

void TAreaManager::Clear() {
  TScopedLock lock(Lock);
  for (std::unique_ptr<TArea> &area : Table) {
    if (area != nullptr) {
      Waiting.push_back(std::move(area));
    }
  }
  for (std::unique_ptr<TArea> &area : Added) {
    Waiting.push_back(std::move(area));
  }
  Table.clear();
  Added.clear();
}

void TAreaManager::ReleaseReplacedAreas() {
  TScopedLock lock(Lock);
  Waiting.clear();
}

const TArea *TAreaManager::FindArea(std::int32_t id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= Table.size()) {
    return nullptr;
  }
  return Table[static_cast<std::size_t>(id)].get();
}

Vector2 TAreaManager::GetAreaPosition(std::int32_t id) const {
  TScopedLock lock(Lock);
  const TArea *area = FindArea(id);
  if (area == nullptr) {
    return Vector2{0.0f, 0.0f};
  }
  return Vector2{area->GetGeometry().Position.x, area->GetGeometry().Position.y};
}

bool TAreaManager::GetAreaOutline(std::int32_t id, evector<Vector2> &outline) const {
  TScopedLock lock(Lock);
  const TArea *area = FindArea(id);
  if (area == nullptr) {
    return false;
  }
  outline.Clear();
  const TAreaGeometry &geometry = area->GetGeometry();
  // The reader refused outlines outside the vertex list; an unset outline gives no point.
  for (std::int32_t i = 0; i < geometry.Outline.VertexCount; ++i) {
    const TAreaVertex &vertex =
        geometry.Vertices[static_cast<std::uint32_t>(geometry.Outline.FirstVertex + i)];
    outline.push_back(Vector2{vertex.x, vertex.y});
  }
  return true;
}

void TAreaManager::ListAreas(evector<QelPair<TQelString<char>, std::int32_t>> &areas) const {
  TScopedLock lock(Lock);
  for (const std::unique_ptr<TArea> &area : Table) {
    if (area != nullptr) {
      areas.push_back(QelPair<TQelString<char>, std::int32_t>{area->GetName(), area->GetId()});
    }
  }
}

std::int32_t TAreaManager::FindAreaIdByName(const TQelString<char> &name,
                                            std::int32_t defaultId) const {
  TScopedLock lock(Lock);
  for (const std::unique_ptr<TArea> &area : Table) {
    if (area != nullptr && area->GetName() == name) {
      return area->GetId();
    }
  }
  return defaultId;
}

std::int32_t TAreaManager::GetLoadGeneration() const {
  TScopedLock lock(Lock);
  return LoadGeneration;
}

QelPair<float, float> TAreaManager::GetIdHeightRange() const {
  TScopedLock lock(Lock);
  const float size = static_cast<float>(Table.size());
  return QelPair<float, float>{size * IdHeightStep, (size + 1.0f) * IdHeightStep};
}

std::uint32_t TAreaManager::GetTableSize() const {
  TScopedLock lock(Lock);
  return static_cast<std::uint32_t>(Table.size());
}

const TArea *TAreaManager::GetArea(std::int32_t id) const {
  TScopedLock lock(Lock);
  return FindArea(id);
}

bool TAreaManager::IsLoading() const {
  TScopedLock lock(Lock);
  return Loading;
}

std::uint32_t TAreaManager::GetWaitingAreaCount() const {
  TScopedLock lock(Lock);
  return static_cast<std::uint32_t>(Waiting.size());
}

} // namespace Qelvane
