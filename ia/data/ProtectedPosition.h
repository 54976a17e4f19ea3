// A position that buildings of the computer player protect (a production spot, a slab, a
// protected building): a tag, a point, and the building groups that hold it. The groups are not
// owned and not saved; a group rebuilds its links after a load. When the position is given up it
// is handed to each of its groups, and it lives until the last of them has dropped it.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TProtectedPosition;

// The side of a building group that holds protected positions. Asked to remove a position, the
// group drops it from its own list and then calls DestroyByGroup on it.
class IProtectingGroup {
public:
  virtual ~IProtectingGroup() = default;
  virtual void RemovePosition(TProtectedPosition &position) = 0;
};

class TProtectedPosition {
public:
  // Bytes of the saved form: tag, then x, y, z.
  static constexpr std::uint32_t kSavedBytes = 16;

  TProtectedPosition() = default;
  TProtectedPosition(const TProtectedPosition &) = delete;
  TProtectedPosition &operator=(const TProtectedPosition &) = delete;
  virtual ~TProtectedPosition() = default;

  // Writes tag and position (16 bytes); the groups are not saved.
  virtual void FillState(TStream &stream) const;
  // Reads tag and position; a stream with fewer than 16 bytes left changes nothing and answers
  // false.
  virtual bool LoadState(TStream &stream);
  // Restores links after a load; nothing in the base.
  virtual void Relink() {}

  // Sets the point and the tag.
  void Init(float x, float y, float z, std::int32_t tag);
  // Appends a protecting group (kept in the order added).
  void AddGroup(IProtectingGroup *group);
  // Removes a group the list holds; the last entry takes its place. A group not held changes
  // nothing.
  void RemoveGroup(IProtectingGroup *group);
  // Gives the position up: hands it to each group of a copy of the list, in order. Answers true
  // when the groups destroyed it (the object is gone on return), false when no group held it.
  bool ReleaseFromGroups();
  // Called by a group that drops the position: forgets the group and destroys the position when
  // no other group still holds it (during a release, when the last group of the copy has dropped
  // it).
  void DestroyByGroup(IProtectingGroup *group);

  std::int32_t GetTag() const { return Tag; }
  float GetX() const { return X; }
  float GetY() const { return Y; }
  float GetZ() const { return Z; }
  const evector<IProtectingGroup *> &GetGroups() const { return Groups; }

private:
  std::int32_t Tag = 0;
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;
  evector<IProtectingGroup *> Groups;
  // Groups of the release in progress that have not dropped the position yet; 0 outside one.
  std::uint32_t PendingReleases = 0;
};

} // namespace Qelvane::IA
