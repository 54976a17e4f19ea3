#pragma once
// The two reflection hooks that end the modules' start-up: the class manifest gives every
// reflected class the program carries its meta-class before any step runs, and the tolerated
// names let binary NDF data still holding retired classes load without them.
namespace Qelvane {

// Asks every class of both registration lists for its meta-class (made on first request, after
// its ancestors'); registers nothing by name.
void InstantiateClassManifest();
// Adds the 25 retired class names to the meta-class registry's skip set (nothing before the
// registry exists).
void RegisterIgnoredNdfClassNames();

} // namespace Qelvane
