// The kind of a simulation object, read from NDF: its identifier ("DescriptorId", by which saves
// and commands name the kind), the bank page its units take their handles from ("WorldIndex")
// and its modules, as (module name, module descriptor) pairs sorted by "InitStage" at load. It
// builds a unit with new modules, rebuilds one from a module creation record, and makes the unit
// object itself by the request's kind (through the side's creation hooks for most kinds).
// A process-wide registry turns an identifier back into its kind; the first kind loaded under an
// identifier keeps it.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/FastToken.h"
#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"
#include "ia/modular/ModuleDescriptor.h"
#include "ia/modular/ModuleMap.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

class TModularUnitDynamicParameters;
class TModularUnitInstance;
class TModuleInstance;
class TUnitCreationParameters;

// One module entry of a kind: its name and its descriptor (null entries are allowed in data).
using TModuleEntry = QelPair<TModuleNameToken, refptr<TModuleDescriptor>>;
// The modules of a unit under creation, in the kind's order; null instances included.
using TModuleInstanceList = evector<QelPair<TModuleNameToken, TModuleInstance *>>;
// A leaf of a kind's flat leaf numbering: the module name and the leaf descriptor.
using TModuleLeafEntry = QelPair<TModuleNameToken, const TModuleDescriptor *>;

class TModularUnitDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TModularUnitDescriptor, RTTI::TBaseClass)
  // "DescriptorId", "_ShortDatabaseName", "WorldIndex", "Modules", and the source position
  // "_Filename", "_Line", "_Column", which keep nothing.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TModularUnitDescriptor() = default;
  // Leaves the registry when the entry is this descriptor's.
  ~TModularUnitDescriptor() override;

  // Loads every module descriptor, sorts the modules by "InitStage" (stable), and registers the
  // kind under its id when the id is not 0 and not taken.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // Makes the unit object for the request's kind (1 to 20), without its modules; null for any
  // other kind or when the maker makes nothing. Position: three floats.
  virtual TModularUnitInstance *CreateModularUnit(TModularUnitDynamicParameters &request,
                                                  const float *position, float heading,
                                                  bool networkable);
  // True when the kind carries that flag bit; a plain modular kind has no flag set.
  virtual bool HasFlag(std::uint32_t bit) const;

  // The registered kind of an id; null for 0 and unknown ids.
  static TModularUnitDescriptor *FindById(std::uint32_t descriptorId);
  // The same look-up, under the name scripts and saves use.
  static TModularUnitDescriptor *GetFromID(std::uint32_t descriptorId) {
    return FindById(descriptorId);
  }
  // The kind's id, 0 for null: saves store a kind as this value.
  static std::uint32_t GetDescriptorId(const TModularUnitDescriptor *descriptor) {
    return descriptor != nullptr ? descriptor->DescriptorId : 0;
  }
  std::uint32_t GetId() const { return DescriptorId; }

  // The flat leaf index of d over the module list; -1 when no module knows d.
  std::int32_t GetModuleIndex(const TModuleDescriptor *d) const;
  // The (module name, leaf) of flat leaf index n; (empty name, null) past the last leaf.
  TModuleLeafEntry GetModuleEntryAt(std::uint32_t n) const;
  // The first leaf of the first module of that name, read without building a unit; null when
  // no module has the name or its descriptor has no leaf.
  const TModuleDescriptor *GetModuleDescriptor(const TModuleNameToken &name) const;
  bool HasModule(const TModuleNameToken &name) const { return GetModuleDescriptor(name) != nullptr; }

  // Builds a unit with new modules under the handle the caller took from the bank; null (every
  // module created removed and destroyed) when no unit object was made.
  TModularUnitInstance *Create(TModularUnitDynamicParameters &request,
                               TUnitCreationParameters &params, TModularUnitId &id,
                               bool networkable);
  // Rebuilds a unit from the module creation record in the request's stream. A record that does
  // not fit in the stream's bytes, or names one module twice, is refused: null, nothing left.
  TModularUnitInstance *CreateFromCreationInfo(TModularUnitDynamicParameters &request,
                                               TUnitCreationParameters &params,
                                               TModularUnitId &id);

  // The steps of creation and teardown.
  void CreateModuleInstances(const TModularUnitId &unit, TModuleInstanceList &list,
                             TModularUnitDynamicParameters &request,
                             TUnitCreationParameters &params) const;
  void AddModuleInstances(const TModularUnitId &unit, const TModuleInstanceList &list,
                          TModularUnitDynamicParameters &request,
                          TUnitCreationParameters &params, bool networkable) const;
  void BindModulesToUnit(TModularUnitInstance *unit, const TModuleInstanceList &list) const;
  // Every module entry, last first, leaves its controller (a missing name gives a null instance).
  void RemoveModuleInstances(const TModularUnitId &unit, const TModuleInstanceMap &modules,
                             bool networkable) const;
  // Every module entry found in the map, last first, is destroyed through its descriptor.
  void DestroyModuleInstances(const TModularUnitId &unit, const TModuleInstanceMap &modules) const;

  std::uint32_t DescriptorId = 0;
  TFastToken10 ShortDatabaseName;
  std::uint32_t WorldIndex = 0;
  evector<TModuleEntry> Modules;

private:
  // Steps 4 to 11 of both creations: links, the request's fields for the maker, the maker, then
  // the unit takes the modules or the modules are undone.
  TModularUnitInstance *FinishCreation(TModularUnitDynamicParameters &request,
                                       TUnitCreationParameters &params, TModularUnitId &id,
                                       const TModuleInstanceList &list, TModuleInstanceMap &modules,
                                       bool readPositionModule, bool networkable);
};

} // namespace Qelvane::IA
