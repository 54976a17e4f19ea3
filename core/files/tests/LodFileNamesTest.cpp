// The compiled level-of-detail name is looked up through the mounted file system.
#include "core/runtime/LodFileNames.h"
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/tests/FilesTestSupport.h"

namespace Qelvane::FilesTest {
namespace {

class LodFileNamesTest : public FileSystemTest {};

TEST_F(LodFileNamesTest, CompiledFileIsFoundThroughTheFileSystem) {
  Vfs().Mount(TMountAliasToken("Data"),
              new TFileSystemComponentRealDisk(temporary_.Path().c_str(), false));
  const TLodFileNames names(TFileName("Data:Meshes/Tank.ase"));
  EXPECT_FALSE(names.CompiledLodFileExists());
  ASSERT_TRUE(temporary_.WriteFile("meshes/TANKLOD0.ase2ndfbin", "compiled"));
  EXPECT_TRUE(names.CompiledLodFileExists()) << "data names are case-insensitive";
}

TEST(LodFileNamesWithoutFileSystem, NothingExists) {
  QelCoreStartup();
  EXPECT_FALSE(TLodFileNames(TFileName("Data:Meshes/Tank.ase")).CompiledLodFileExists());
}

} // namespace
} // namespace Qelvane::FilesTest
