// What the controller tests share: data objects made through their meta-classes, a module
// instance that records its updates, a unit's activation pass, and a names manager holding the
// 38 names.
#pragma once

#include "ia/modular/ModuleInstance.h"
#include "ia/unit/UnitCreationParameters.h"
#include "ia/world/ControllerNamesManager.h"
#include "ia/world/WorldController.h"
#include "reflection/rtti/MetaClass.h"

#include <string>
#include <vector>

namespace Qelvane::IA::ControllerTest {

template <class T> refptr<T> NewData() {
  return refptr<T>(static_cast<T *>(T::StaticMetaClass()->CreateInstance()));
}

// Records "<tag>" (and the update's delta) at every update.
class ProbeModule final : public TModuleInstance {
public:
  ProbeModule(std::string tag, std::vector<std::string> &log) : Tag(std::move(tag)), Log(log) {}
  void Update(const TProcessModuleParameters &parameters) override {
    Log.push_back(Tag);
    Deltas.push_back(parameters.DeltaTime);
  }
  std::string Tag;
  std::vector<std::string> &Log;
  std::vector<float> Deltas;
};

// One unit's activation pass: the context and the active list it points to.
struct UnitPass {
  explicit UnitPass(TModularUnitId unit, bool networkable = false) {
    Context.Unit = unit;
    Context.Networkable = networkable;
    Context.ActiveModules = &Active;
  }
  UnitPass(const UnitPass &) = delete;
  UnitPass &operator=(const UnitPass &) = delete;
  evector<TModuleInstance *> Active;
  TModuleActivationContext Context;
};

// The controller name the game's data gives a property: the property's name without "Name".
// Controller names are interned for the whole process and the world has 64 controller slots, so
// tests reuse the data's names instead of adding 38 of their own (which pushed later names past
// the slots when every test ran in one process).
inline std::string DataControllerName(std::uint32_t property) {
  std::string name = TControllerNamesManager::kPropertyNames[property];
  return name.substr(0, name.size() - 4);
}

// The names manager with every property set to the data's controller name.
inline refptr<TControllerNamesManager> MakeNamesManager() {
  refptr<TControllerNamesManager> names = NewData<TControllerNamesManager>();
  for (std::uint32_t i = 0; i < TControllerNamesManager::kNameCount; ++i) {
    names->Names[i] = TControllerNameToken(DataControllerName(i).c_str());
  }
  return names;
}

} // namespace Qelvane::IA::ControllerTest
