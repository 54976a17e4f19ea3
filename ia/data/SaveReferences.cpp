#include "ia/data/SaveReferences.h"

#include "ia/ModularUnitDescriptor.h"
#include "ia/ModularUnitInstance.h"
#include "ia/Team.h"
#include "ia/data/Networkable.h"
#include "ia/data/WorldDatabases.h"
#include "ia/save/SaveStream.h"

namespace Qelvane::IA {

std::int32_t GetUnitReferenceId(TModularUnitId unit) {
  const IUnitBank *units = GetWorldDatabases().Units;
  if (!unit.IsValid() || units == nullptr) {
    return 0;
  }
  const TModularUnitInstance *instance = units->FindUnit(unit);
  return instance != nullptr ? instance->GetObjectId() : 0;
}

TModularUnitId ResolveUnitReferenceId(std::int32_t id) {
  const TNetworkableDatabase *database = GetWorldDatabases().Networkable;
  if (id == 0 || database == nullptr) {
    return TModularUnitId();
  }
  const auto *instance = dynamic_cast<const TModularUnitInstance *>(database->Find(id));
  return instance != nullptr ? instance->GetModularUnitId() : TModularUnitId();
}

void SaveUnitReference(TSaveWriter &writer, TModularUnitId unit) {
  writer.WriteValue<std::int32_t>(GetUnitReferenceId(unit));
}

TModularUnitId LoadUnitReference(TSaveReader &reader) {
  return ResolveUnitReferenceId(reader.ReadValue<std::int32_t>());
}

void SaveTeamReference(TSaveWriter &writer, const TTeam *team) {
  writer.WriteValue<std::int32_t>(team != nullptr ? team->GetObjectId() : 0);
}

TTeam *LoadTeamReference(TSaveReader &reader) {
  const std::int32_t id = reader.ReadValue<std::int32_t>();
  if (id == 0) {
    return nullptr;
  }
  // Sides are networkable: they enter the networkable table when they are made.
  const TWorldDatabases &databases = GetWorldDatabases();
  const TSaveableDatabase *tables[] = {databases.Networkable, databases.Saveable};
  for (const TSaveableDatabase *database : tables) {
    if (database != nullptr) {
      if (auto *team = dynamic_cast<TTeam *>(database->Find(id))) {
        return team;
      }
    }
  }
  return nullptr;
}

void SaveDescriptorReference(TSaveWriter &writer, const TModularUnitDescriptor *descriptor) {
  writer.WriteValue<std::uint32_t>(TModularUnitDescriptor::GetDescriptorId(descriptor));
}

TModularUnitDescriptor *LoadDescriptorReference(TSaveReader &reader) {
  return TModularUnitDescriptor::FindById(reader.ReadValue<std::uint32_t>());
}

TAbstractSaveable *LoadNetworkableReference(TStream &stream) {
  return ReadObjectReference(GetWorldDatabases().Networkable, stream);
}

TAbstractSaveable *LoadSaveableReference(TStream &stream) {
  return ReadObjectReference(GetWorldDatabases().Saveable, stream);
}

} // namespace Qelvane::IA
