#include "evaluable/MeshMaterialServices.h"

#include <atomic>

namespace Qelvane::Evaluable {

namespace {

std::atomic<IMeshMaterialServices *> InstalledMeshMaterialServices{nullptr};

} // namespace

IMeshMaterialServices *SetMeshMaterialServices(IMeshMaterialServices *services) {
  return InstalledMeshMaterialServices.exchange(services, std::memory_order_acq_rel);
}

IMeshMaterialServices *GetMeshMaterialServices() {
  return InstalledMeshMaterialServices.load(std::memory_order_acquire);
}

} // namespace Qelvane::Evaluable
