#include "ia/unit/UnitSaveHelpers.h"

#include "core/files/Stream.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/world/World.h"

namespace Qelvane::IA {
namespace {

// Bytes of one saved reference.
constexpr std::uint32_t kReferenceBytes = 4;

TAbstractSaveable *FindSaveable(std::int32_t reference) {
  TWorld *world = TWorld::GetInstance();
  return reference != 0 && world != nullptr
             ? world->GetNetworkPersistenceDatabase().Find(reference)
             : nullptr;
}

} // namespace

void WriteUnitList(TBaseUniteList &list, TStream &stream) {
  TStreamSaveWriter writer(stream);
  writer.WriteValue(static_cast<std::int32_t>(list.GetCount()));
  TBaseUniteList::TIterator it(list);
  while (it.Next()) {
    const TBaseUnite *unit = it.Get();
    writer.WriteValue(unit != nullptr ? unit->GetObjectId() : 0);
  }
}

bool ReadUnitList(TBaseUniteList &list, TStream &stream) {
  TStreamSaveReader reader(stream);
  const std::int32_t count = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(count, kReferenceBytes)) {
    return false;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    if (auto *unit = dynamic_cast<TBaseUnite *>(FindSaveable(reader.ReadValue<std::int32_t>()))) {
      list.Add(unit);
    }
  }
  return !reader.HasFailed();
}

void WriteUnitIdVector(const evector<TModularUnitId> &ids, TSaveWriter &writer) {
  const TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
  writer.WriteValue(static_cast<std::int32_t>(ids.size()));
  for (TModularUnitId id : ids) {
    const TModularUnitInstance *unit =
        bank != nullptr && id.IsValid() ? bank->Resolve(id) : nullptr;
    writer.WriteValue(unit != nullptr ? unit->GetObjectId() : 0);
  }
}

TModularUnitInstance *ReadUnitIdVector(evector<TModularUnitId> &ids, TChunkSaveReader &reader) {
  const std::int32_t count = reader.ReadValue<std::int32_t>();
  if (count < 0 ||
      static_cast<std::uint64_t>(count) * kReferenceBytes > reader.GetBytesLeft()) {
    reader.MarkFailed();
    ids.Clear();
    return nullptr;
  }
  ids.Resize(static_cast<std::uint32_t>(count));
  TModularUnitInstance *last = nullptr;
  for (std::uint32_t i = 0; i < ids.size(); ++i) {
    last = dynamic_cast<TModularUnitInstance *>(FindSaveable(reader.ReadValue<std::int32_t>()));
    ids[i] = last != nullptr ? last->GetId() : TModularUnitId();
  }
  return last;
}

} // namespace Qelvane::IA
