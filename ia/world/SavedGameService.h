// The saved-game service as the simulation sees it: it takes a serialised game from the
// simulation thread and writes it on the main thread, then ends the save through its callback.
// The application registers the service; without one no save can start, and the world reports
// every save as failed.
#pragma once

#include "core/runtime/QelString.h"

#include <cstdint>
#include <memory>

namespace Qelvane {
class TMemoryStream;
class TOperationCallback;
} // namespace Qelvane

namespace Qelvane::IA {

class TReplayInfoBlock;

class TSavedGameService {
public:
  // The two kinds of saves: a game, and a replay carrying its information block.
  static constexpr std::int32_t kModeGame = 0;
  static constexpr std::int32_t kModeReplay = 1;

  virtual ~TSavedGameService() = default;
  // Saves the stream under the name, asynchronously; the callback (may be null) ends the save,
  // whatever its result. The block (null for a game) is copied before the call returns.
  virtual void StartAsyncSave(TOperationCallback *callback, const TQelString<char> &name,
                              std::unique_ptr<TMemoryStream> stream, std::int32_t mode,
                              const TReplayInfoBlock *block, std::uint32_t flags) = 0;
};

// The registered service; null when none.
TSavedGameService *GetSavedGameService();
// Registers the service (not owned; null: none).
void SetSavedGameService(TSavedGameService *service);

} // namespace Qelvane::IA
