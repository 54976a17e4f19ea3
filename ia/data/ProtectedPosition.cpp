#include "ia/data/ProtectedPosition.h"

#include "core/files/Stream.h"

#include <cstring>

namespace Qelvane::IA {

void TProtectedPosition::FillState(TStream &stream) const {
  std::uint8_t bytes[kSavedBytes];
  std::memcpy(bytes, &Tag, 4);
  std::memcpy(bytes + 4, &X, 4);
  std::memcpy(bytes + 8, &Y, 4);
  std::memcpy(bytes + 12, &Z, 4);
  stream.Write(bytes, kSavedBytes);
}

bool TProtectedPosition::LoadState(TStream &stream) {
  std::uint8_t bytes[kSavedBytes] = {};
  int status = StreamReadComplete;
  if (stream.ReadWithStatus(bytes, kSavedBytes, status) != kSavedBytes ||
      status != StreamReadComplete) {
    return false;
  }
  std::memcpy(&Tag, bytes, 4);
  std::memcpy(&X, bytes + 4, 4);
  std::memcpy(&Y, bytes + 8, 4);
  std::memcpy(&Z, bytes + 12, 4);
  return true;
}

void TProtectedPosition::Init(float x, float y, float z, std::int32_t tag) {
  X = x;
  Y = y;
  Z = z;
  Tag = tag;
}

void TProtectedPosition::AddGroup(IProtectingGroup *group) {
  Groups.push_back(group);
}

void TProtectedPosition::RemoveGroup(IProtectingGroup *group) {
  for (std::uint32_t i = 0; i < Groups.size(); ++i) {
    if (Groups[i] == group) {
      Groups[i] = Groups[Groups.size() - 1];
      Groups.pop_back();
      return;
    }
  }
}

bool TProtectedPosition::ReleaseFromGroups() {
  // Each group may destroy the position: the walk uses a copy and never touches a member after
  // handing the position to the last group.
  const evector<IProtectingGroup *> groups = Groups;
  if (groups.empty()) {
    return false;
  }
  PendingReleases = groups.size();
  for (IProtectingGroup *group : groups) {
    group->RemovePosition(*this);
  }
  return true;
}

void TProtectedPosition::DestroyByGroup(IProtectingGroup *group) {
  RemoveGroup(group);
  if (PendingReleases != 0) {
    if (--PendingReleases == 0) {
      delete this;
    }
    return;
  }
  if (Groups.empty()) {
    delete this;
  }
}

} // namespace Qelvane::IA
