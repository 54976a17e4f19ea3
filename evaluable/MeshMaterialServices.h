// What the constant texture of the expression language asks the 3D core about mesh materials:
// the texture entries of a material's description, the unique material made for a description
// and its finishing step, and the compound texture groups textures are packed into. The 3D core
// implements the interface and installs it at start-up; until it does, constant textures keep
// "no group" and report it once.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/FileName.h"

#include <cstdint>
#include <vector>

namespace Qelvane::RTTI {
class TBaseClass;
}

namespace Qelvane::Evaluable {

class IMeshMaterialServices {
public:
  // One texture of a material description: its file name (with mount alias) and its flag (set:
  // the entry takes no part in texture grouping).
  struct TTextureEntry {
    TFileName File;
    bool Flag = false;
  };
  // A compound texture group.
  struct TTextureGroup {
    bool Grouped = false;
    std::uint32_t Index = 0;
  };

  virtual ~IMeshMaterialServices() = default;
  // Post-loads the material and answers its description's texture entries, in order.
  virtual std::vector<TTextureEntry> PostLoadAndListTextures(RTTI::TBaseClass &material) = 0;
  // The unique mesh material made for the material's description.
  virtual refptr<RTTI::TBaseClass> CreateFromDescription(RTTI::TBaseClass &material) = 0;
  // Runs the made material's finishing operation.
  virtual void FinishMaterial(RTTI::TBaseClass &made) = 0;
  // The compound texture group of the texture; false when it has none.
  virtual bool FindTextureGroup(const TFileName &texture, TTextureGroup &group) = 0;
  // The texture's file name with its mount alias resolved.
  virtual TFileName ResolveMountAlias(const TFileName &texture) = 0;
};

// Installs the services (null uninstalls) and answers the ones replaced.
IMeshMaterialServices *SetMeshMaterialServices(IMeshMaterialServices *services);
IMeshMaterialServices *GetMeshMaterialServices();

} // namespace Qelvane::Evaluable
