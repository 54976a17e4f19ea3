// The reader and the compiler on damaged sources: every mutation of valid text (truncated, bytes
// flipped, nested without end, numbers too large, strings and comments left open) either compiles
// or is reported as an error; none crashes, hangs or exhausts the stack.
#include "tools/ndfc/tests/NdfcTestSupport.h"

#include <cstdint>
#include <random>

namespace Qelvane::NdfcTest {
namespace {

using NdfcRobustness = NdfcFixture;

// Valid text that reaches every literal form, references and inline objects.
const char *const NdfcRobustnessSource =
    "\xEF\xBB\xBF// every form\r\n"
    "Target is TNdfcNode ( Value = 7 Label = 'it''s' Ref = Other )\r\n"
    "Other is TNdfcNode ( Typed = Target /* a cycle */ )\r\n"
    "TNdfcValues\r\n"
    "(\r\n"
    "    Flag = true Byte = 255 Short = -2 UShort = 3 Int = -4 Unsigned = 5 Long = -6\r\n"
    "    ULong = 18446744073709551615 Float = 1.5 Double = -0.25\r\n"
    "    Text = 'x' WideText = 'caf\xC3\xA9' File = 'GameData:\\A\\b.ndf'\r\n"
    "    Guid = GUID:{01234567-89AB-CDEF-0123-456789ABCDEF}\r\n"
    "    Digest = md5:0123456789abcdef0123456789abcdef Token = \"KEY_1\"\r\n"
    "    Position = float3[1,2.5,-3e2] Object = TNdfcNode ( Ref = Target )\r\n"
    "    Links = [ nil, Target, TNdfcNode ( ) ] Grid = [ [ 1, 2 ], [ ] ]\r\n"
    "    Names = MAP[ (1, 'a'), (2, 'b') ]\r\n"
    ")\r\n"
    "TNdfcDropped ( Range = (1, 2) Size2 = float2[1, 2] Color = rgba[1, 2, 3, 4]\r\n"
    "    Modules = [ ('A', Target) ] Transform = matrix[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1] )\r\n";

// Compiles the text; the result must be consistent: output without errors, or errors without.
void NdfcRobustnessCheck(const std::string &text) {
  const NdfcCompiled compiled = NdfcFixture::Compile({{"fuzz.ndf", text}});
  if (compiled.Succeeded) {
    EXPECT_TRUE(compiled.Errors.empty());
    EXPECT_FALSE(compiled.Binary.empty());
  } else {
    ASSERT_FALSE(compiled.Errors.empty());
    EXPECT_EQ(compiled.Errors[0].rfind("fuzz.ndf:", 0), 0u) << compiled.Errors[0];
    EXPECT_TRUE(compiled.Binary.empty());
  }
}

TEST_F(NdfcRobustness, TheValidSourceCompiles) {
  const NdfcCompiled compiled = Compile({{"fuzz.ndf", NdfcRobustnessSource}});
  EXPECT_TRUE(compiled.Succeeded) << (compiled.Errors.empty() ? "" : compiled.Errors[0]);
}

TEST_F(NdfcRobustness, TruncatedSources) {
  const std::string source = NdfcRobustnessSource;
  for (std::size_t length = 0; length < source.size(); ++length) {
    NdfcRobustnessCheck(source.substr(0, length));
  }
}

TEST_F(NdfcRobustness, FlippedBytes) {
  const std::string source = NdfcRobustnessSource;
  std::mt19937 random(20261217u);
  std::uniform_int_distribution<std::size_t> position(0, source.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 2000; ++round) {
    std::string text = source;
    const int flips = 1 + round % 4;
    for (int i = 0; i < flips; ++i) {
      text[position(random)] = static_cast<char>(byte(random));
    }
    NdfcRobustnessCheck(text);
  }
}

TEST_F(NdfcRobustness, DeepNestingHugeNumbersAndOpenTexts) {
  const std::size_t deep = 100000;
  const std::string cases[] = {
      "TNdfcValues ( Grid = " + std::string(deep, '[') + std::string(deep, ']') + " )",
      "TNdfcValues ( Links = " + std::string(deep, '(') + " )",
      [] {
        std::string text;
        for (int i = 0; i < 5000; ++i) {
          text += "TNdfcNode ( Ref = ";
        }
        return text;
      }(),
      "TNdfcValues ( Int = " + std::string(5000, '9') + " )",
      "TNdfcValues ( Float = 1" + std::string(5000, '0') + ".5 )",
      "TNdfcValues ( Double = 1e" + std::string(400, '9') + " )",
      "TNdfcValues ( Float = 1e-999999 Double = -1e999 )",
      "TNdfcValues ( Float = - )",
      "TNdfcValues ( Text = 'never closed",
      "TNdfcValues ( Token = \"never closed",
      "TNdfcValues ( ) /* never closed",
      "TNdfcValues ( Text = '" + std::string(200000, 'x') + "' )",
      std::string("TNdfcValues ( Text = '\0' )", 26),
      "$/",
      "$/A is",
      "A is B is TNdfcNode ( )",
      "GUID:{",
      "md5:",
  };
  for (const std::string &text : cases) {
    NdfcRobustnessCheck(text);
  }
}

} // namespace
} // namespace Qelvane::NdfcTest
