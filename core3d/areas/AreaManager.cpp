#include "core3d/areas/AreaManager.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <algorithm>
#include <utility>

namespace Qelvane {

namespace AreaManagerDetail {

template <class T, class C>
void RegisterField(RTTI::TMetaClass *metaClass, const char *name, T C::*member) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<T>::Create(name, member)));
}

} // namespace AreaManagerDetail

QEL_IMPLEMENT_CLASS(TAreaManager, 0, &TAreaManager::RegisterProperties)

void TAreaManager::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using AreaManagerDetail::RegisterField;
  using TSelf = TAreaManager;
  RegisterField(metaClass, "WorldFloor", &TSelf::WorldFloor);
  RegisterField(metaClass, "StreamedMeshKdTreeFileName", &TSelf::StreamedMeshKdTreeFileName);
  RegisterField(metaClass, "Proxy", &TSelf::Proxy);
  RegisterField(metaClass, "CalqueBorder", &TSelf::CalqueBorder);
  RegisterField(metaClass, "CalqueInternal", &TSelf::CalqueInternal);
  RegisterField(metaClass, "Scene", &TSelf::Scene);
  RegisterField(metaClass, "AlphaBorder", &TSelf::AlphaBorder);
  RegisterField(metaClass, "AlphaFill", &TSelf::AlphaFill);
  RegisterField(metaClass, "BorderMeshMaterial", &TSelf::BorderMeshMaterial);
  RegisterField(metaClass, "BorderRatioIn", &TSelf::BorderRatioIn);
  RegisterField(metaClass, "BorderRatioOut", &TSelf::BorderRatioOut);
  RegisterField(metaClass, "TimeAnimation", &TSelf::TimeAnimation);
  RegisterField(metaClass, "ThickBorderRatio", &TSelf::ThickBorderRatio);
  RegisterField(metaClass, "CoeffientColorMultiplier", &TSelf::CoeffientColorMultiplier);
  RegisterField(metaClass, "ActivableState", &TSelf::ActivableState);
  RegisterField(metaClass, "ZonePadScalarAccept", &TSelf::ZonePadScalarAccept);
  RegisterField(metaClass, "TimeAnimationFade", &TSelf::TimeAnimationFade);
  RegisterField(metaClass, "LabelTransformPostTranslateForArea",
                &TSelf::LabelTransformPostTranslateForArea);
  RegisterField(metaClass, "MaxZForCameraHeight", &TSelf::MaxZForCameraHeight);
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
