#include "ia/data/Networkable.h"

#include "ia/data/WorldDatabases.h"

namespace Qelvane::IA {

TNetworkableDatabase::~TNetworkableDatabase() {
  for (const auto &entry : Table) {
    if (auto *killable = dynamic_cast<TKillable *>(entry.second)) {
      killable->RemoveContainer(this);
    }
  }
}

bool TNetworkableDatabase::Register(TAbstractSaveable *object) {
  if (!TSaveableDatabase::Register(object)) {
    return false;
  }
  if (auto *killable = dynamic_cast<TKillable *>(object)) {
    killable->AddContainer(this);
  }
  return true;
}

void TNetworkableDatabase::NotifyKilled(TKillable *) {}

void TNetworkableDatabase::OnKillableDestroyed(TKillable *killable) {
  if (auto *object = dynamic_cast<TAbstractSaveable *>(killable)) {
    TSaveableDatabase::Remove(object);
  }
}

bool TNetworkableDatabase::Unregister(TAbstractSaveable *object) {
  if (!TSaveableDatabase::Remove(object)) {
    return false;
  }
  if (auto *killable = dynamic_cast<TKillable *>(object)) {
    killable->RemoveContainer(this);
  }
  return true;
}

TNetworkable::TNetworkable(bool registerNow) {
  if (registerNow) {
    if (TNetworkableDatabase *database = GetWorldDatabases().Networkable) {
      database->Register(this);
    }
  }
}

TNetworkable::TNetworkable(std::int32_t objectId, bool registerNow) : TAbstractSaveable(objectId) {
  if (registerNow) {
    if (TNetworkableDatabase *database = GetWorldDatabases().Networkable) {
      database->Register(this);
    }
  }
}

TNetworkable::~TNetworkable() {
  if (TNetworkableDatabase *database = GetWorldDatabases().Networkable) {
    database->Unregister(this);
  }
}

} // namespace Qelvane::IA
