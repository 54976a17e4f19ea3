// Names: exports land under their full database names, references resolve inside the
// transaction (forward ones and cycles included) or to an earlier transaction's exports through
// its catalogue, which the loader then links to that transaction's objects.
#include "reflection/ndf/NdfName.h"
#include "reflection/tests/NdfBinTestSupport.h"
#include "tools/ndfc/NdfNameCatalogue.h"
#include "tools/ndfc/tests/NdfcTestSupport.h"

namespace Qelvane::NdfcTest {
namespace {

using NdfcNames = NdfcFixture;

RTTI::TBaseClass *NdfcNamesExported(const char *name) {
  refptr<RTTI::TBaseClass> object;
  TNdfDatabase::GetInstance()->GetObjectAtPath(TNdfName(name), object);
  return object.Get();
}

TEST_F(NdfcNames, ExportsLandUnderTheirFullNames) {
  const NdfcCompiled compiled = CompileText("A is TNdfcNode ( Value = 1 )\n"
                                            "$/Other/B is TNdfcNode ( Value = 2 )\n"
                                            "Deep/C is TNdfcNode ( Ref = Deep/C )\n"
                                            "TNdfcNode ( Ref = A )\n",
                                            "$/Test");
  ASSERT_TRUE(compiled.Succeeded) << compiled.Errors[0];
  EXPECT_EQ(compiled.Catalogue,
            "$/Test/A TNdfcNode\n$/Other/B TNdfcNode\n$/Test/Deep/C TNdfcNode\n");
  const evector<refptr<RTTI::TBaseClass>> loaded = Load(compiled.Binary);
  ASSERT_EQ(loaded.size(), 4u);
  EXPECT_EQ(NdfcNamesExported("$/Test/A"), loaded[0].Get());
  EXPECT_EQ(NdfcNamesExported("$/Other/B"), loaded[1].Get());
  EXPECT_EQ(NdfcNamesExported("$/Test/Deep/C"), loaded[2].Get());
  EXPECT_FALSE(loaded[3]->IsExportedInNdfDatabase());
  EXPECT_EQ(static_cast<TNdfcNode &>(*loaded[3]).Ref.Get(), loaded[0].Get());
  static_cast<TNdfcNode &>(*loaded[2]).Ref = refptr<RTTI::TBaseClass>();

  EXPECT_EQ(CompileText("A is TNdfcNode ( )", "").Catalogue, "$/A TNdfcNode\n");
}

TEST_F(NdfcNames, ForwardReferencesAndCyclesKeepTheirIdentities) {
  const evector<refptr<RTTI::TBaseClass>> loaded =
      CompileAndLoad("A is TNdfcNode ( Ref = B Value = 1 )\n"
                     "B is TNdfcNode ( Ref = A Typed = C Value = 2 )\n"
                     "C is TNdfcNode ( Typed = C Value = 3 )\n");
  ASSERT_EQ(loaded.size(), 3u);
  auto &a = static_cast<TNdfcNode &>(*loaded[0]);
  auto &b = static_cast<TNdfcNode &>(*loaded[1]);
  auto &c = static_cast<TNdfcNode &>(*loaded[2]);
  EXPECT_EQ(a.Ref.Get(), &b);
  EXPECT_EQ(b.Ref.Get(), &a);
  EXPECT_EQ(b.Typed.Get(), &c);
  EXPECT_EQ(c.Typed.Get(), &c);
  a.Ref = refptr<RTTI::TBaseClass>();
  c.Typed = refptr<TNdfcNode>();
}

TEST_F(NdfcNames, ALaterTransactionImportsTheNamesOfAnEarlierOne) {
  const NdfcCompiled first = CompileText("Shared is TNdfcNode ( Value = 5 )", "$/First");
  ASSERT_TRUE(first.Succeeded);
  std::vector<Ndfc::TNdfCatalogueEntry> catalogue;
  std::string error;
  ASSERT_TRUE(Ndfc::ParseNdfNameCatalogue(first.Catalogue, catalogue, error)) << error;
  const NdfcCompiled second =
      Compile({{"second.ndf", "User is TNdfcNode ( Ref = $/First/Shared Typed = $/First/Shared )"}},
              "$/Second", catalogue);
  ASSERT_TRUE(second.Succeeded) << second.Errors[0];
  // The placeholder the import was written for is gone with the compiler.
  EXPECT_EQ(NdfcNamesExported("$/First/Shared"), nullptr);
  // The reference is an import.
  refptr<TMemoryStream> firstBytes(new TMemoryStream());
  firstBytes->Write(first.Binary.data(), static_cast<std::uint32_t>(first.Binary.size()));
  refptr<TMemoryStream> secondBytes(new TMemoryStream());
  secondBytes->Write(second.Binary.data(), static_cast<std::uint32_t>(second.Binary.size()));
  const RTTI::ReflectionTest::TWrittenNdfBin firstSections =
      RTTI::ReflectionTest::ReadWrittenNdfBin(*firstBytes);
  const RTTI::ReflectionTest::TWrittenNdfBin secondSections =
      RTTI::ReflectionTest::ReadWrittenNdfBin(*secondBytes);
  EXPECT_TRUE(firstSections["IMPR"].empty());
  EXPECT_FALSE(secondSections["IMPR"].empty());

  const evector<refptr<RTTI::TBaseClass>> earlier = Load(first.Binary);
  const evector<refptr<RTTI::TBaseClass>> later = Load(second.Binary);
  ASSERT_EQ(earlier.size(), 1u);
  ASSERT_EQ(later.size(), 1u);
  const auto &user = static_cast<const TNdfcNode &>(*later[0]);
  EXPECT_EQ(user.Ref.Get(), earlier[0].Get());
  EXPECT_EQ(user.Typed.Get(), earlier[0].Get());

  // Without the catalogue the name is unknown.
  EXPECT_FALSE(CompileText("TNdfcNode ( Ref = $/First/Shared )", "$/Second").Succeeded);
}

TEST_F(NdfcNames, CataloguesAreReadLineByLine) {
  std::vector<Ndfc::TNdfCatalogueEntry> entries;
  std::string error;
  ASSERT_TRUE(Ndfc::ParseNdfNameCatalogue("$/A/B TFoo\r\n\n$/C TBar\n", entries, error));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].Name, "$/C");
  EXPECT_EQ(entries[1].ClassName, "TBar");
  EXPECT_FALSE(Ndfc::ParseNdfNameCatalogue("$/A TFoo\n$/B\n", entries, error));
  EXPECT_EQ(error, "line 2 is not '<name> <class>'");
}

} // namespace
} // namespace Qelvane::NdfcTest
