// The shared answer of the path database: a counted box around one strategic path, so that the
// cache and every planner holding the answer keep it alive together. The path goes back to its
// pool with the last reference.
#pragma once

#include "core/memory/WeakAndRefCountable.h"
#include "ia/groups/IAStrategicPath.h"

namespace Qelvane::IA {

class TStrategicPathHolder final : public TWeakAndRefCountable {
public:
  // Takes ownership of the path (null allowed).
  explicit TStrategicPathHolder(TIAStrategicPath *path) : Path(path) {}
  ~TStrategicPathHolder() override { delete Path; }
  TStrategicPathHolder(const TStrategicPathHolder &) = delete;
  TStrategicPathHolder &operator=(const TStrategicPathHolder &) = delete;

  // The held path; null only when made with none.
  const TIAStrategicPath *GetPath() const { return Path; }

private:
  TIAStrategicPath *Path;
};

} // namespace Qelvane::IA
