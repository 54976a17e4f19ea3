// The container of one 3D world's mobiles: it holds the link to the world's root mobile, under
// which every positioned scene object of the world hangs. Worlds with visibility, worlds with
// actions and the battle's 3D world derive from it, so data can name any of them where a world
// is expected. The mobile tree itself is made by its owner; the world only keeps the root.
#pragma once

#include "reflection/rtti/BaseClass.h"

namespace Qelvane {

class TMobile;

class TMobileWorld : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TMobileWorld, RTTI::TBaseClass)

  TMobileWorld() = default;
  TMobileWorld(const TMobileWorld &) = delete;
  TMobileWorld &operator=(const TMobileWorld &) = delete;
  ~TMobileWorld() override;

  // The root of the world's mobile tree; null until its owner makes one.
  TMobile *GetRootMobile() const { return RootMobile; }

protected:
  TMobile *RootMobile = nullptr;
};

} // namespace Qelvane
