// The build's own output: the sample transactions are compiled by the build and packed beside the
// program, in the folder of the program's revision, where the file system serves them under
// "Plovar" and the loader links the later one's import to the earlier one's object.
#include "core/files/DataPackComponent.h"
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/ProgramStamp.h"
#include "core/testsupport/TestProgramPaths.h"
#include "reflection/ndf/NDFTransaction.h"
#include "reflection/ndf/NDFTransactionFileList.h"
#include "tools/common/ToolFiles.h"
#include "tools/ndfc/tests/NdfcTestSupport.h"

namespace Qelvane::NdfcTest {
namespace {

using NdfcPack = NdfcFixture;

TEST_F(NdfcPack, TheProgramsPackServesTheGeneratedTransactionsUnderPlovar) {
  const std::string program = Qelvane::TestSupport::PathFromTestProgram(QEL_NDFC_PROGRAM);
  const std::string programDir = program.substr(0, program.rfind('/'));
  const std::string packPath =
      TestSupport::GetProgramNotPatchablePack(program).substr(programDir.size() + 1);

  TVirtualFileSystem fileSystem;
  fileSystem.Mount(TVirtualFileSystem::GetProgDirAlias(),
                   new TFileSystemComponentRealDisk(programDir.c_str(), false));
  std::unique_ptr<TDataPackComponent> pack =
      OpenDataPackComponent(TFileName(("ProgDir:" + packPath).c_str()));
  ASSERT_NE(pack, nullptr) << programDir << "/" << packPath;
  fileSystem.Mount(TMountAliasToken("Plovar"), pack.release());

  // The pack holds the generated binary as ndfc wrote it.
  const TFileName sample("Plovar:GenPlovar\\NdfcSample.cpp.PlovarNDFBin");
  refptr<TAbstractMemoryStream> stream = fileSystem.OpenStream(sample, FileOpenRead);
  ASSERT_NE(stream, nullptr);
  std::string built;
  std::string error;
  ASSERT_TRUE(Tools::ReadWholeFile(
      std::string(Qelvane::TestSupport::PathFromTestProgram(QEL_NDFC_OUTPUT_DIR)) +
          "/GenPlovar/NdfcSample.cpp.PlovarNDFBin",
      built, error));
  EXPECT_EQ(std::string(static_cast<const char *>(stream->GetData()), stream->GetSize()), built);

  evector<refptr<RTTI::TBaseClass>> samples;
  evector<refptr<RTTI::TBaseClass>> users;
  TestSupport::MessageBoxCapture boxes;
  ASSERT_TRUE(LoadNdfBinFile(samples, sample));
  ASSERT_TRUE(
      LoadNdfBinFile(users, TFileName("Plovar:GenPlovar\\NdfcSampleUser.cpp.PlovarNDFBin")));
  EXPECT_EQ(boxes.Count(), 0u);
  ASSERT_EQ(samples.size(), 2u);
  ASSERT_EQ(users.size(), 1u);
  const auto *transaction = dynamic_cast<const TNDFTransaction *>(samples[0].Get());
  ASSERT_NE(transaction, nullptr);
  EXPECT_TRUE(transaction->GenerateOnly);
  ASSERT_EQ(transaction->NdfTransactionFileListList.size(), 2u);
  EXPECT_EQ(transaction->NdfTransactionFileListList[0].Get(), samples[1].Get());
  const auto &user = dynamic_cast<const TNDFTransaction &>(*users[0]);
  ASSERT_EQ(user.NdfTransactionFileListList.size(), 1u);
  EXPECT_EQ(user.NdfTransactionFileListList[0].Get(), samples[1].Get());
}

} // namespace
} // namespace Qelvane::NdfcTest
