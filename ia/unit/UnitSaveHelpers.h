// The small save helpers of unit code: a unit list written as unit references, and a vector of
// unit handles written as the saveable identifiers of the units they name. A reference is the
// 32-bit saveable identifier, 0 for none; handles are never written, since they differ between
// the saving and the loading process. Readers refuse counts beyond the bytes left.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TBaseUniteList;
class TChunkSaveReader;
class TModularUnitInstance;
class TSaveWriter;

// Count, then each unit's reference, walking the list as deaths may change it.
void WriteUnitList(TBaseUniteList &list, TStream &stream);
// Count, then each reference; units found are appended (none for 0 or an unknown reference).
// False, the list as far as read, for a count beyond the bytes left or a short stream.
bool ReadUnitList(TBaseUniteList &list, TStream &stream);
// Count, then each handle as the reference of the unit it names (0 for -1 or no live unit), into
// a chunk or checksum writer.
void WriteUnitIdVector(const evector<TModularUnitId> &ids, TSaveWriter &writer);
// The vector resized to the count read, each reference read back as a handle (-1 for 0 or an
// unknown reference). Answers the last unit read; null for a count beyond the bytes left, the
// vector then emptied.
TModularUnitInstance *ReadUnitIdVector(evector<TModularUnitId> &ids, TChunkSaveReader &reader);

} // namespace Qelvane::IA
