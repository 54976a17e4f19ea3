// What the modular unit tests share: the kinds compiled from data/ndf/tests/ModularUnitKinds
// (loaded through the transaction loader, with their value controllers' game world created), a
// module that records every hook it receives, a position module, and a side whose creation hooks
// make plain units and record their arguments.
#pragma once

#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/Stream.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/TestProgramPaths.h"
#include "ia/Team.h"
#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/modular/ModuleDescriptor.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/modular/PlacedModule.h"
#include "ia/settlement/GameWorldBank.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/unit/UnitCreationParameters.h"
#include "reflection/ndf/NDFTransaction.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Qelvane::IA::ModularTest {

using Strings = std::vector<std::string>;

template <class T> refptr<T> NewData() {
  return refptr<T>(static_cast<T *>(T::StaticMetaClass()->CreateInstance()));
}

// The test kinds, loaded once per test, and the game world of their value controllers.
class KindsData {
public:
  KindsData() {
    delete TNdfDatabase::GetInstance();
    Database = std::make_unique<TNdfDatabase>();
    Files.Mount(TMountAliasToken("Plovar"),
                new TFileSystemComponentRealDisk(
                    Qelvane::TestSupport::PathFromTestProgram(QEL_NDF_OUTPUT_DIR), false));
    Transaction = NewData<TNDFTransaction>();
    Transaction->BaseName = TFileName::FromPath("ModularUnitKinds");
    Loaded = Transaction->Load();
    TGameWorldBank::GetBank().CreateWorlds(nullptr);
  }
  ~KindsData() {
    TGameWorldBank::GetBank().DestroyWorlds();
    Transaction->Unload();
    Transaction = nullptr;
  }
  template <class T> T *Named(const char *name) const {
    refptr<RTTI::TBaseClass> object;
    const TQelString<char> path = TQelString<char>("$/Tests/ModularUnitKinds/") + name;
    if (!Database->GetObjectAtPath(TNdfName(path.c_str()), object) || object == nullptr ||
        !T::StaticMetaClass()->IsKindOf(object.Get())) {
      ADD_FAILURE() << "no " << name << " in the test kinds";
      return nullptr;
    }
    return static_cast<T *>(object.Get());
  }

  bool Loaded = false;

private:
  std::unique_ptr<TNdfDatabase> Database;
  TVirtualFileSystem Files;
  refptr<TNDFTransaction> Transaction;
};

// A module that writes "<event> <name>" for each hook it receives (activations with "+r" when the
// pass is a refresh), into a log the test owns.
class RecordingModule : public TModuleInstance {
public:
  RecordingModule(const TModuleDescriptor *descriptor, std::string name, Strings &log)
      : TModuleInstance(descriptor), Name(std::move(name)), Log(log) {}
  void SetUnit(TModularUnitInstance *unit) override {
    Unit = unit;
    Log.push_back("bind " + Name);
  }
  void SetOwner(const TModularUnitId &unit, std::int32_t value,
                TUnitCreationParameters &params) override {
    TModuleInstance::SetOwner(unit, value, params);
    Log.push_back("own " + Name);
  }
  void OnAddedToWorld(TModuleActivationContext &context) override {
    Log.push_back("add " + Name + (context.Refresh ? "+r" : ""));
  }
  void OnRemovedFromWorld(TModuleActivationContext &context) override {
    Log.push_back("remove " + Name + (context.Refresh ? "+r" : ""));
  }
  void DetachOwner() override {
    TModuleInstance::DetachOwner();
    Log.push_back("detach " + Name);
  }
  void OnDiscarded() override { Log.push_back("discard " + Name); }
  void OnUnitLoaded() override { Log.push_back("loaded " + Name); }

  std::string Name;
  Strings &Log;
  TModularUnitInstance *Unit = nullptr;
};

// A position module: creation reads its place and heading.
class PositionModule final : public RecordingModule, public IPlacedModule {
public:
  using RecordingModule::RecordingModule;
  Vector3 GetPlacementPosition() const override { return Place; }
  float GetPlacementHeading() const override { return Heading; }
  Vector3 Place{10.0f, 20.0f, 0.0f};
  float Heading = 0.5f;
};

