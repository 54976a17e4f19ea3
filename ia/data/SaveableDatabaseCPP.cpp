#include "ia/data/SaveableDatabaseCPP.h"

#include "core/files/Stream.h"
#include "ia/data/WorldDatabases.h"

namespace Qelvane::IA {

namespace {
// Bytes of one (id, kind) pair in the block.
constexpr std::uint32_t kSaveableCPPPairBytes = 8;

bool SaveableCPPReadInt(TStream &stream, std::int32_t &value) {
  int status = 0;
  value = 0;
  return stream.ReadWithStatus(&value, sizeof(value), status) == sizeof(value);
}

void SaveableCPPWriteInt(TStream &stream, std::int32_t value) {
  stream.Write(&value, sizeof(value));
}
} // namespace

TSaveableCPP::TSaveableCPP() {
  if (TSaveableDatabaseCPP *database = GetWorldDatabases().SaveableCPP) {
    database->Register(this);
  }
}

TSaveableCPP::~TSaveableCPP() {
  if (TSaveableDatabaseCPP *database = GetWorldDatabases().SaveableCPP) {
    database->Remove(this);
  }
}

void TSaveableDatabaseCPP::Register(TSaveableCPP *object) {
  object->SetObjectId(Counter++);
  Table.FindOrInsert(object->GetObjectId()).Item->second = object;
}

void TSaveableDatabaseCPP::Remove(TSaveableCPP *object) {
  const auto *entry = Table.Find(object->GetObjectId());
  if (entry != nullptr && entry->second == object) {
    Table.Erase(object->GetObjectId());
  }
}

TSaveableCPP *TSaveableDatabaseCPP::Find(std::int32_t id) const {
  const auto *entry = Table.Find(id);
  return entry != nullptr ? entry->second : nullptr;
}

void TSaveableDatabaseCPP::FillState(TStream &stream) {
  SaveableCPPWriteInt(stream, Counter);
  SaveableCPPWriteInt(stream, static_cast<std::int32_t>(Table.size()));
  for (const auto &entry : Table) {
    SaveableCPPWriteInt(stream, entry.first);
    SaveableCPPWriteInt(stream, entry.second->GetKind());
  }
  for (const auto &entry : Table) {
    entry.second->FillState(stream);
  }
}

bool TSaveableDatabaseCPP::LoadState(TStream &stream) {
  std::int32_t counter = 0;
  std::int32_t count = 0;
  if (!SaveableCPPReadInt(stream, counter) || !SaveableCPPReadInt(stream, count) || count < 0) {
    return false;
  }
  const std::uint32_t size = stream.GetSize();
  const std::uint32_t position = stream.GetPosition();
  const std::uint32_t left = position < size ? size - position : 0;
  // The pairs must fit in what is left before anything is reserved or created.
  if (std::uint64_t(count) * kSaveableCPPPairBytes > left) {
    return false;
  }
  struct TSavedPair {
    std::int32_t Id;
    std::int32_t Kind;
  };
  evector<TSavedPair> pairs;
  pairs.Reserve(static_cast<std::uint32_t>(count));
  TFastHashMap<std::int32_t, bool> seen;
  for (std::int32_t i = 0; i < count; ++i) {
    TSavedPair pair{0, 0};
    SaveableCPPReadInt(stream, pair.Id);
    SaveableCPPReadInt(stream, pair.Kind);
    // A repeated id is damage, whether the block or the table already holds it.
    if (Table.Contains(pair.Id) || seen.Contains(pair.Id)) {
      return false;
    }
    seen.FindOrInsert(pair.Id);
    pairs.push_back(pair);
  }
  // Every object is made before the table changes: a kind the factory refuses leaves the counter
  // and the entries as they were (the objects made so far stay with the factory's owner).
  const TSaveableCPPFactory factory = GetWorldDatabases().CreateSaveableCPP;
  evector<TSaveableCPP *> created;
  created.Reserve(static_cast<std::uint32_t>(count));
  for (const TSavedPair &pair : pairs) {
    TSaveableCPP *object = factory != nullptr ? factory(pair.Kind, pair.Id) : nullptr;
    if (object == nullptr) {
      return false;
    }
    object->SetObjectId(pair.Id);
    created.push_back(object);
  }
  Counter = counter;
  for (TSaveableCPP *object : created) {
    Table.FindOrInsert(object->GetObjectId()).Item->second = object;
  }
  for (TSaveableCPP *object : created) {
    object->LoadState(stream);
  }
  return true;
}

} // namespace Qelvane::IA
