#include "ia/gameplay/FeedbackTextStyle.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TFeedbackTextStyle, 0, &TFeedbackTextStyle::RegisterProperties)

void TFeedbackTextStyle::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TFeedbackTextStyle;
  RegisterFieldProperty(metaClass, "GfxList", &Self::GfxList);
  RegisterFieldProperty(metaClass, "Color", &Self::Color);
  RegisterFieldProperty(metaClass, "Time", &Self::Time);
  RegisterFieldProperty(metaClass, "MovementSpeed", &Self::MovementSpeed);
  RegisterFieldProperty(metaClass, "FadingTime", &Self::FadingTime);
}

void TFeedbackTextStyle::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  for (const refptr<TGfxDescriptor> &graphic : GfxList) {
    if (graphic != nullptr) {
      graphic->CallQelLoaded(context);
    }
  }
}

} // namespace Qelvane::IA
