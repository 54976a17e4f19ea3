#include "ia/gameplay/UniteAuSolDescriptor.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TUniteAuSolDescriptor, 0, &TUniteAuSolDescriptor::RegisterProperties)

namespace {

// Installed once by the morph manager's code at start-up, read on the simulation thread.
TMorphManagerFactory &UniteAuSolMorphFactory() {
  static TMorphManagerFactory factory = nullptr;
  return factory;
}

} // namespace

void TUniteAuSolDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TUniteAuSolDescriptor;
  RegisterFieldProperty(metaClass, "UnitIdleManager", &Self::UnitIdleManager);
  RegisterFieldProperty(metaClass, "VitesseCombat", &Self::VitesseCombat);
  RegisterFieldProperty(metaClass, "Parachutiste", &Self::Parachutiste);
  RegisterFieldProperty(metaClass, "TransportPourPara", &Self::TransportPourPara);
  RegisterFieldProperty(metaClass, "TransportPourMorphe", &Self::TransportPourMorphe);
  RegisterFieldProperty(metaClass, "ReculeSeulementSiUberstress",
                        &Self::ReculeSeulementSiUberstress);
}

TMorphManager *TUniteAuSolDescriptor::CreateMorphManager() const {
  const TMorphManagerFactory factory = UniteAuSolMorphFactory();
  if (TransportPourMorphe.Get() == nullptr || factory == nullptr) {
    return nullptr;
  }
  return factory(*this);
}

TMorphManagerFactory TUniteAuSolDescriptor::SetMorphManagerFactory(TMorphManagerFactory factory) {
  TMorphManagerFactory previous = UniteAuSolMorphFactory();
  UniteAuSolMorphFactory() = factory;
  return previous;
}

} // namespace Qelvane::IA
