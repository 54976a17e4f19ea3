// Start-up registration of the resource classes as one unit: the bootstrap registers them
// (domains first, then the descriptors, parents before children) and clears the unit's flag at
// shutdown.
#pragma once

namespace Qelvane {

// Registers the six resource classes in order and marks the unit registered.
void RegisterResourceClasses();
// Marks the unit unregistered (the classes stay in the registry until it goes).
void UnregisterResourceClasses();
// True between the two calls above.
bool AreResourceClassesRegistered();

} // namespace Qelvane
