// Start-up and shut-down of the reflection: the module hook that the bootstrap runs before any
// other module registers a class (it creates the meta-class registry and registers the root
// class), and the list of class names whose objects the loader reads and drops.
#pragma once

namespace Qelvane::RTTI {

// Creates the registry and the marker elements of NDF names, and registers TBaseClass and this
// module's own classes; a second call while registered does nothing.
void RegisterReflectionModule();
// Deletes the name markers and the registry (the meta-classes stay, registered); nothing when
// not registered.
void UnregisterReflectionModule();
// True between the two.
bool IsReflectionModuleRegistered();

// Adds the names of the retired classes whose objects data files may still hold to the
// registry's skipped class names; nothing before the registry exists.
void RegisterSkippedClassNames();

} // namespace Qelvane::RTTI
