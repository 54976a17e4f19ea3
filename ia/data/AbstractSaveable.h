// The base of every simulation object named across a save, a replay or the network: a 32-bit
// object id, entered in one of the world's databases. Saves, commands and script pickles hold the
// id, never a pointer, and readers turn it back into the object through the database.
#pragma once

#include <cstdint>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TAbstractSaveable {
public:
  TAbstractSaveable() = default;
  explicit TAbstractSaveable(std::int32_t objectId) : ObjectId(objectId) {}
  TAbstractSaveable(const TAbstractSaveable &) = delete;
  TAbstractSaveable &operator=(const TAbstractSaveable &) = delete;
  virtual ~TAbstractSaveable() = default;

  // A name for diagnostics.
  virtual const char *GetDebugName() const { return "TAbstractSaveable"; }
  // Raw fields to and from a stream; nothing in the base.
  virtual void FillState(TStream &) {}
  virtual void LoadState(TStream &) {}
  // Hooks run once every object of a load exists; empty in the base.
  virtual void qelloaded() {}
  virtual void after_qelloaded() {}

  // 0 until a database assigns one.
  std::int32_t GetObjectId() const { return ObjectId; }
  void SetObjectId(std::int32_t objectId) { ObjectId = objectId; }

private:
  std::int32_t ObjectId = 0;
};

} // namespace Qelvane::IA
