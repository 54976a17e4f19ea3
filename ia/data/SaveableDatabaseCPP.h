// The strategic AI's C++ objects: numbered by a counter of their own and saved as one block (the
// counter, the ids and kinds, then every object's state), so that the load can create every object
// before any of them reads references to the others.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TSaveableCPP {
public:
  // Registers in the world's table with the counter's value.
  TSaveableCPP();
  // Keeps a known id; the table's load enters the object itself.
  explicit TSaveableCPP(std::int32_t objectId) : ObjectId(objectId) {}
  TSaveableCPP(const TSaveableCPP &) = delete;
  TSaveableCPP &operator=(const TSaveableCPP &) = delete;
  // Leaves the world's table.
  virtual ~TSaveableCPP();
  // The class code under which the strategic AI's factory re-creates the object.
  virtual std::int32_t GetKind() const = 0;
  virtual void FillState(TStream &) {}
  virtual void LoadState(TStream &) {}
  virtual void OnSaveableHook() {}

  std::int32_t GetObjectId() const { return ObjectId; }
  void SetObjectId(std::int32_t objectId) { ObjectId = objectId; }

private:
  std::int32_t ObjectId = 0;
};

class TSaveableDatabaseCPP {
public:
  TSaveableDatabaseCPP() = default;
  TSaveableDatabaseCPP(const TSaveableDatabaseCPP &) = delete;
  TSaveableDatabaseCPP &operator=(const TSaveableDatabaseCPP &) = delete;

  // Gives the object the counter's value and enters it.
  void Register(TSaveableCPP *object);
  // Erases the entry under the object's id when it holds this object.
  void Remove(TSaveableCPP *object);
  // The object of an id, or null.
  TSaveableCPP *Find(std::int32_t id) const;
  std::int32_t GetCounter() const { return Counter; }
  std::uint32_t GetCount() const { return Table.size(); }

  // Counter, count, (id, kind) pairs in entry order, then each object's state.
  void FillState(TStream &stream);
  // Reads the block of FillState into this table, creating every object through the world's
  // factory before any object reads its state. False, the counter and the entries as they were,
  // when the block is damaged, names an id twice or one the table holds, or an object cannot be
  // created (the objects made so far are left to their owner, the strategic AI, never entered).
  bool LoadState(TStream &stream);

private:
  TFastHashMap<std::int32_t, TSaveableCPP *> Table;
  std::int32_t Counter = 1;
};

} // namespace Qelvane::IA
