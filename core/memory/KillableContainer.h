// The holders of killable objects (killable pointers and lists) implement this interface: a
// killable tells each of its holders when it is killed, first so that the holder drops it
// (OnKillableDestroyed), then so that it may react (NotifyKilled).
#pragma once

namespace Qelvane {

class TKillable;

class IKillableContainer {
public:
  IKillableContainer() = default;
  IKillableContainer(const IKillableContainer &) = default;
  IKillableContainer &operator=(const IKillableContainer &) = default;
  // Withdraws the holder from the notifications still due to it on this thread.
  virtual ~IKillableContainer();

  // The killable this holder held was killed (after every holder has dropped it).
  virtual void NotifyKilled(TKillable *killable) = 0;
  // The killable is being killed: drop it.
  virtual void OnKillableDestroyed(TKillable *killable) = 0;
};

} // namespace Qelvane
