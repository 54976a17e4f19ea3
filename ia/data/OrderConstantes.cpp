#include "ia/data/OrderConstantes.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TOrderConstantes, 0, &TOrderConstantes::RegisterProperties)

void TOrderConstantes::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TOrderConstantes;
  RegisterFieldProperty(metaClass, "FXBinderFeedbackReco", &Self::FXBinderFeedbackReco);
  RegisterFieldProperty(metaClass, "FXFeedbackMove", &Self::FXFeedbackMove);
  RegisterFieldProperty(metaClass, "FXFeedbackFlyingUnit", &Self::FXFeedbackFlyingUnit);
  RegisterFieldProperty(metaClass, "FXBinderFeedbackAttack", &Self::FXBinderFeedbackAttack);
  RegisterFieldProperty(metaClass, "FXFeedbackCapture", &Self::FXFeedbackCapture);
}

} // namespace Qelvane::IA
