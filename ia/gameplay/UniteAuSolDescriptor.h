// The kind of a unit that moves on the ground: a unit kind that also knows its speed in combat,
// its idle behaviour, the paratroopers and transports tied to it and, for units that change into
// a transport form to move (artillery crews), that form. Units of such a kind get a morph manager
// from it when they are made.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/WeakPtr.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/gameplay/UnitIdleManagerDescriptor.h"

namespace Qelvane::IA {

class TUniteAuSolDescriptor;

// Makes the morph manager of one unit of a kind with a transport form; installed by the morph
// manager's code, so kinds answer none while it is not.
using TMorphManagerFactory = TMorphManager *(*)(const TUniteAuSolDescriptor &kind);

class TUniteAuSolDescriptor : public TUniteDescriptor {
  QEL_DECLARE_CLASS(TUniteAuSolDescriptor, TUniteDescriptor)
  // "UnitIdleManager", "VitesseCombat", "Parachutiste", "TransportPourPara",
  // "TransportPourMorphe", "ReculeSeulementSiUberstress".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // "VitesseCombat".
  float GetCombatSpeed() const override { return VitesseCombat; }
  // "TransportPourPara".
  TUniteDescriptor *GetParaTransport() const override { return TransportPourPara.Get(); }
  // A new manager from the installed factory when "TransportPourMorphe" is set; none otherwise
  // or while no factory is installed.
  TMorphManager *CreateMorphManager() const override;
  // "UnitIdleManager".
  TUnitIdleManagerDescriptor *GetUnitIdleManager() const override {
    return UnitIdleManager.Get();
  }

  // Installs the morph managers' factory (null: none) and returns the previous one.
  static TMorphManagerFactory SetMorphManagerFactory(TMorphManagerFactory factory);

  refptr<TUnitIdleManagerDescriptor> UnitIdleManager;
  float VitesseCombat = 0.0f;
  weakptr<TUniteDescriptor> Parachutiste;
  weakptr<TUniteDescriptor> TransportPourPara;
  weakptr<TUniteDescriptor> TransportPourMorphe;
  bool ReculeSeulementSiUberstress = false;
};

} // namespace Qelvane::IA
