#include "core/runtime/GameModeReplay.h"

#include <new>

namespace Qelvane {

namespace {

alignas(TGameModeReplay) unsigned char ReplayStorage[sizeof(TGameModeReplay)];

} // namespace

void CreateGameModeReplay() {
  if (TGameModeReplay::GetInstance() == nullptr) {
    ::new (ReplayStorage) TGameModeReplay();
  }
}

void DestroyGameModeReplay() {
  if (TGameModeReplay *replay = TGameModeReplay::GetInstance()) {
    replay->~TGameModeReplay();
  }
}

} // namespace Qelvane
