// The kind of an infantry unit: a ground unit kind that also names how its soldiers look (the
// rifleman's and the anti-tank soldier's models) and the icon of its corpse.
#pragma once

#include "core/memory/RefPtr.h"
#include "ia/gameplay/GfxDescriptors.h"
#include "ia/gameplay/UniteAuSolDescriptor.h"

namespace Qelvane::IA {

class TInfanterieDescriptor : public TUniteAuSolDescriptor {
  QEL_DECLARE_CLASS(TInfanterieDescriptor, TUniteAuSolDescriptor)
  // "GfxDescriptorIconeCadavre", "GfxDescriptorFusilier", "GfxDescriptorBazooka".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The unit kind's hook, then the three graphic descriptors are loaded (once) and bound to this
  // kind.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  refptr<TGfxDescriptor> GfxDescriptorIconeCadavre;
  refptr<TGfxDescriptorModele> GfxDescriptorFusilier;
  refptr<TGfxDescriptorModele> GfxDescriptorBazooka;
};

} // namespace Qelvane::IA
