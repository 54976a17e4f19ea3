#include "ia/modular/ModularUnitFromSave.h"

#include "core/files/SharedMemoryStream.h"
#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/UnitCreationParameters.h"

namespace Qelvane::IA {

TModularUnitInstance *RestoreUnitFromRecord(TModularUnitDescriptor *kind,
                                            TModularUnitDynamicParameters &request,
                                            const void *record, std::uint32_t size,
                                            TModularUnitId reserved) {
  TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
  if (kind == nullptr || bank == nullptr) {
    if (bank != nullptr && reserved.IsValid()) {
      bank->ReleaseId(reserved);
    }
    return nullptr;
  }
  TModularUnitId id = reserved.IsValid()
                          ? reserved
                          : bank->AllocateId(static_cast<std::uint16_t>(kind->WorldIndex));
  // Read only: the stream is never written.
  TSharedMemoryStream stream(const_cast<void *>(record), record != nullptr ? size : 0);
  request.SavedState = &stream;
  TUnitCreationParameters params;
  TModularUnitInstance *unit = kind->CreateFromCreationInfo(request, params, id);
  request.SavedState = nullptr;
  if (unit != nullptr) {
    bank->RegisterUnit(id, unit);
  } else {
    bank->ReleaseId(id);
  }
  return unit;
}

TModularUnitInstance *CreateModularUnitFromSave(TModularUnitDescriptor *kind,
                                                std::int32_t networkableId, const void *record,
                                                std::uint32_t size, TModularUnitId reserved) {
  TModularUnitDynamicParameters request;
  request.CreationKind = TModularUnitDynamicParameters::kKindModularUnitFromSave;
  request.CreatorValue = static_cast<std::uint32_t>(networkableId);
  return RestoreUnitFromRecord(kind, request, record, size, reserved);
}

} // namespace Qelvane::IA
