// Fuzzes the two readers of a modular unit's saved bytes, which come from saves and scripts: the
// module creation record (first input byte even) and the unit's state (odd). Damaged bytes give a
// unit or a clean refusal, and no read leaves the bytes given.
#include "core/files/MemoryStream.h"
#include "core/files/SharedMemoryStream.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/modular/ModuleDescriptor.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/unit/UnitCreationParameters.h"
#include "reflection/rtti/MetaClass.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace Qelvane::Fuzz {
namespace {

// A kind of two plain modules, built in code.
class RestoreFuzzKind final : public IA::TModularUnitDescriptor {
public:
  RestoreFuzzKind() {
    for (const char *name : {"A", "B"}) {
      Modules.push_back({IA::TModuleNameToken(name),
                         refptr<IA::TModuleDescriptor>(static_cast<IA::TModuleDescriptor *>(
                             IA::TModuleDescriptor::StaticMetaClass()->CreateInstance()))});
    }
  }
};

RestoreFuzzKind &RestoreFuzzKindInstance() {
  static const refptr<RestoreFuzzKind> kind(new RestoreFuzzKind());
  return *kind;
}

// Takes a unit made here back apart.
void RestoreFuzzDrop(IA::TModularUnitInstance *unit) {
  if (unit != nullptr) {
    unit->ReleaseModules();
    delete unit;
  }
}

IA::TModularUnitInstance *RestoreFuzzMake(IA::TModularUnitId id) {
  IA::TModularUnitDynamicParameters request;
  request.CreationKind = 1;
  IA::TUnitCreationParameters params;
  return RestoreFuzzKindInstance().Create(request, params, id, false);
}

std::string RestoreFuzzBytes(char mode, TMemoryStream &stream) {
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(1, mode) + std::string(data, data + stream.GetSize());
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  IA::TModularUnitInstance *unit = RestoreFuzzMake(IA::TModularUnitId(0u, 0u));
  unit->SetTeamNumber(3);
  unit->AddToWorld(2);
  TMemoryStream record;
  unit->GetModuleCreationInfo(record);
  seeds.Add("record", RestoreFuzzBytes('\0', record));
  TMemoryStream state;
  unit->FillState(state);
  seeds.Add("state", RestoreFuzzBytes('\1', state));
  unit->RemoveFromWorld(0);
  RestoreFuzzDrop(unit);
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size == 0 || size > 0xFFFFFFFFu) {
    return 0;
  }
  const bool state = (data[0] & 1u) != 0;
  const std::size_t length = size - 1;
  std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[length + 1]);
  if (length != 0) {
    std::memcpy(exact.get(), data + 1, length);
  }
  TSharedMemoryStream stream(exact.get(), static_cast<std::uint32_t>(length));
  IA::TModularUnitInstance *unit = nullptr;
  if (state) {
    unit = Fuzz::RestoreFuzzMake(IA::TModularUnitId(1u, 0u));
    (void)unit->TryLoadState(stream);
    if (unit->IsInWorld()) {
      unit->RemoveFromWorld(0);
    }
  } else {
    IA::TModularUnitDynamicParameters request;
    request.CreationKind = IA::TModularUnitDynamicParameters::kKindModularUnitFromSave;
    request.SavedState = &stream;
    IA::TUnitCreationParameters none;
    IA::TModularUnitId id(1u, 0u);
    unit = Fuzz::RestoreFuzzKindInstance().CreateFromCreationInfo(request, none, id);
    QEL_FUZZ_CHECK(request.ModuleTable == nullptr);
    if (unit != nullptr) {
      QEL_FUZZ_CHECK(unit->GetModules().size() <= 2);
    }
  }
  QEL_FUZZ_CHECK(stream.GetPosition() <= length);
  Fuzz::RestoreFuzzDrop(unit);
  return 0;
}
