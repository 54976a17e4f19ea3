// The restoring of a saved plain modular unit, as the scripts ask for it
// ("CreateModularUnitFromSave"): the unit is rebuilt from its module creation record under a
// handle of its kind's bank page and registered in the bank; its state is read afterwards
// (LoadState), then its "qelloaded" entry brings its activation back.
#pragma once

#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane::IA {

class TModularUnitDescriptor;
class TModularUnitDynamicParameters;
class TModularUnitInstance;

// The unit rebuilt from the record's bytes for a request the caller filled (a from-save kind, 19
// or 20, with its values), under a handle of the kind's bank page (or under the handle the caller
// reserved, when valid), registered in the bank; null (the handle given back, nothing left
// behind) for a null kind, no unit bank, or a record the bytes cannot hold. Throws EException
// when the kind's bank page is missing or full.
TModularUnitInstance *RestoreUnitFromRecord(TModularUnitDescriptor *kind,
                                            TModularUnitDynamicParameters &request,
                                            const void *record, std::uint32_t size,
                                            TModularUnitId reserved = TModularUnitId());

// The unit rebuilt from the record's bytes under the saved networkable id (and the reserved
// handle, when valid); null (the handle given back, nothing left behind) for a null kind, no unit
// bank, or a record the bytes cannot hold. Throws EException when the kind's bank page is
// missing or full.
TModularUnitInstance *CreateModularUnitFromSave(TModularUnitDescriptor *kind,
                                                std::int32_t networkableId, const void *record,
                                                std::uint32_t size,
                                                TModularUnitId reserved = TModularUnitId());

} // namespace Qelvane::IA
