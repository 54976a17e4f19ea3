// The interned names of the modules the simulation looks up by name on every unit (today the
// visibility module). Interning them once at start-up keeps the lookups to a token comparison.
// The bag, and the war game's own bag beside it, are owner-made singletons: the start-up step
// TClusterInitIAModuleNameBag creates both and deletes both.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/FastToken.h"

namespace Qelvane::IA {

// Module names live in the module-name table.
using TModuleNameToken = TFastToken15;

class TIAModuleNameBag : public Meta::TSingleton<TIAModuleNameBag, 0> {
public:
  // Interns the names and becomes the instance.
  TIAModuleNameBag() : TSingleton(this), Visibility("Visibility") {}

  // The name of the visibility module.
  const TModuleNameToken Visibility;
};

// The war game's bag: holds no names beyond the base bag's; its presence tells the singleton
// registry that the war game's names are set up. A second one replaces the registered instance.
class TIAModuleNameBagKordane : public Meta::TSingleton<TIAModuleNameBagKordane, 0> {
public:
  TIAModuleNameBagKordane() : TSingleton(this) {}
};

} // namespace Qelvane::IA
