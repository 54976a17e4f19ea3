// How saves name simulation objects: a unit handle as the unit's networkable id, a team as its
// saveable id, a unit descriptor as its "DescriptorId"; 0 always stands for none. Reading resolves
// the id against the world's tables as they stand, so a unit gone since the save reads as none.
#pragma once

#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TAbstractSaveable;
class TSaveWriter;
class TSaveReader;
class TTeam;
class TModularUnitDescriptor;

// The networkable id of the unit the handle designates; 0 for -1 or a handle of no unit.
std::int32_t GetUnitReferenceId(TModularUnitId unit);
// The handle of the unit entered under the id; -1 for 0 or an id of no unit.
TModularUnitId ResolveUnitReferenceId(std::int32_t id);

void SaveUnitReference(TSaveWriter &writer, TModularUnitId unit);
TModularUnitId LoadUnitReference(TSaveReader &reader);
void SaveTeamReference(TSaveWriter &writer, const TTeam *team);
TTeam *LoadTeamReference(TSaveReader &reader);
void SaveDescriptorReference(TSaveWriter &writer, const TModularUnitDescriptor *descriptor);
TModularUnitDescriptor *LoadDescriptorReference(TSaveReader &reader);

// A raw 4-byte reference resolved in the world's networkable or saveable database.
TAbstractSaveable *LoadNetworkableReference(TStream &stream);
TAbstractSaveable *LoadSaveableReference(TStream &stream);

} // namespace Qelvane::IA
