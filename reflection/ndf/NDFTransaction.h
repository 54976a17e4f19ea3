// An NDF build transaction: a named unit of data generation with its source file lists, whose
// generated binary the engine loads at run time and whose top-level objects it hands out (start-
// up and loading steps find lighting, patterns, textures and effects this way). A "GenerateOnly"
// transaction is generated but never loaded.
#pragma once

#include "core/memory/RefPtr.h"
#include "reflection/ndf/NDFAbstractTransactionFileList.h"
#include "reflection/ndf/NDFTransactionConfig.h"

#include <cstdint>
#include <memory>

namespace Qelvane {

class TNDFTransaction : public TNDFTransactionConfig {
  QEL_DECLARE_CLASS(TNDFTransaction, TNDFTransactionConfig)
  // "NdfTransactionFileListList" (alias "FileList") and the dropped
  // "FillResourceListOutputFileName".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  using TObjects = evector<refptr<RTTI::TBaseClass>>;

  TNDFTransaction();
  ~TNDFTransaction() override;

  // Load unless "GenerateOnly".
  void LoadIfNeeded();
  // Replaces the loaded objects by the top-level objects of the generated binary of the engine's
  // platform (a failed load leaves an empty list); answers whether it loaded.
  bool Load();
  // Releases the objects; the transaction is no longer loaded.
  void Unload();
  bool IsLoaded() const { return Objects != nullptr; }

  // The number of loaded top-level objects; 0 when not loaded.
  std::uint32_t GetObjectCount() const;
  // A new reference to the index-th loaded object; out of range or not loaded, the
  // "Object number %1 not found in a NDFBin" box and null.
  refptr<RTTI::TBaseClass> GetObject(std::uint32_t index) const;
  // The same under the names other subsystems use.
  std::uint32_t GetTopObjectCount() const { return GetObjectCount(); }
  refptr<RTTI::TBaseClass> GetTopObject(std::uint32_t index) const { return GetObject(index); }

  // True when one of the file lists is a directory list of that directory.
  bool ContainsDirectory(const TFileName &directory) const;

  evector<refptr<TNDFAbstractTransactionFileList>> NdfTransactionFileListList;

private:
  std::unique_ptr<TObjects> Objects;
};

} // namespace Qelvane
