// Networkable simulation objects (units and the like) and the database that names them for player
// commands, saves and replays. The database watches each object's killable part: the entry goes
// when the object is destroyed (its holders are told to drop it), not when it is merely marked
// killed, so a command naming a killed unit still finds it until then.
#pragma once

#include "core/memory/Killable.h"
#include "core/memory/KillableContainer.h"
#include "ia/data/SaveableDatabase.h"

namespace Qelvane::IA {

class TNetworkableDatabase : public IKillableContainer, public TSaveableDatabase {
public:
  // Stops watching the objects still entered.
  ~TNetworkableDatabase() override;

  // Enters the object (see TSaveableDatabase::Register) and watches it when it was entered; an
  // object refused for a taken id is not watched, so its death cannot erase the first object.
  bool Register(TAbstractSaveable *object) override;
  // Nothing: a killed object stays findable until it is destroyed.
  void NotifyKilled(TKillable *killable) override;
  // Erases the dying object's entry, only when the entry holds that object.
  void OnKillableDestroyed(TKillable *killable) override;
  // Removes the entry and stops watching the object.
  bool Unregister(TAbstractSaveable *object);
};

class TNetworkable : public TAbstractSaveable, public TKillable {
public:
  // Registers in the world's networkable database at once when asked.
  explicit TNetworkable(bool registerNow);
  // The load path: registers under the known id.
  TNetworkable(std::int32_t objectId, bool registerNow = true);
  // Leaves the database when still entered (an object deleted without being killed).
  ~TNetworkable() override;
};

} // namespace Qelvane::IA
