// Faulty sources: each fault is reported "file:line:column: error: ..." at its place, all faults
// of a file are reported, and nothing is produced.
#include "core/platform/Files.h"
#include "core/testsupport/TemporaryFolder.h"
#include "tools/common/ToolFiles.h"
#include "tools/ndfc/NdfcCommand.h"
#include "tools/ndfc/tests/NdfcTestSupport.h"

namespace Qelvane::NdfcTest {
namespace {

using NdfcErrors = NdfcFixture;

struct NdfcFault {
  const char *Text;
  const char *Message;
};

TEST_F(NdfcErrors, EachFaultIsReportedAtItsPlace) {
  const NdfcFault faults[] = {
      {"TNoSuch ( )", "test.ndf:1:1: error: unknown class 'TNoSuch'"},
      {"\n  tndfcNODE ( )",
       "test.ndf:2:3: error: unknown class 'tndfcNODE'; did you mean 'TNdfcNode'?"},
      {"TNdfcNode ( value = 1 )",
       "test.ndf:1:13: error: class 'TNdfcNode' has no property 'value'; did you mean 'Value'?"},
      {"TNdfcNode ( Bogus = 1 )",
       "test.ndf:1:13: error: class 'TNdfcNode' has no property 'Bogus'"},
      {"TNDFAbstractTransactionFileList ( )",
       "test.ndf:1:1: error: class 'TNDFAbstractTransactionFileList' is abstract and cannot be "
       "instantiated"},
      {"TNdfcNode ( Ref = Nobody )",
       "test.ndf:1:19: error: unknown name 'Nobody' ($/Test/Nobody): neither exported by this "
       "transaction nor by an imported one"},
      {"A is TNdfcNode ( )\r\nA is TNdfcNode ( )",
       "test.ndf:2:1: error: export name $/Test/A is already used at test.ndf:1:1"},
      {"TNdfcNode ( Value = 1 Value = 2 )",
       "test.ndf:1:23: error: TNdfcNode.Value is already set at line 1"},
      {"TNdfcNode ( Value = )", "test.ndf:1:21: error: expected a value, found ')'"},
      {"TNdfcNode\n(\n    Value 1\n)", "test.ndf:3:11: error: expected '=' after the property "
                                       "name, found number 1"},
      {"TNdfcNode ( Label = 'open )", "test.ndf:1:21: error: unterminated string"},
      {"\xEF\xBB\xBFTNdfcNode ( ) /* open", "test.ndf:1:15: error: unterminated comment"},
      {"TNdfcNode ( Label = 'caf\xC3\xA9' Value = ? )",
       "test.ndf:1:36: error: unexpected character '?'"},
      {"TNdfcValues ( Guid = GUID:{1234} )", "test.ndf:1:22: error: malformed GUID: expected "
                                             "GUID:{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"},
      {"TNdfcValues ( Digest = md5:abc )",
       "test.ndf:1:24: error: malformed digest: md5: takes 32 hexadecimal digits"},
      {"TNdfcValues ( Long = 99999999999999999999 )",
       "test.ndf:1:22: error: TNdfcValues.Long: integer 99999999999999999999 is out of range for "
       "i64"},
      {"TNdfcNode ( Valeu = 1 )",
       "test.ndf:1:13: error: class 'TNdfcNode' has no property 'Valeu'; did you mean 'Value'?"},
      {"TNDFTransaction ( BaseNam = 'x' )",
       "test.ndf:1:19: error: class 'TNDFTransaction' has no property 'BaseNam'; did you mean "
       "'BaseName'?"},
      {"TNdfcNod ( )", "test.ndf:1:1: error: unknown class 'TNdfcNod'; did you mean 'TNdfcNode'?"},
      {"Tank is TNdfcNode ( ) TNdfcNode ( Ref = Tnak )",
       "test.ndf:1:41: error: unknown name 'Tnak' ($/Test/Tnak): neither exported by this "
       "transaction nor by an imported one; did you mean 'Tank'?"},
      {"TNdfcValues ( Names = MAP[ (1, 'a'), (1, 'b') ] )",
       "test.ndf:1:39: error: TNdfcValues.Names: duplicate key integer 1, already used at "
       "test.ndf:1:29"},
      {"TNdfcValues ( Names = [ (2, 'a'), (3, 'b'), (2, 'c') ] )",
       "test.ndf:1:46: error: TNdfcValues.Names: duplicate key integer 2, already used at "
       "test.ndf:1:26"},
      {"TNdfcValues ( Float = 1e39 )",
       "test.ndf:1:23: error: TNdfcValues.Float: float 1e39 is out of the range of float"},
  };
  for (const NdfcFault &fault : faults) {
    const NdfcCompiled compiled = CompileText(fault.Text);
    EXPECT_FALSE(compiled.Succeeded) << fault.Text;
    EXPECT_TRUE(compiled.Binary.empty());
    EXPECT_TRUE(compiled.Catalogue.empty());
    ASSERT_EQ(compiled.Errors.size(), 1u) << fault.Text;
    EXPECT_EQ(compiled.Errors[0].rfind(fault.Message, 0), 0u) << compiled.Errors[0];
  }
}

TEST_F(NdfcErrors, EveryFaultOfAFileIsReported) {
  const NdfcCompiled compiled = CompileText("TNdfcNode\n"
                                            "(\n"
                                            "    Bogus = 1\n"
                                            "    Value = 'x'\n"
                                            "    Ref = Nobody\n"
                                            ")\n"
                                            "TNoSuch ( )\n");
  ASSERT_EQ(compiled.Errors.size(), 4u);
  EXPECT_EQ(compiled.Errors[0].rfind("test.ndf:3:5: error: ", 0), 0u);
  EXPECT_EQ(compiled.Errors[1].rfind("test.ndf:4:13: error: TNdfcNode.Value: ", 0), 0u);
  EXPECT_EQ(compiled.Errors[2].rfind("test.ndf:5:11: error: unknown name", 0), 0u);
  EXPECT_EQ(compiled.Errors[3].rfind("test.ndf:7:1: error: unknown class", 0), 0u);
}

TEST_F(NdfcErrors, ReadingGoesOnAtTheNextDeclarationAfterASyntaxError) {
  // A declaration cut short by a syntax error still declares its name: references to it add no
  // error of their own.
  const NdfcCompiled compiled = CompileText("A is TNdfcNode ( Value = )\n"
                                            "B is TNdfcNode ( Value 2 )\n"
                                            "TNdfcNode ( Label = 'x' ? Value = 3 )\n"
                                            "C is TNdfcNode ( Ref = A Value = 'y' )\n"
                                            "TNdfcNode ( Ref = B Typed = C )\n"
                                            "D is TNdfcNode ( Value = 1");
  EXPECT_FALSE(compiled.Succeeded);
  EXPECT_TRUE(compiled.Binary.empty());
  const std::vector<std::string> expected = {
      "test.ndf:1:26: error: expected a value, found ')'",
      "test.ndf:2:24: error: expected '=' after the property name, found number 2",
      "test.ndf:3:25: error: unexpected character '?'",
      "test.ndf:4:34: error: TNdfcNode.Value: cannot convert string 'y' (estring) to int",
      "test.ndf:6:27: error: expected a property name or ')', found end of file",
  };
  EXPECT_EQ(compiled.Errors, expected);
}

TEST_F(NdfcErrors, TheCommandWritesNothingAndFailsOnAnyError) {
  TestSupport::TemporaryFolder folder;
  const std::string output = folder.PathOf("out");
  const std::string binary = Ndfc::NdfcBinaryPath(output, "Broken");
  ASSERT_TRUE(folder.WriteFile("good.ndf", "A is TNdfcNode ( Value = 1 )"));
  ASSERT_TRUE(folder.WriteFile("bad.ndf", "B is TNdfcNode ( Ref = A )"));
  std::string errors;
  const std::vector<std::string> arguments = {
      "--base-name",           "Broken", "--output", output, folder.PathOf("good.ndf"),
      folder.PathOf("bad.ndf")};
  ASSERT_EQ(Ndfc::RunNdfc(arguments, errors), Ndfc::NdfcSucceeded) << errors;
  ASSERT_TRUE(folder.WriteFile("good.ndf", "A is TNdfcNode ( Value = 1 ) TNdfcNode ( Ref = C )"));
  ASSERT_TRUE(folder.WriteFile("bad.ndf", "B is TNdfcNode ( Ref = A )\nTNdfcNode ( Value = 'x' )"));

  EXPECT_EQ(Ndfc::RunNdfc(arguments, errors), Ndfc::NdfcSourceErrors);
  EXPECT_EQ(errors, folder.PathOf("good.ndf") +
                        ":1:48: error: unknown name 'C' ($/C): neither exported by this "
                        "transaction nor by an imported one\n" +
                        folder.PathOf("bad.ndf") +
                        ":2:21: error: TNdfcNode.Value: cannot convert string 'x' (estring) to "
                        "int\n");
  // The earlier run's outputs are gone with it.
  EXPECT_FALSE(Platform::FileExists(binary));
  EXPECT_FALSE(Platform::FileExists(output + "/GenPlovar/Broken.ndfnames"));

  errors.clear();
  EXPECT_EQ(Ndfc::RunNdfc({"--output", output, folder.PathOf("good.ndf")}, errors),
            Ndfc::NdfcUsageError);
  EXPECT_NE(errors.find("usage: ndfc"), std::string::npos);
  errors.clear();
  EXPECT_EQ(
      Ndfc::RunNdfc({"--base-name", "X", "--output", output, folder.PathOf("none.ndf")}, errors),
      Ndfc::NdfcUsageError);
  EXPECT_NE(errors.find("none.ndf"), std::string::npos);
}

TEST_F(NdfcErrors, TheCommandWritesTheGeneratedBinaryAndTheCatalogue) {
  TestSupport::TemporaryFolder folder;
  const std::string output = folder.PathOf("out");
  ASSERT_TRUE(folder.WriteFile("units.ndf", "Tank is TNdfcNode ( Value = 1 )\r\nTNdfcNode ( )"));
  const std::vector<std::string> arguments = {
      "--base-name", "Units", "--namespace", "$/Gameplay/",
      "--output",    output,  "--compress",  folder.PathOf("units.ndf")};
  std::string errors;
  ASSERT_EQ(Ndfc::RunNdfc(arguments, errors), Ndfc::NdfcSucceeded) << errors;
  EXPECT_EQ(Ndfc::NdfcBinaryPath(output, "Units"), output + "/GenPlovar/Units.cpp.PlovarNDFBin");
  std::string first;
  std::string second;
  std::string catalogue;
  ASSERT_TRUE(Tools::ReadWholeFile(output + "/GenPlovar/Units.cpp.PlovarNDFBin", first, errors));
  ASSERT_TRUE(Tools::ReadWholeFile(output + "/GenPlovar/Units.ndfnames", catalogue, errors));
  EXPECT_EQ(catalogue, "$/Gameplay/Tank TNdfcNode\n");
  ASSERT_EQ(Ndfc::RunNdfc(arguments, errors), Ndfc::NdfcSucceeded) << errors;
  ASSERT_TRUE(Tools::ReadWholeFile(output + "/GenPlovar/Units.cpp.PlovarNDFBin", second, errors));
  EXPECT_EQ(first, second);
  const evector<refptr<RTTI::TBaseClass>> loaded = Load(first);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(static_cast<const TNdfcNode &>(*loaded[0]).Value, 1);
}

TEST_F(NdfcErrors, ABaseNameWithFoldersKeepsThemOnceInBothOutputs) {
  TestSupport::TemporaryFolder folder;
  const std::string output = folder.PathOf("out");
  ASSERT_TRUE(folder.WriteFile("boot.ndf", "Root is TNdfcNode ( Value = 2 )"));
  std::string errors;
  ASSERT_EQ(Ndfc::RunNdfc({"--base-name", "NonPatchable/Boot", "--namespace", "$/Boot", "--output",
                           output, folder.PathOf("boot.ndf")},
                          errors),
            Ndfc::NdfcSucceeded)
      << errors;
  std::string binary;
  std::string catalogue;
  EXPECT_TRUE(Tools::ReadWholeFile(output + "/GenPlovar/NonPatchable/Boot.cpp.PlovarNDFBin", binary,
                                   errors))
      << errors;
  ASSERT_TRUE(
      Tools::ReadWholeFile(output + "/GenPlovar/NonPatchable/Boot.ndfnames", catalogue, errors))
      << errors;
  EXPECT_EQ(catalogue, "$/Boot/Root TNdfcNode\n");
  EXPECT_EQ(Ndfc::NdfcCataloguePath(output, "NonPatchable/Boot"),
            output + "/GenPlovar/NonPatchable/Boot.ndfnames");
}

TEST_F(NdfcErrors, FileNamesNeedMountAliasesTheCommandKnows) {
  TestSupport::TemporaryFolder folder;
  ASSERT_TRUE(folder.WriteFile("mods.ndf", "TNdfcValues ( File = 'NdfcTestMods:Units/a.ndf' )"));
  std::vector<std::string> arguments = {"--base-name", "Mods", "--output", folder.PathOf("out"),
                                        folder.PathOf("mods.ndf")};
  std::string errors;
  EXPECT_EQ(Ndfc::RunNdfc(arguments, errors), Ndfc::NdfcSourceErrors);
  EXPECT_NE(errors.find(":1:22: error: TNdfcValues.File: string 'NdfcTestMods:Units/a.ndf' names "
                        "a mount alias that is not known"),
            std::string::npos)
      << errors;
  arguments.insert(arguments.begin(), {"--alias", "NdfcTestMods"});
  errors.clear();
  EXPECT_EQ(Ndfc::RunNdfc(arguments, errors), Ndfc::NdfcSucceeded) << errors;
}

} // namespace
} // namespace Qelvane::NdfcTest
