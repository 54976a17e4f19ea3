// Whether the game plays a replay, and which: replay mode is on while the replay file name is
// set. The replay loading code writes the name; the rest of the game asks IsReplayMode.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/FileName.h"

namespace Qelvane {

class TGameModeReplay : public Meta::TSingleton<TGameModeReplay, 0> {
public:
  TGameModeReplay() : TSingleton(this) {}
  ~TGameModeReplay() override = default;

  // True while the replay file name is not empty.
  bool IsReplayMode() const { return !ReplayFileName.IsEmpty(); }
  // The replay file name, for reading and writing.
  TFileName &GetReplayFileName() { return ReplayFileName; }

private:
  TFileName ReplayFileName;
};

// Core start-up and clean-up steps: the record in its static storage.
void CreateGameModeReplay();
void DestroyGameModeReplay();

} // namespace Qelvane
