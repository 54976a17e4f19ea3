// How literals become property values: integers take the declared integer type, other literals
// their natural type and then the engine's conversions; refused values name the place, the class,
// the property and the types. Values the text writer leaves out have written forms of their own.
#include "reflection/rtti/MetaClass.h"
#include "tools/ndfc/tests/NdfcTestSupport.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Qelvane::NdfcTest {
namespace {

using NdfcTyping = NdfcFixture;

TEST_F(NdfcTyping, LiteralsTakeThePropertyTypes) {
  const evector<refptr<RTTI::TBaseClass>> loaded =
      CompileAndLoad("TNdfcValues\n"
                     "(\n"
                     "    Float = 3\n"
                     "    Double = 0.1\n"
                     "    ULong = 18446744073709551615\n"
                     "    Long = -9223372036854775808\n"
                     "    Unsigned = 4294967295\n"
                     "    Short = -32768\n"
                     "    Byte = 0\n"
                     "    WideText = 'caf\xC3\xA9'\n"
                     "    Flag = true\n"
                     "    Position = [1, 2.5, -3]\n"
                     ")\n");
  ASSERT_EQ(loaded.size(), 1u);
  const auto &values = static_cast<const TNdfcValues &>(*loaded[0]);
  EXPECT_EQ(values.Float, 3.0f);
  EXPECT_EQ(values.Double, 0.1);
  EXPECT_EQ(values.ULong, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(values.Long, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(values.Unsigned, std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(values.Short, -32768);
  EXPECT_EQ(values.WideText, TQelString<char16_t>(u"caf\u00E9"));
  EXPECT_TRUE(values.Flag);
  EXPECT_EQ(values.Position, (Vector3{1.0f, 2.5f, -3.0f}));
}

struct NdfcRefusal {
  const char *Text;
  // The whole start of the message: place, class and property.
  const char *Start;
  // The types (or literal) the message names.
  const char *Types;
};

TEST_F(NdfcTyping, RefusedValuesNameThePlaceTheClassThePropertyAndTheTypes) {
  const NdfcRefusal refusals[] = {
      {"TNdfcValues\n(\n    Int = 2.5\n)", "test.ndf:3:11: error: TNdfcValues.Int: ",
       "float 2.5 (float) to int"},
      {"TNdfcValues\n(\n    Byte = 300\n)", "test.ndf:3:12: error: TNdfcValues.Byte: ",
       "integer 300 is out of range for u8 (0 to 255)"},
      {"TNdfcValues\n(\n    Unsigned = -1\n)", "test.ndf:3:16: error: TNdfcValues.Unsigned: ",
       "out of range for unsigned"},
      {"TNdfcValues\n(\n    Int = 'abc'\n)", "test.ndf:3:11: error: TNdfcValues.Int: ",
       "string 'abc' (estring) to int"},
      {"TNdfcDropped\n(\n    Size2 = [1, 2, 3]\n)", "test.ndf:3:13: error: TNdfcDropped.Size2: ",
       "list of 3 elements (list) to float2"},
      {"TNdfcNode\n(\n    Typed = TNdfcValues ( )\n)", "test.ndf:3:13: error: TNdfcNode.Typed: ",
       "object of class TNdfcValues to refptr<TNdfcNode>: TNdfcValues does not derive from "
       "TNdfcNode"},
      {"A is TNdfcValues ( )\nTNdfcNode\n(\n    Typed = A\n)",
       "test.ndf:4:13: error: TNdfcNode.Typed: ",
       "name A (class TNdfcValues) to refptr<TNdfcNode>: TNdfcValues does not derive from "
       "TNdfcNode"},
      {"TNdfcValues\n(\n    Grid = [ [1], [2.5] ]\n)", "test.ndf:3:20: error: TNdfcValues.Grid: ",
       "float 2.5 (float) to int"},
      {"TNdfcValues\n(\n    Token = \"has space\"\n)", "test.ndf:3:13: error: TNdfcValues.Token: ",
       "localisation key \"has space\" is not"},
      {"TNdfcValues\n(\n    File = 'NoSuchAlias:a.ndf'\n)",
       "test.ndf:3:12: error: TNdfcValues.File: ", "names a mount alias that is not known"},
      {"TNdfcDropped\n(\n    Cell2 = int2[1, 2.5]\n)", "test.ndf:3:21: error: TNdfcDropped.Cell2: ",
       "int2 components are integers, found float 2.5"},
      {"TNdfcDropped\n(\n    Color = rgba[0, 0, 256, 0]\n)",
       "test.ndf:3:24: error: TNdfcDropped.Color: ", "integer 256 is out of range for u8"},
      {"TNdfcDropped\n(\n    Size4 = float4[1]\n)", "test.ndf:3:13: error: TNdfcDropped.Size4: ",
       "float4 takes 4 components, found 1"},
  };
  for (const NdfcRefusal &refusal : refusals) {
    const NdfcCompiled compiled = CompileText(refusal.Text);
    EXPECT_FALSE(compiled.Succeeded) << refusal.Text;
    EXPECT_TRUE(compiled.Binary.empty());
    ASSERT_EQ(compiled.Errors.size(), 1u) << refusal.Text;
    EXPECT_EQ(compiled.Errors[0].rfind(refusal.Start, 0), 0u) << compiled.Errors[0];
    EXPECT_NE(compiled.Errors[0].find(refusal.Types), std::string::npos) << compiled.Errors[0];
  }
}

TEST_F(NdfcTyping, ValuesWithoutATextFormHaveWrittenFormsOfTheirOwn) {
  const evector<refptr<RTTI::TBaseClass>> loaded = CompileAndLoad(
      "$/Gameplay/Modules/Position_Ground is TNdfcNode ( Value = 1 )\n"
      "$/Gameplay/Modules/Weapons_Tank_A is TNdfcNode ( Value = 2 )\n"
      "TNdfcDropped\n"
      "(\n"
      "    Range = (4, 2.5)\n"
      "    Size2 = float2[1.5, -2]\n"
      "    Size4 = float4[1, 2, 3, 4.5]\n"
      "    Cell2 = int2[-1, 2]\n"
      "    Cell3 = int3[1, 2, 3]\n"
      "    Cell4 = int4[1, 2, 3, -2147483648]\n"
      "    Color = rgba[10, 20, 30, 255]\n"
      "    Transform = matrix[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16.5]\n"
      "    Modules = [ ('Position', $/Gameplay/Modules/Position_Ground), ('WeaponManager', "
      "$/Gameplay/Modules/Weapons_Tank_A) ]\n"
      ")\n");
  ASSERT_EQ(loaded.size(), 3u);
  const auto &dropped = static_cast<const TNdfcDropped &>(*loaded[2]);
  EXPECT_EQ(dropped.Range, (QelPair<int, float>{4, 2.5f}));
  EXPECT_EQ(dropped.Size2, (Vector2{1.5f, -2.0f}));
  EXPECT_EQ(dropped.Size4, (Vector4{1.0f, 2.0f, 3.0f, 4.5f}));
  EXPECT_EQ(dropped.Cell2, (Int2{-1, 2}));
  EXPECT_EQ(dropped.Cell3, (Int3{1, 2, 3}));
  EXPECT_EQ(dropped.Cell4, (Int4{1, 2, 3, std::numeric_limits<int>::min()}));
  // Written red, green, blue, alpha; stored blue first.
  EXPECT_EQ(dropped.Color, (ColorBGRA{30, 20, 10, 255}));
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(dropped.Transform.m[i / 4][i % 4], i == 15 ? 16.5f : static_cast<float>(i + 1));
  }
  ASSERT_EQ(dropped.Modules.size(), 2u);
  EXPECT_EQ(dropped.Modules[0].first, "Position");
  EXPECT_EQ(dropped.Modules[0].second.Get(), loaded[0].Get());
  EXPECT_EQ(dropped.Modules[1].first, "WeaponManager");
  EXPECT_EQ(dropped.Modules[1].second.Get(), loaded[1].Get());
}

TEST_F(NdfcTyping, FlaggedPropertiesAreAcceptedAndDropped) {
  const evector<refptr<RTTI::TBaseClass>> loaded =
      CompileAndLoad("TNdfcNode ( Legacy = 'GameData:Old/Thing.ndf' Value = 5 )");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(static_cast<const TNdfcNode &>(*loaded[0]).Value, 5);
}

TEST_F(NdfcTyping, FloatTextsOfTheWriterReadBack) {
  // The writer's exponent form for magnitudes past fixed notation, and the C library's texts of
  // infinities and NaN.
  const evector<refptr<RTTI::TBaseClass>> loaded =
      CompileAndLoad("TNdfcValues ( Float = 3.40282347e+38 Double = -inf )\n"
                     "TNdfcValues ( Float = nan Double = inf )\n"
                     "TNdfcValues ( Float = -nan Double = 1E-3 )\n");
  ASSERT_EQ(loaded.size(), 3u);
  const auto &first = static_cast<const TNdfcValues &>(*loaded[0]);
  const auto &second = static_cast<const TNdfcValues &>(*loaded[1]);
  const auto &third = static_cast<const TNdfcValues &>(*loaded[2]);
  EXPECT_EQ(first.Float, std::numeric_limits<float>::max());
  EXPECT_EQ(first.Double, -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(second.Float));
  EXPECT_EQ(second.Double, std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(third.Float));
  EXPECT_EQ(third.Double, 0.001);
}

} // namespace
} // namespace Qelvane::NdfcTest
