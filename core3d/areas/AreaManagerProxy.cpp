#include "core3d/areas/AreaManagerProxy.h"

#include "core3d/areas/AreaManager.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TAreaManagerProxy, 0, nullptr)

TAreaManagerProxy::~TAreaManagerProxy() = default;

Vector2 TAreaManagerProxy::GetAreaPosition(std::int32_t id) const {
  return Manager != nullptr ? Manager->GetAreaPosition(id) : Vector2{0.0f, 0.0f};
}

bool TAreaManagerProxy::GetAreaOutline(std::int32_t id, evector<Vector2> &outline) const {
  return Manager != nullptr && Manager->GetAreaOutline(id, outline);
}

void TAreaManagerProxy::ListAreas(evector<QelPair<TQelString<char>, std::int32_t>> &areas) const {
  if (Manager != nullptr) {
    Manager->ListAreas(areas);
  }
}

std::int32_t TAreaManagerProxy::FindAreaIdByName(const TQelString<char> &name) const {
  return Manager != nullptr ? Manager->FindAreaIdByName(name, -1) : -1;
}

std::int32_t TAreaManagerProxy::GetLoadGeneration() const {
  return Manager != nullptr ? Manager->GetLoadGeneration() : 0;
}

QelPair<float, float> TAreaManagerProxy::GetIdHeightRange() const {
  return Manager != nullptr ? Manager->GetIdHeightRange() : QelPair<float, float>{0.0f, 0.0f};
}

} // namespace Qelvane
