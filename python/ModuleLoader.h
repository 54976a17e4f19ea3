// One compiled script module found by the importer: the open compiled file, the module's dotted
// name and the path the scripts see (the script root joined with the module's relative name, its
// extension "xpy"). The loader fills a module's attributes, reads the compiled file (28-byte
// header, then one zlib stream holding the marshalled code object) and runs the code as the
// module's body. Loaders come from their pool and live from a successful lookup to the load.
#pragma once

#include "core/files/AbstractMemoryStream.h"
#include "core/memory/PoolAllocation.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/FileName.h"
#include "python/PythonApi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qelvane::Python {

// A kind of module file, tried in table order for every root.
struct TModuleFileKind {
  const char *Suffix;
  // Suffix length with its terminator.
  std::uint32_t StoredLength;
  std::uint32_t Flags;
};

// Flag bits of the kinds.
inline constexpr std::uint32_t kModuleFilePackage = 1;
inline constexpr std::uint32_t kModuleFileLoadable = 4;

inline constexpr TModuleFileKind kModuleFileKinds[2] = {
    {"\\__init__.xyz", 14, kModuleFilePackage | kModuleFileLoadable},
    {".xyz", 5, kModuleFileLoadable}};

// Longest dotted name the importer looks up: the relative name (the dotted name and the longest
// suffix with its terminator) has room for 276 characters.
inline constexpr std::size_t kLongestModuleName = 276 - 14;
// Longest file name text written into messages and "__file__".
inline constexpr std::size_t kFileNameTextLimit = 260;

// The compiled file's header: tag "XYZ0", the interpreter's bytecode magic and the inflated
// size, all big-endian, then 16 reserved bytes.
inline constexpr std::uint32_t kCompiledScriptTag = 0x58595A30;
inline constexpr std::uint32_t kCompiledScriptHeaderSize = 28;

// Largest inflated payload accepted: far above any script, far below what would exhaust memory.
inline constexpr std::uint32_t kLargestScriptPayload = 64u << 20;
// Deflate cannot expand more than 1032 to 1: a larger declared size is corrupted.
inline constexpr std::uint64_t kDeflateLargestRatio = 1032;
// Payloads up to this size inflate into stack storage, larger ones into the thread's
// stack-based allocator.
inline constexpr std::uint32_t kStackPayloadLimit = 16401;

class TModuleLoader {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TModuleLoader)

  // Takes a reference to the name.
  TModuleLoader(refptr<TAbstractMemoryStream> stream, PyObject *name, const TFileName &realPath,
                const TModuleFileKind &kind);
  ~TModuleLoader();
  TModuleLoader(const TModuleLoader &) = delete;
  TModuleLoader &operator=(const TModuleLoader &) = delete;

  PyObject *GetName() const { return Name; }
  const TFileName &GetRealPath() const { return RealPath; }
  bool IsPackage() const { return (Kind->Flags & kModuleFilePackage) != 0; }

  // The real path as the scripts see it: written text, at most 260 characters, ASCII letters
  // lower-cased.
  std::string GetRealPathText() const;
  // A package's search path: the lower-cased root with its final separator (the real path text
  // without the module's relative name); a new one-element list, or null with the error set.
  PyObject *NewPackagePath() const;

  // Runs the module's body in the module: sets "__builtins__", "__loader__" (the importer),
  // "__file__" and, for a package, "__path__", reads the code and runs it. False with the error
  // set; the module then holds what was set so far.
  bool ExecuteInto(PyObject *module, PyObject *importer);
  // The whole load of the script-visible load_module: a new module under the name, entered in
  // sys.modules while its body runs and taken out again when the body fails. A new reference,
  // or null with the error set.
  PyObject *LoadModule(PyObject *importer);

private:
  // The code object of the compiled file (a new reference), or null with the error set.
  PyObject *ReadCode();

  refptr<TAbstractMemoryStream> Stream;
  PyObject *Name;
  TFileName RealPath;
  const TModuleFileKind *Kind;
};

// Looks the dotted name up: with a package path, under the root equal to it only; without, under
// every root in order, the first hit winning. Names of one underscore followed by another
// character (built-in modules such as "_manager") and names beyond the longest are not looked
// up. A new loader with the compiled file open, or null when nothing is found.
TModuleLoader *FindModuleFile(const std::vector<TFileName> &roots, PyObject *name,
                              const char *packagePath);

} // namespace Qelvane::Python
