// Which spawn created each element of a batch: particle effects spawn several particles at once,
// and the homogeneous and cluster nodes lay out or share values per spawn. The spawn command
// buffer of an evaluation carries one identifier per element; the particle service installs the
// hook that finds it from an evaluation context, and until it does there are no identifiers.
#pragma once

#include "evaluable/EvaluationContext.h"

#include <cstdint>

namespace Qelvane::Evaluable {

// The identifiers of a batch's elements, in element order; Count 0 when there are none.
struct TSpawnIdList {
  const std::uint32_t *Ids = nullptr;
  std::uint32_t Count = 0;
};

// Finds the spawn identifiers an evaluation context carries.
using TSpawnIdListHook = TSpawnIdList (*)(const TEvaluationContext &context);

// Installs the hook (null: no identifiers anywhere) and answers the one it replaces.
TSpawnIdListHook SetSpawnIdListHook(TSpawnIdListHook hook);
// The identifiers of the context through the hook; none without a hook or when it answers a null
// list.
TSpawnIdList GetSpawnIdList(const TEvaluationContext &context);

// The length of the run of elements from start whose identifiers equal the one at start. Only the
// first min(count, list.Count) identifiers are read; elements past them form one run of their
// own. start < count.
std::uint32_t GetSpawnRunLength(const TSpawnIdList &list, std::uint32_t start, std::uint32_t count);

} // namespace Qelvane::Evaluable
