// The data side's constant texture "TConstantTexture": names a mesh material and evaluates to the
// index of the compound texture group that holds its texture, worked out once when the data is
// loaded, so shaders of effects can pick their texture page with a constant.
#pragma once

#include "core/memory/RefPtr.h"
#include "evaluable/Evaluable.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TConstantTexture final : public TEvaluable {
  QEL_DECLARE_CLASS(TConstantTexture, TEvaluable)
  // "MeshMaterial".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The group index of no group (all bits set).
  static constexpr std::uint32_t NoTextureGroup = 0xFFFFFFFFu;

  // Runs the base's handler, then works out the group index: of the material's texture entries
  // whose flag is clear, the last one found in a group decides (its index when the group is
  // grouped, none otherwise); a texture is looked up by its name, then by its name with the mount
  // alias resolved. The made material is finished once and released.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // The shared unsigned constant of the group index.
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override;

  std::uint32_t GetTextureGroupIndex() const { return TextureGroupIndex; }

  // The mesh material (a 3D core material object); null: no group.
  refptr<RTTI::TBaseClass> MeshMaterial;

private:
  std::uint32_t TextureGroupIndex = NoTextureGroup;
};

} // namespace Qelvane::Evaluable
