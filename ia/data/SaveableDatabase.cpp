#include "ia/data/SaveableDatabase.h"

#include "core/files/Stream.h"

namespace Qelvane::IA {

bool TSaveableDatabase::Register(TAbstractSaveable *object) {
  if (object == nullptr) {
    return false;
  }
  if (object->GetObjectId() == 0) {
    const std::uint32_t id = (LastId + 1) & kIdMask;
    LastId = id;
    object->SetObjectId(static_cast<std::int32_t>(id));
    Table.FindOrInsert(static_cast<std::int32_t>(id)).Item->second = object;
    return true;
  }
  auto inserted = Table.FindOrInsert(object->GetObjectId());
  if (!inserted.Inserted) {
    return false;
  }
  inserted.Item->second = object;
  // A negative id (a damaged save) is entered but never moves the counter.
  const std::int32_t id = object->GetObjectId();
  if (id > 0 && static_cast<std::uint32_t>(id) > LastId) {
    LastId = static_cast<std::uint32_t>(id);
  }
  return true;
}

TAbstractSaveable *TSaveableDatabase::Find(std::int32_t id) const {
  if (id == 0) {
    return nullptr;
  }
  const auto *entry = Table.Find(id);
  return entry != nullptr ? entry->second : nullptr;
}

bool TSaveableDatabase::Remove(TAbstractSaveable *object) {
  if (object == nullptr) {
    return false;
  }
  const auto *entry = Table.Find(object->GetObjectId());
  if (entry == nullptr || entry->second != object) {
    return false;
  }
  return Table.Erase(object->GetObjectId());
}

evector<TAbstractSaveable *> TSaveableDatabase::GetObjects() const {
  evector<TAbstractSaveable *> objects;
  for (const auto &entry : Table) {
    objects.push_back(entry.second);
  }
  return objects;
}

void WriteObjectReference(const TAbstractSaveable *object, TStream &stream) {
  const std::int32_t id = object != nullptr ? object->GetObjectId() : 0;
  stream.Write(&id, sizeof(id));
}

TAbstractSaveable *ReadObjectReference(const TSaveableDatabase *database, TStream &stream) {
  std::int32_t id = 0;
  int status = 0;
  if (stream.ReadWithStatus(&id, sizeof(id), status) != sizeof(id) || database == nullptr) {
    return nullptr;
  }
  return database->Find(id);
}

} // namespace Qelvane::IA
