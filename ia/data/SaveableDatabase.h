// A table of saveable objects by id. New objects get the next id; loaded objects keep their saved
// id, and the counter follows the highest one so that objects created after a load never collide
// with loaded ones. The table owns nothing.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "core/runtime/Vector.h"
#include "ia/data/AbstractSaveable.h"

#include <cstdint>

namespace Qelvane::IA {

class TSaveableDatabase {
public:
  // Ids are 31-bit: the counter wraps inside the positive range.
  static constexpr std::uint32_t kIdMask = 0x7FFFFFFFu;

  TSaveableDatabase() = default;
  TSaveableDatabase(const TSaveableDatabase &) = delete;
  TSaveableDatabase &operator=(const TSaveableDatabase &) = delete;
  virtual ~TSaveableDatabase() = default;

  // An object without id gets the next one; an object with an id is entered under it unless the
  // id is taken (then nothing changes). True when an entry was made.
  virtual bool Register(TAbstractSaveable *object);
  // The object of an id; null for 0 and for unknown ids.
  TAbstractSaveable *Find(std::int32_t id) const;
  // Removes the entry under the object's id when it holds this object; true when removed.
  bool Remove(TAbstractSaveable *object);
  // The highest id given or entered ("object_seed").
  std::uint32_t GetLastId() const { return LastId; }
  std::uint32_t GetCount() const { return Table.size(); }
  // The objects in table entry order (not id order).
  evector<TAbstractSaveable *> GetObjects() const;

protected:
  TFastHashMap<std::int32_t, TAbstractSaveable *> Table;
  std::uint32_t LastId = 0;
};

// 4 bytes: the object's id, 0 for none.
void WriteObjectReference(const TAbstractSaveable *object, TStream &stream);
// Reads 4 bytes; 0 (or a short stream) gives null, another id is resolved in the database.
TAbstractSaveable *ReadObjectReference(const TSaveableDatabase *database, TStream &stream);

} // namespace Qelvane::IA
