#pragma once
// The start-up step of the application module: registers its reflected classes (pause locks,
// variabilities, clusters, task controllers, counters, file dependencies, save-chunk
// characteristics) in a fixed order, each parent before its subclasses.
namespace Qelvane {

// Creates the module's meta-classes and adds their properties; a second call changes nothing.
void RegisterModuleClasses();

} // namespace Qelvane
