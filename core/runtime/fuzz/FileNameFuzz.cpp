// Fuzzes reading file names: a written form ("Alias:path") or a bare path is read or refused with
// an invalid-name error, and a name read renders as a text that reads back as the same name.
#include "core/runtime/CoreExceptions.h"
#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "core/testsupport/fuzz/FuzzSupport.h"

#include <string>

namespace Qelvane::Fuzz {

void WriteSeeds(TSeedWriter &seeds) {
  seeds.Add("written", TFileName("CommonData:Assets/2D/Misc/White.tga").ToString().ToStdString());
  seeds.Add("no-alias", TFileName("Maps\\Sub\\..\\One.win").ToString().ToStdString());
  seeds.Add("path", TFileName::FromPath("a/b/c.ndf").GetPathString('/').ToStdString());
  seeds.Add("combined",
            TFileName::Combine(TFileName("Mem:folder"), "\\file.bin").ToString().ToStdString());
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  const std::string text(reinterpret_cast<const char *>(data), size);
  try {
    const TFileName name(text.c_str());
    const std::string rendered = name.ToString().ToStdString();
    QEL_FUZZ_CHECK(TFileName(rendered.c_str()) == name);
    name.GetExtension();
    name.GetNameWithoutExtension();
    name.GetParent();
    name.ToWideString();
  } catch (const EInvalidFileName &) {
  }
  try {
    const TFileName path = TFileName::FromPath(text.c_str());
    QEL_FUZZ_CHECK(path.GetAlias() == TMountAliasToken());
    QEL_FUZZ_CHECK(TFileName::FromPath(path.GetPathString().c_str()) == path);
  } catch (const EInvalidFileName &) {
  }
  return 0;
}
