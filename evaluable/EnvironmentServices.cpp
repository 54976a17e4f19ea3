#include "evaluable/EnvironmentServices.h"

#include "reflection/rtti/BaseClass.h"

#include <atomic>

namespace Qelvane::Evaluable {

namespace {

std::atomic<IVisualDebugInfoHandler *> EnvironmentDebugHandler{nullptr};
std::atomic<IVisibilityRangeManager *> EnvironmentVisibilityManager{nullptr};
std::atomic<TParticleSliceTimeServerHook> EnvironmentSliceTimeServer{nullptr};

} // namespace

IVisualDebugInfoHandler *SetVisualDebugInfoHandler(IVisualDebugInfoHandler *handler) {
  return EnvironmentDebugHandler.exchange(handler, std::memory_order_acq_rel);
}
IVisibilityRangeManager *SetVisibilityRangeManager(IVisibilityRangeManager *manager) {
  return EnvironmentVisibilityManager.exchange(manager, std::memory_order_acq_rel);
}
TParticleSliceTimeServerHook SetParticleSliceTimeServerHook(TParticleSliceTimeServerHook hook) {
  return EnvironmentSliceTimeServer.exchange(hook, std::memory_order_acq_rel);
}

IVisualDebugInfoHandler *GetVisualDebugInfoHandler() {
  return EnvironmentDebugHandler.load(std::memory_order_acquire);
}
IVisibilityRangeManager *GetVisibilityRangeManager() {
  return EnvironmentVisibilityManager.load(std::memory_order_acquire);
}
TParticleSliceTimeServerHook GetParticleSliceTimeServerHook() {
  return EnvironmentSliceTimeServer.load(std::memory_order_acquire);
}

ISceneRayCaster *AsSceneRayCaster(RTTI::TBaseClass *world) {
  return dynamic_cast<ISceneRayCaster *>(world);
}
const IFxCameraData *AsFxCameraData(const RTTI::TBaseClass *camera) {
  return dynamic_cast<const IFxCameraData *>(camera);
}

} // namespace Qelvane::Evaluable
