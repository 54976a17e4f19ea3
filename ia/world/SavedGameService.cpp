#include "ia/world/SavedGameService.h"

#include <atomic>

namespace Qelvane::IA {
namespace {

std::atomic<TSavedGameService *> RegisteredSavedGameService{nullptr};

} // namespace

TSavedGameService *GetSavedGameService() { return RegisteredSavedGameService.load(); }

void SetSavedGameService(TSavedGameService *service) { RegisteredSavedGameService.store(service); }

} // namespace Qelvane::IA