// Makes recording modules named after the descriptor (position modules when asked); "make" is
// logged at each creation.
class RecordingDescriptor : public TModuleDescriptor {
public:
  RecordingDescriptor(std::string name, Strings &log, bool placed = false)
      : Name(std::move(name)), Log(log), Placed(placed) {}
  TModuleInstance *CreateInstance(const TModularUnitId &, TModularUnitDynamicParameters &,
                                  TUnitCreationParameters &) const override {
    Log.push_back("make " + Name);
    if (Placed) {
      return new PositionModule(this, Name, Log);
    }
    return new RecordingModule(this, Name, Log);
  }
  void ResolveModuleLinks(const TModuleInstanceMap &modules,
                          TModuleInstance &instance) const override {
    Log.push_back("link " + Name + " of " + std::to_string(modules.size()));
    (void)instance;
  }

  std::string Name;
  Strings &Log;
  bool Placed;
};

// A kind built in code from recording modules, in the given order (no sorting: no data load).
class RecordingKind : public TModularUnitDescriptor {
public:
  // Records what the unit maker receives.
  TModularUnitInstance *CreateModularUnit(TModularUnitDynamicParameters &request,
                                          const float *position, float heading,
                                          bool networkable) override {
    MadePosition = Vector3{position[0], position[1], position[2]};
    MadeHeading = heading;
    ++MakerCalls;
    return TModularUnitDescriptor::CreateModularUnit(request, position, heading, networkable);
  }
  void Add(const char *name, refptr<TModuleDescriptor> descriptor) {
    Modules.push_back({TModuleNameToken(name), std::move(descriptor)});
  }
  Vector3 MadePosition{};
  float MadeHeading = 0.0f;
  int MakerCalls = 0;
};

// A side whose hooks make plain modular units and record what they were given.
class MakingTeam : public TTeam {
public:
  MakingTeam() : TTeam(1, 1) {}
  TModularUnitInstance *CreateSpawnedUnit(TModularUnitDescriptor *kind, Vector3 position,
                                          float heading, std::int32_t *networkableId) override {
    return Make("spawned", kind, position, heading, networkableId);
  }
  TModularUnitInstance *CreateMaskorrUnit(TModularUnitDescriptor *kind, Vector3 position,
                                          float heading, std::int32_t *networkableId) override {
    return Make("maskorr", kind, position, heading, networkableId);
  }
  TModularUnitInstance *Make(const char *call, TModularUnitDescriptor *kind, Vector3 position,
                             float heading, std::int32_t *networkableId) {
    Calls.push_back(call);
    Kind = kind;
    Position = position;
    Heading = heading;
    NetworkableId = networkableId;
    return new TModularUnitInstance(false);
  }
  Strings Calls;
  TModularUnitDescriptor *Kind = nullptr;
  Vector3 Position{};
  float Heading = 0.0f;
  std::int32_t *NetworkableId = nullptr;
};

// A unit made by a kind, released and deleted at the end of the test.
struct UnitHolder {
  UnitHolder() = default;
  explicit UnitHolder(TModularUnitInstance *unit) : Unit(unit) {}
  UnitHolder(const UnitHolder &) = delete;
  UnitHolder &operator=(const UnitHolder &) = delete;
  ~UnitHolder() { Reset(nullptr); }
  void Reset(TModularUnitInstance *unit) {
    if (Unit != nullptr) {
      Unit->ReleaseModules();
      delete Unit;
    }
    Unit = unit;
  }
  TModularUnitInstance *operator->() const { return Unit; }
  TModularUnitInstance *Unit = nullptr;
};

// Creates a unit of the kind under the handle with a request of that kind (1: a plain unit).
inline TModularUnitInstance *CreateUnit(TModularUnitDescriptor &kind, TModularUnitId id,
                                        TUnitCreationParameters &params, std::int32_t creationKind = 1) {
  TModularUnitDynamicParameters request;
  request.CreationKind = creationKind;
  return kind.Create(request, params, id, false);
}

// Rebuilds a unit of the kind from the module creation record in the stream (a plain restored
// unit); null when the kind refuses the record.
inline TModularUnitInstance *RestoreUnit(TModularUnitDescriptor &kind, TStream &record,
                                         TModularUnitId id) {
  TModularUnitDynamicParameters request;
  request.CreationKind = TModularUnitDynamicParameters::kKindModularUnitFromSave;
  request.SavedState = &record;
  TUnitCreationParameters none;
  TModularUnitInstance *unit = kind.CreateFromCreationInfo(request, none, id);
  EXPECT_EQ(request.Handle, TModularUnitId()) << "the request's creation fields are cleared";
  EXPECT_EQ(request.ModuleTable, nullptr);
  return unit;
}

} // namespace Qelvane::IA::ModularTest
