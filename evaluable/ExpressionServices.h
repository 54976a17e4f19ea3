// Start and stop of the process-wide services the expression language needs before any data
// expression is typed: the variabilities, the overload registry with the intrinsics other
// subsystems contribute, the global cache of typed expressions, the relative-performance manager,
// the spawn id counter and the shared empty dependency list. The map initialisation step of the
// start-up runs the start once and the stop at its clean-up; typing or evaluating expressions is
// defined only in between.
//
// Other subsystems (the action sequencer, the generated code, the particle spawn buffers) hand in
// what the start registers or installs through TExpressionServiceContributions before it runs.
#pragma once

#include "evaluable/SpawnIdList.h"

namespace Qelvane::Evaluable {

class TEvaluableOverloadRegistry;

// A spawn command buffer as the expression core reads it: the per-element spawn ids of its
// pending commands. The particle code binds it in evaluation contexts under "SpawnerParameter",
// the entry's object being this interface's address.
class ISpawnCommandBufferIds {
public:
  virtual ~ISpawnCommandBufferIds() = default;
  // The spawn id of each pending element, in element order, and their count.
  virtual TSpawnIdList GetSpawnIds() const = 0;
};

// What other subsystems give the start; null entries are skipped.
struct TExpressionServiceContributions {
  using TRegistration = void (*)(TEvaluableOverloadRegistry &registry);
  // The sequencer's mobile-wrapper intrinsics ("MobileWrapperPosition"...).
  TRegistration MobileWrapperIntrinsics = nullptr;
  // The sequencer's centroid intrinsics ("getCentroidPosition"...).
  TRegistration CentroidIntrinsics = nullptr;
  // The generated compiled expressions ("CodeGen" names with their factories); until a caller
  // installs contributions, the start registers the generated member table.
  TRegistration GeneratedCode = nullptr;
};

// Installs the contributions the next start uses (replacing earlier ones).
void SetExpressionServiceContributions(const TExpressionServiceContributions &contributions);

// Does nothing when the variabilities exist. Otherwise installs the spawn-id hook, creates the
// variabilities and the overload registry, runs the contributed registrations (mobile wrappers,
// centroids, generated code), then creates the global evaluable cache, the relative-performance
// manager (level 1.0), the spawn id manager and the empty dependency container (which, made on
// first use, may exist already). Exceptions of what it creates pass on; what was made stays.
void StartExpressionServices();
// Destroys, in the reverse order of their creation, the spawn id manager, the relative-performance
// manager, the global evaluable cache, the overload registry and the variabilities, then
// uninstalls the spawn-id hook. The empty dependency container stays: data
// expressions still loaded share its list. Nothing when stopped.
void StopExpressionServices();

// The spawn ids of the spawn command buffer the context binds under "SpawnerParameter" (the
// nearest entry of that name, a pointer entry holding an ISpawnCommandBufferIds); none when it
// binds none or binds a value that is not a pointer. The hook the start
// installs.
TSpawnIdList GetSpawnClusterIds(const TEvaluationContext &context);

} // namespace Qelvane::Evaluable
