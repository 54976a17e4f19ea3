// How a floating feedback text over the battlefield looks and moves: the graphics it is drawn
// with, its colour, how long it shows, how fast it rises and how long it fades.
#pragma once

#include "core/math/Color.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "ia/gameplay/GfxDescriptors.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane::IA {

class TFeedbackTextStyle : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TFeedbackTextStyle, RTTI::TBaseClass)
  // "GfxList", "Color", "Time", "MovementSpeed", "FadingTime".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Loads every descriptor of "GfxList" (once each).
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  evector<refptr<TGfxDescriptor>> GfxList;
  ColorRGBA Color{0, 0, 0, 0};
  float Time = 0.0f;
  float MovementSpeed = 0.0f;
  float FadingTime = 0.0f;
};

} // namespace Qelvane::IA
