#include "python/ModuleLoader.h"

#include "core/files/FileSystemComponent.h"
#include "core/files/ThreadLocalZLibObject.h"
#include "core/files/VirtualFileSystem.h"
#include "core/memory/StackBasedAllocator.h"
#include "core/runtime/CoreExceptions.h"
#include "python/PythonGenerationHelper.h"

#include <marshal.h>
#include <zlib.h>

namespace Qelvane::Python {

namespace {

// zlib's window of the compiled files: a zlib header and a 32 KiB window.
constexpr int kCompiledScriptWindowBits = 15;

std::uint32_t ReadBigEndian32(const unsigned char *bytes) {
  return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
         (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

// A file name as the messages write it: at most 260 characters.
std::string MessageText(const TFileName &name) {
  std::string text = name.ToString().ToStdString();
  if (text.size() > kFileNameTextLimit) {
    text.resize(kFileNameTextLimit);
  }
  return text;
}

TFileName GeneratedNameOf(const TFileName &name) {
  return TPythonGenerationHelper::GetInstance()->GetGeneratedFileName(name);
}

refptr<TAbstractMemoryStream> OpenCompiled(const TFileName &generated) {
  TVirtualFileSystem *files = TVirtualFileSystem::GetInstance();
  return files != nullptr ? files->OpenStream(generated, FileOpenRead) : nullptr;
}

// The relative name of a dotted name: '.' becomes '\'.
std::string RelativeNameOf(std::string_view dotted) {
  std::string relative(dotted);
  for (char &c : relative) {
    if (c == '.') {
      c = '\\';
    }
  }
  return relative;
}

bool IsBuiltinModuleName(std::string_view name) {
  return name.size() >= 3 && name[0] == '_' && name[1] != '_';
}

// The real relative name of a found file: its extension "xyz" becomes "xpy".
std::string RealRelativeName(const std::string &relative, const TModuleFileKind &kind) {
  std::string real = relative + kind.Suffix;
  real.replace(real.size() - 2, 2, "py");
  return real;
}

TModuleLoader *TryRoot(const TFileName &root, const std::string &relative, PyObject *name) {
  for (const TModuleFileKind &kind : kModuleFileKinds) {
    const TFileName candidate = root + TFileName::FromPath(relative + kind.Suffix);
    refptr<TAbstractMemoryStream> stream = OpenCompiled(GeneratedNameOf(candidate));
    if (stream) {
      const TFileName realPath = root + TFileName::FromPath(RealRelativeName(relative, kind));
      return new TModuleLoader(std::move(stream), name, realPath, kind);
    }
  }
  return nullptr;
}

PyObject *ImportFailure(const char *format, const TFileName &generated) {
  PyErr_Format(PyExc_ImportError, format, MessageText(generated).c_str());
  return nullptr;
}

// Ends the inflate stream however the read leaves.
class TInflateEnd {
public:
  explicit TInflateEnd(z_stream &stream) : Stream(stream) {}
  ~TInflateEnd() { inflateEnd(&Stream); }
  TInflateEnd(const TInflateEnd &) = delete;
  TInflateEnd &operator=(const TInflateEnd &) = delete;

private:
  z_stream &Stream;
};

} // namespace

TModuleLoader::TModuleLoader(refptr<TAbstractMemoryStream> stream, PyObject *name,
                             const TFileName &realPath, const TModuleFileKind &kind)
    : Stream(std::move(stream)), Name(name), RealPath(realPath), Kind(&kind) {
  Py_INCREF(Name);
}

TModuleLoader::~TModuleLoader() {
  Py_DECREF(Name);
}

std::string TModuleLoader::GetRealPathText() const {
  std::string text = MessageText(RealPath);
  for (char &c : text) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

PyObject *TModuleLoader::NewPackagePath() const {
  const std::string text = GetRealPathText();
  const Py_ssize_t nameLength = PyUnicode_GET_LENGTH(Name);
  // The root's text with its final separator: the relative name of a package file is the dotted
  // name's path and the suffix without its leading separator.
  Py_ssize_t length = static_cast<Py_ssize_t>(text.size()) - nameLength -
                      static_cast<Py_ssize_t>(Kind->StoredLength) + 1;
  if (length < 0) {
    length = 0;
  }
  PyObject *root = PyUnicode_FromStringAndSize(text.data(), length);
  if (root == nullptr) {
    return nullptr;
  }
  PyObject *path = PyList_New(1);
  if (path == nullptr) {
    Py_DECREF(root);
    return nullptr;
  }
  PyList_SET_ITEM(path, 0, root);
  return path;
}

PyObject *TModuleLoader::ReadCode() {
  const TFileName generated = GeneratedNameOf(RealPath);
  if (!Stream) {
    Stream = OpenCompiled(generated);
    if (!Stream) {
      PyErr_Format(PyExc_OSError, "File not found: %s", MessageText(generated).c_str());
      return nullptr;
    }
  }
  // The stream is released whatever the outcome: a later read opens the file again.
  const refptr<TAbstractMemoryStream> stream = std::move(Stream);
  const std::uint32_t size = stream->GetSize();
  if (size < kCompiledScriptHeaderSize || stream->GetData() == nullptr) {
    return ImportFailure("File is too small: %s", generated);
  }
  unsigned char header[kCompiledScriptHeaderSize];
  stream->SetPosition(0);
  stream->Read(header, kCompiledScriptHeaderSize);
  const auto magic = static_cast<std::uint32_t>(PyImport_GetMagicNumber());
  if (ReadBigEndian32(header) != kCompiledScriptTag || ReadBigEndian32(header + 4) != magic) {
    return ImportFailure("File has invalid cookie: %s", generated);
  }
  const std::uint32_t declared = ReadBigEndian32(header + 8);
  const std::uint32_t payload = size - kCompiledScriptHeaderSize;
  if (declared > kLargestScriptPayload || declared > kDeflateLargestRatio * payload) {
    PyErr_Format(PyExc_ImportError, "error (%d) while decompressing file: %s", Z_DATA_ERROR,
                 MessageText(generated).c_str());
    return nullptr;
  }

  z_stream inflater{};
  inflater.zalloc = &Qelvane::Detail::ZLibAllocate;
  inflater.zfree = &Qelvane::Detail::ZLibFree;
  const int initialised = inflateInit2(&inflater, kCompiledScriptWindowBits);
  if (initialised != Z_OK) {
    PyErr_Format(PyExc_ImportError, "error (%d) while decompressing file: %s", initialised,
                 MessageText(generated).c_str());
    return nullptr;
  }
  TInflateEnd end(inflater);
  alignas(16) unsigned char storage[kStackPayloadLimit];
  TStackBasedBuffer buffer(declared <= kStackPayloadLimit ? storage : nullptr, declared);
  inflater.next_in = static_cast<unsigned char *>(stream->GetData()) + kCompiledScriptHeaderSize;
  inflater.avail_in = payload;
  inflater.next_out = static_cast<unsigned char *>(buffer.GetData());
  inflater.avail_out = declared;
  const int inflated = inflate(&inflater, Z_FINISH);
  if (inflated != Z_STREAM_END) {
    PyErr_Format(PyExc_ImportError, "error (%d) while decompressing file: %s", inflated,
                 MessageText(generated).c_str());
    return nullptr;
  }
  // Only what inflate wrote is read: a stream that ends short of the declared size leaves the
  // rest of the buffer unwritten.
  PyObject *code = PyMarshal_ReadObjectFromString(static_cast<const char *>(buffer.GetData()),
                                                  static_cast<Py_ssize_t>(inflater.total_out));
  if (code != nullptr && !PyCode_Check(code)) {
    Py_DECREF(code);
    return ImportFailure("File has invalid code: %s", generated);
  }
  return code;
}

bool TModuleLoader::ExecuteInto(PyObject *module, PyObject *importer) {
  PyObject *dictionary = PyModule_GetDict(module);
  if (dictionary == nullptr ||
      PyDict_SetItemString(dictionary, "__builtins__", PyEval_GetBuiltins()) < 0 ||
      PyDict_SetItemString(dictionary, "__loader__", importer) < 0) {
    return false;
  }
  PyObject *file = PyUnicode_FromString(GetRealPathText().c_str());
  const bool fileSet = file != nullptr && PyDict_SetItemString(dictionary, "__file__", file) == 0;
  Py_XDECREF(file);
  if (!fileSet) {
    return false;
  }
  if (IsPackage()) {
    PyObject *path = NewPackagePath();
    const bool pathSet = path != nullptr && PyDict_SetItemString(dictionary, "__path__", path) == 0;
    Py_XDECREF(path);
    if (!pathSet) {
      return false;
    }
  }
  if ((Kind->Flags & kModuleFileLoadable) == 0) {
    PyErr_Format(PyExc_ImportError, "No module named %.200U", Name);
    return false;
  }
  PyObject *code = GuardEngineCall<PyObject *>(nullptr, [this] { return ReadCode(); });
  if (code == nullptr) {
    return false;
  }
  PyObject *result = PyEval_EvalCode(code, dictionary, dictionary);
  Py_DECREF(code);
  Py_XDECREF(result);
  return result != nullptr;
}

PyObject *TModuleLoader::LoadModule(PyObject *importer) {
  PyObject *module = PyModule_NewObject(Name);
  if (module == nullptr) {
    return nullptr;
  }
  PyObject *modules = PyImport_GetModuleDict();
  if (PyDict_SetItem(modules, Name, module) < 0) {
    Py_DECREF(module);
    return nullptr;
  }
  if (!ExecuteInto(module, importer)) {
    PyObject *type = nullptr;
    PyObject *value = nullptr;
    PyObject *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    if (PyDict_DelItem(modules, Name) < 0) {
      PyErr_Clear();
    }
    PyErr_Restore(type, value, traceback);
    Py_DECREF(module);
    return nullptr;
  }
  return module;
}

TModuleLoader *FindModuleFile(const std::vector<TFileName> &roots, PyObject *name,
                              const char *packagePath) {
  Py_ssize_t length = 0;
  const char *utf8 = PyUnicode_AsUTF8AndSize(name, &length);
  if (utf8 == nullptr) {
    PyErr_Clear();
    return nullptr;
  }
  const std::string_view dotted(utf8, static_cast<std::size_t>(length));
  if (dotted.size() > kLongestModuleName || IsBuiltinModuleName(dotted)) {
    return nullptr;
  }
  const std::string relative = RelativeNameOf(dotted);
  try {
    if (packagePath != nullptr) {
      // Only the root the package was found under.
      const TFileName root{packagePath};
      for (const TFileName &candidate : roots) {
        if (candidate == root) {
          return TryRoot(root, relative, name);
        }
      }
      return nullptr;
    }
    for (const TFileName &root : roots) {
      if (TModuleLoader *loader = TryRoot(root, relative, name)) {
        return loader;
      }
    }
  } catch (const EInvalidFileName &) {
    // A name no file can have (a character file names refuse) is found under no root.
  }
  return nullptr;
}

} // namespace Qelvane::Python
