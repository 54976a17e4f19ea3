#include "core3d/world/tests/FloorTestSupport.h"

#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/TestProgramPaths.h"
#include "reflection/ndf/NDFTransaction.h"
#include "reflection/rtti/ClassImplementation.h"

#include <memory>

namespace Qelvane::Core3dTest {

QEL_IMPLEMENT_CLASS(TQuadraticTestFloor, 0, nullptr)

evector<refptr<RTTI::TBaseClass>> LoadTestTransaction(const char *baseName) {
  std::unique_ptr<TVirtualFileSystem> files;
  if (TVirtualFileSystem::GetInstance() == nullptr) {
    files = std::make_unique<TVirtualFileSystem>();
    files->Mount(
        TMountAliasToken("Plovar"),
        new TFileSystemComponentRealDisk(
            TQelString<char>(Qelvane::TestSupport::PathFromTestProgram(QEL_NDF_OUTPUT_DIR)),
            false));
  }
  refptr<TNDFTransaction> transaction = NewObject<TNDFTransaction>();
  transaction->BaseName = TFileName::FromPath(baseName);
  evector<refptr<RTTI::TBaseClass>> objects;
  EXPECT_TRUE(transaction->Load()) << baseName;
  if (transaction->IsLoaded()) {
    for (std::uint32_t i = 0; i < transaction->GetObjectCount(); ++i) {
      objects.push_back(transaction->GetObject(i));
    }
  }
  return objects;
}

refptr<TWorldFloorFlat> LoadFlatFloor() {
  const evector<refptr<RTTI::TBaseClass>> loaded = LoadTestTransaction("WorldFloorFlat");
  if (loaded.size() != 1 || !TWorldFloorFlat::StaticMetaClass()->IsKindOf(loaded[0].Get())) {
    ADD_FAILURE() << "the flat floor did not load";
    return refptr<TWorldFloorFlat>();
  }
  return refptr<TWorldFloorFlat>(static_cast<TWorldFloorFlat *>(loaded[0].Get()));
}

} // namespace Qelvane::Core3dTest
