// Names the compiled game scripts: scripts ship compiled (".xyz") in one folder of generated
// files, "ZZ:GenPython\100000", where each script's path under its script root is kept. The
// importer asks this helper where the compiled file of a script name lies. One helper exists
// while the script host runs; the host makes it before the first import.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/FileName.h"

namespace Qelvane {

class TPythonGenerationHelper : public Meta::TSingleton<TPythonGenerationHelper, 0> {
public:
  // Builds the generation folder "ZZ:GenPython\100000" and publishes the helper.
  TPythonGenerationHelper();

  // The generation folder joined with the name's path (its alias is dropped), the extension
  // replaced by "xyz".
  TFileName GetGeneratedFileName(const TFileName &name) const;
  // The generation folder.
  const TFileName &GetGenerationFolder() const { return GenerationFolder; }

private:
  TFileName GenerationFolder;
};

} // namespace Qelvane
