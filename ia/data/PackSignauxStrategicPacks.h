// The signal packs of the strategic AI's objects and of production: productions, missions and
// their manager, objectives, groups of buildings, the AI's production manager, strategic
// positions and production-ghost conditions. Missions and strategic positions have
// auto-disconnecting listeners; the others simple ones. What each numbered signal means is fixed
// by the code that emits and handles it.
#pragma once

#include "ia/data/PackSignauxEmitterPack.h"

namespace Qelvane::IA {

class TProduction;
class TMission;
class TMissionManager;
class TObjectif;
class TGroupeBatiments;
class TManagerProductionIA;
class TStrategicPosition;
class TCondition;

enum class EPackSignaux_Production : std::uint32_t { Signal0, Signal1, Signal2 };
class TPackSignaux_Production_Listener : public IPackSignaux_Base_Listener_Simple {
public:
  virtual void On_Signal_Production_0(TProduction *) {}
  virtual void On_Signal_Production_1(TProduction *) {}
  virtual void On_Signal_Production_2(TProduction *) {}
};
using TPackSignaux_Production_Manager = TPackSignaux_EmitterManager<
    EPackSignaux_Production, TPackSignaux_Production_Listener, 0, TProduction,
    &TPackSignaux_Production_Listener::On_Signal_Production_0,
    &TPackSignaux_Production_Listener::On_Signal_Production_1,
    &TPackSignaux_Production_Listener::On_Signal_Production_2>;

enum class EPackSignaux_Mission : std::uint32_t { Terminated, Signal1, Signal2, Signal3 };
class TPackSignaux_Mission_Listener : public IPackSignaux_Base_Listener_With_Auto_Disconnect {
public:
  virtual void On_Signal_Mission_Terminated(TMission *) {}
  virtual void On_Signal_Mission_1(TMission *) {}
  virtual void On_Signal_Mission_2(TMission *) {}
  virtual void On_Signal_Mission_3(TMission *) {}
};
using TPackSignaux_Mission_Manager = TPackSignaux_EmitterManager<
    EPackSignaux_Mission, TPackSignaux_Mission_Listener, 1, TMission,
    &TPackSignaux_Mission_Listener::On_Signal_Mission_Terminated,
    &TPackSignaux_Mission_Listener::On_Signal_Mission_1,
    &TPackSignaux_Mission_Listener::On_Signal_Mission_2,
    &TPackSignaux_Mission_Listener::On_Signal_Mission_3>;

enum class EPackSignaux_MissionManager : std::uint32_t { Signal0, Signal1 };
class TPackSignaux_MissionManager_Listener : public IPackSignaux_Base_Listener_Simple {
public:
  virtual void On_Signal_MissionManager_0(TMissionManager *) {}
  virtual void On_Signal_MissionManager_1(TMissionManager *) {}
};
using TPackSignaux_MissionManager_Manager = TPackSignaux_EmitterManager<
    EPackSignaux_MissionManager, TPackSignaux_MissionManager_Listener, 0, TMissionManager,
    &TPackSignaux_MissionManager_Listener::On_Signal_MissionManager_0,
    &TPackSignaux_MissionManager_Listener::On_Signal_MissionManager_1>;

enum class EPackSignaux_Objectif : std::uint32_t { Terminated };
class TPackSignaux_Objectif_Listener : public IPackSignaux_Base_Listener_Simple {
public:
  virtual void On_Objectif_Terminated(TObjectif *) {}
};
using TPackSignaux_Objectif_Manager =
    TPackSignaux_EmitterManager<EPackSignaux_Objectif, TPackSignaux_Objectif_Listener, 0,
                                TObjectif, &TPackSignaux_Objectif_Listener::On_Objectif_Terminated>;

enum class EPackSignaux_GroupeBatiments : std::uint32_t { Signal0, Signal1, Signal2, Signal3 };
class TPackSignaux_GroupeBatiments_Listener : public IPackSignaux_Base_Listener_Simple {
public:
  virtual void On_Signal_GroupeBatiments_0(TGroupeBatiments *) {}
  virtual void On_Signal_GroupeBatiments_1(TGroupeBatiments *) {}
  virtual void On_Signal_GroupeBatiments_2(TGroupeBatiments *) {}
  virtual void On_Signal_GroupeBatiments_3(TGroupeBatiments *) {}
};
using TPackSignaux_GroupeBatiments_Manager = TPackSignaux_EmitterManager<
    EPackSignaux_GroupeBatiments, TPackSignaux_GroupeBatiments_Listener, 0, TGroupeBatiments,
    &TPackSignaux_GroupeBatiments_Listener::On_Signal_GroupeBatiments_0,
    &TPackSignaux_GroupeBatiments_Listener::On_Signal_GroupeBatiments_1,
    &TPackSignaux_GroupeBatiments_Listener::On_Signal_GroupeBatiments_2,
    &TPackSignaux_GroupeBatiments_Listener::On_Signal_GroupeBatiments_3>;

enum class EPackSignaux_ManagerProductionIA : std::uint32_t { Signal0, Signal1 };
class TPackSignaux_ManagerProductionIA_Listener : public IPackSignaux_Base_Listener_Simple {
public:
  virtual void On_Signal_ManagerProductionIA_0(TManagerProductionIA *) {}
  virtual void On_Signal_ManagerProductionIA_1(TManagerProductionIA *) {}
};
using TPackSignaux_ManagerProductionIA_Manager = TPackSignaux_EmitterManager<
    EPackSignaux_ManagerProductionIA, TPackSignaux_ManagerProductionIA_Listener, 0,
    TManagerProductionIA,
    &TPackSignaux_ManagerProductionIA_Listener::On_Signal_ManagerProductionIA_0,
    &TPackSignaux_ManagerProductionIA_Listener::On_Signal_ManagerProductionIA_1>;

enum class EPackSignaux_StrategicPosition : std::uint32_t { Signal0, Signal1, Signal2 };
class TPackSignaux_StrategicPosition_Listener
    : public IPackSignaux_Base_Listener_With_Auto_Disconnect {
public:
  virtual void On_Signal_StrategicPosition_0(TStrategicPosition *) {}
  virtual void On_Signal_StrategicPosition_1(TStrategicPosition *) {}
  virtual void On_Signal_StrategicPosition_2(TStrategicPosition *) {}
};
using TPackSignaux_StrategicPosition_Manager = TPackSignaux_EmitterManager<
    EPackSignaux_StrategicPosition, TPackSignaux_StrategicPosition_Listener, 1,
    TStrategicPosition,
    &TPackSignaux_StrategicPosition_Listener::On_Signal_StrategicPosition_0,
    &TPackSignaux_StrategicPosition_Listener::On_Signal_StrategicPosition_1,
    &TPackSignaux_StrategicPosition_Listener::On_Signal_StrategicPosition_2>;

enum class EPackSignaux_Condition : std::uint32_t { GhostActivated, GhostDeactivated };
class TPackSignaux_Condition_Listener : public IPackSignaux_Base_Listener_Simple {
public:
  virtual void On_Signal_Production_Ghost_Activated(TCondition *) {}
  virtual void On_Signal_Production_Ghost_Deactivated(TCondition *) {}
};
using TPackSignaux_Condition_Manager = TPackSignaux_EmitterManager<
    EPackSignaux_Condition, TPackSignaux_Condition_Listener, 0, TCondition,
    &TPackSignaux_Condition_Listener::On_Signal_Production_Ghost_Activated,
    &TPackSignaux_Condition_Listener::On_Signal_Production_Ghost_Deactivated>;

} // namespace Qelvane::IA
