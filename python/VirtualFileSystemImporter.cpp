#include "python/VirtualFileSystemImporter.h"

#include "python/InterpreterObjects.h"
#include "python/ModuleLoader.h"

namespace Qelvane::Python {

namespace {

struct TVirtualFileSystemImporter {
  PyObject_HEAD std::vector<TFileName> *Roots;
  // The loader of the last successful lookup, owned, or null.
  TModuleLoader *Pending;
};

TVirtualFileSystemImporter &ImporterOf(PyObject *self) {
  return *reinterpret_cast<TVirtualFileSystemImporter *>(self);
}

void ReplacePending(PyObject *self, TModuleLoader *loader) {
  TModuleLoader *previous = ImporterOf(self).Pending;
  ImporterOf(self).Pending = loader;
  delete previous;
}

PyObject *NoModuleNamed(PyObject *name) {
  PyErr_Format(PyExc_ImportError, "No module named %.200U", name);
  return nullptr;
}

// The package path argument of a lookup: none for a top-level lookup, else exactly a list of one
// exact str. False with ImportError "invalid __path__ value" otherwise.
bool ReadPackagePath(PyObject *path, const char *&packagePath) {
  packagePath = nullptr;
  if (path == nullptr || path == Py_None) {
    return true;
  }
  if (!PyList_CheckExact(path) || PyList_GET_SIZE(path) != 1 ||
      !PyUnicode_CheckExact(PyList_GET_ITEM(path, 0))) {
    PyErr_SetString(PyExc_ImportError, "invalid __path__ value");
    return false;
  }
  packagePath = PyUnicode_AsUTF8(PyList_GET_ITEM(path, 0));
  return packagePath != nullptr;
}

// Looks the name up and keeps the result as the pending loader; -1 with the error set, 0 when
// nothing was found, 1 when a loader is pending.
int Lookup(PyObject *self, PyObject *name, PyObject *path) {
  const char *packagePath = nullptr;
  if (!ReadPackagePath(path, packagePath)) {
    return -1;
  }
  ReplacePending(self, nullptr);
  return GuardEngineCall(-1, [&] {
    TModuleLoader *loader = FindModuleFile(*ImporterOf(self).Roots, name, packagePath);
    ReplacePending(self, loader);
    return loader != nullptr ? 1 : 0;
  });
}

// The pending loader when it is the name's, else a new lookup of the name; null with
// "No module named" when nothing is found. The caller owns the loader.
TModuleLoader *TakeLoader(PyObject *self, PyObject *name) {
  TModuleLoader *loader = ImporterOf(self).Pending;
  ImporterOf(self).Pending = nullptr;
  if (loader != nullptr && PyUnicode_Compare(loader->GetName(), name) == 0) {
    return loader;
  }
  delete loader;
  PyErr_Clear();
  loader = GuardEngineCall<TModuleLoader *>(
      nullptr, [&] { return FindModuleFile(*ImporterOf(self).Roots, name, nullptr); });
  if (loader == nullptr && PyErr_Occurred() == nullptr) {
    NoModuleNamed(name);
  }
  return loader;
}

PyObject *g_ModuleSpecClass = nullptr;

PyObject *NewModuleSpec(PyObject *self, const TModuleLoader &loader) {
  if (g_ModuleSpecClass == nullptr) {
    PyObject *bootstrap = PyImport_ImportModule("_frozen_importlib");
    if (bootstrap == nullptr) {
      return nullptr;
    }
    PyObject *specClass = PyObject_GetAttrString(bootstrap, "ModuleSpec");
    Py_DECREF(bootstrap);
    if (specClass == nullptr) {
      return nullptr;
    }
    RegisterInterpreterSlot(&g_ModuleSpecClass);
    g_ModuleSpecClass = specClass;
  }
  PyObject *origin = PyUnicode_FromString(loader.GetRealPathText().c_str());
  if (origin == nullptr) {
    return nullptr;
  }
  PyObject *arguments = Py_BuildValue("(OO)", loader.GetName(), self);
  PyObject *keywords = Py_BuildValue("{s:N,s:O}", "origin", origin, "is_package",
                                     loader.IsPackage() ? Py_True : Py_False);
  PyObject *spec = arguments != nullptr && keywords != nullptr
                       ? PyObject_Call(g_ModuleSpecClass, arguments, keywords)
                       : nullptr;
  Py_XDECREF(arguments);
  Py_XDECREF(keywords);
  if (spec == nullptr) {
    return nullptr;
  }
  bool complete = PyObject_SetAttrString(spec, "has_location", Py_True) == 0;
  if (complete && loader.IsPackage()) {
    PyObject *path = loader.NewPackagePath();
    complete =
        path != nullptr && PyObject_SetAttrString(spec, "submodule_search_locations", path) == 0;
    Py_XDECREF(path);
  }
  if (!complete) {
    Py_DECREF(spec);
    return nullptr;
  }
  return spec;
}

// --- script-visible operations ---

PyObject *FindModule(PyObject *self, PyObject *args) {
  PyObject *name = nullptr;
  PyObject *path = nullptr;
  if (!PyArg_ParseTuple(args, "U|O:find_module", &name, &path)) {
    return nullptr;
  }
  const int found = Lookup(self, name, path);
  if (found < 0) {
    return nullptr;
  }
  PyObject *result = found == 1 ? self : Py_None;
  Py_INCREF(result);
  return result;
}

PyObject *FindSpec(PyObject *self, PyObject *args) {
  PyObject *name = nullptr;
  PyObject *path = nullptr;
  PyObject *target = nullptr;
  if (!PyArg_ParseTuple(args, "U|OO:find_spec", &name, &path, &target)) {
    return nullptr;
  }
  const int found = Lookup(self, name, path);
  if (found < 0) {
    return nullptr;
  }
  if (found == 0) {
    Py_RETURN_NONE;
  }
  PyObject *spec = GuardEngineCall<PyObject *>(
      nullptr, [&] { return NewModuleSpec(self, *ImporterOf(self).Pending); });
  if (spec == nullptr) {
    ReplacePending(self, nullptr);
  }
  return spec;
}

// The interpreter makes the module itself.
PyObject *CreateModule(PyObject *, PyObject *) {
  Py_RETURN_NONE;
}

PyObject *ExecModule(PyObject *self, PyObject *module) {
  PyObject *name = PyModule_GetNameObject(module);
  if (name == nullptr) {
    return nullptr;
  }
  TModuleLoader *loader = TakeLoader(self, name);
  Py_DECREF(name);
  if (loader == nullptr) {
    return nullptr;
  }
  const bool executed = loader->ExecuteInto(module, self);
  delete loader;
  if (!executed) {
    return nullptr;
  }
  Py_RETURN_NONE;
}

PyObject *LoadModule(PyObject *self, PyObject *args) {
  PyObject *name = nullptr;
  if (!PyArg_ParseTuple(args, "U:load_module", &name)) {
    return nullptr;
  }
  TModuleLoader *loader = TakeLoader(self, name);
  if (loader == nullptr) {
    return nullptr;
  }
  PyObject *module = loader->LoadModule(self);
  delete loader;
  return module;
}

PyObject *GetSource(PyObject *, PyObject *args) {
  PyObject *name = nullptr;
  if (!PyArg_ParseTuple(args, "U:get_source", &name)) {
    return nullptr;
  }
  return NoModuleNamed(name);
}

// Where the module's compiled file is, as the scripts see it, without loading it.
PyObject *GetRealPath(PyObject *self, PyObject *args) {
  PyObject *name = nullptr;
  if (!PyArg_ParseTuple(args, "U:get_realpath", &name)) {
    return nullptr;
  }
  TModuleLoader *loader = GuardEngineCall<TModuleLoader *>(
      nullptr, [&] { return FindModuleFile(*ImporterOf(self).Roots, name, nullptr); });
  if (loader == nullptr) {
    return PyErr_Occurred() != nullptr ? nullptr : NoModuleNamed(name);
  }
  PyObject *path = PyUnicode_FromString(loader->GetRealPathText().c_str());
  delete loader;
  return path;
}

// Sets every value of the dictionary to None, then empties it; errors are cleared.
void EmptyModuleDictionary(PyObject *module) {
  PyObject *dictionary = PyObject_GetAttrString(module, "__dict__");
  if (dictionary == nullptr || !PyDict_Check(dictionary)) {
    Py_XDECREF(dictionary);
    PyErr_Clear();
    return;
  }
  if (PyObject *keys = PyDict_Keys(dictionary)) {
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(keys); ++i) {
      if (PyDict_SetItem(dictionary, PyList_GET_ITEM(keys, i), Py_None) < 0) {
        PyErr_Clear();
      }
    }
    Py_DECREF(keys);
  }
  PyDict_Clear(dictionary);
  Py_DECREF(dictionary);
  PyErr_Clear();
}

PyObject *UnloadEverything(PyObject *self, PyObject *args) {
  if (!PyArg_ParseTuple(args, ":unload_everything")) {
    return nullptr;
  }
  PyObject *modules = PySys_GetObject("modules");
  if (modules == nullptr || !PyDict_Check(modules)) {
    PyErr_SetString(PyExc_RuntimeError, "sys.modules is missing");
    return nullptr;
  }
  Py_INCREF(modules);
  PyObject *keys = PyDict_Keys(modules);
  PyObject *removed = PyList_New(0);
  if (keys == nullptr || removed == nullptr) {
    Py_XDECREF(keys);
    Py_XDECREF(removed);
    Py_DECREF(modules);
    return nullptr;
  }
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(keys); ++i) {
    PyObject *key = PyList_GET_ITEM(keys, i);
    PyObject *module = PyDict_GetItemWithError(modules, key);
    if (module == nullptr || module == Py_None) {
      PyErr_Clear();
      continue;
    }
    Py_INCREF(module);
    PyObject *loader = PyObject_GetAttrString(module, "__loader__");
    if (loader == nullptr) {
      PyErr_Clear();
    } else if (loader == self) {
      EmptyModuleDictionary(module);
      if (PyDict_SetItem(modules, key, Py_None) < 0 || PyList_Append(removed, key) < 0) {
        PyErr_Clear();
      }
    }
    Py_XDECREF(loader);
    Py_DECREF(module);
  }
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(removed); ++i) {
    if (PyDict_DelItem(modules, PyList_GET_ITEM(removed, i)) < 0) {
      PyErr_Clear();
    }
  }
  Py_DECREF(removed);
  Py_DECREF(keys);
  Py_DECREF(modules);
  Py_RETURN_NONE;
}

void ImporterDealloc(PyObject *self) {
  PyTypeObject *type = Py_TYPE(self);
  TVirtualFileSystemImporter &importer = ImporterOf(self);
  delete importer.Pending;
  delete importer.Roots;
  type->tp_free(self);
  Py_DECREF(type);
}

PyMethodDef g_ImporterMethods[] = {
    {"find_spec", AsMethod(&FindSpec), METH_VARARGS, nullptr},
    {"create_module", AsMethod(&CreateModule), METH_O, nullptr},
    {"exec_module", AsMethod(&ExecModule), METH_O, nullptr},
    {"find_module", AsMethod(&FindModule), METH_VARARGS, nullptr},
    {"load_module", AsMethod(&LoadModule), METH_VARARGS, nullptr},
    {"get_source", AsMethod(&GetSource), METH_VARARGS, nullptr},
    {"get_realpath", AsMethod(&GetRealPath), METH_VARARGS, nullptr},
    {"unload_everything", AsMethod(&UnloadEverything), METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PyType_Slot g_ImporterSlots[] = {{Py_tp_dealloc, reinterpret_cast<void *>(&ImporterDealloc)},
                                 {Py_tp_methods, g_ImporterMethods},
                                 {0, nullptr}};

PyType_Spec g_ImporterSpec = {"TVirtualFileSystemImporter", sizeof(TVirtualFileSystemImporter), 0,
                              Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION,
                              g_ImporterSlots};

PyObject *g_ImporterType = nullptr;

// The importer type belongs to the interpreter's import layer as the scripts see it.
constexpr const char *kImporterModule = "_manager";

} // namespace

PyObject *CreateVirtualFileSystemImporter(const TFileName *roots, std::size_t count) {
  PyTypeObject *type = GetOrCreateType(&g_ImporterType, g_ImporterSpec, kImporterModule);
  if (type == nullptr) {
    return nullptr;
  }
  auto *importer = PyObject_New(TVirtualFileSystemImporter, type);
  if (importer == nullptr) {
    return nullptr;
  }
  importer->Pending = nullptr;
  importer->Roots = nullptr;
  return GuardEngineCall<PyObject *>(nullptr, [&]() -> PyObject * {
    try {
      importer->Roots = new std::vector<TFileName>(roots, roots + count);
    } catch (...) {
      Py_DECREF(importer);
      throw;
    }
    return reinterpret_cast<PyObject *>(importer);
  });
}

bool IsVirtualFileSystemImporter(PyObject *object) {
  return g_ImporterType != nullptr &&
         Py_IS_TYPE(object, reinterpret_cast<PyTypeObject *>(g_ImporterType));
}

bool InsertIntoMetaPath(PyObject *importer) {
  PyObject *metaPath = PySys_GetObject("meta_path");
  if (metaPath == nullptr || !PyList_Check(metaPath)) {
    PyErr_SetString(PyExc_RuntimeError, "sys.meta_path is not a list");
    return false;
  }
  Py_ssize_t position = PyList_GET_SIZE(metaPath);
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(metaPath); ++i) {
    PyObject *finder = PyList_GET_ITEM(metaPath, i);
    PyObject *name = PyObject_GetAttrString(finder, "__name__");
    const char *text = name != nullptr && PyUnicode_Check(name) ? PyUnicode_AsUTF8(name) : nullptr;
    const bool isPathFinder = text != nullptr && std::string_view(text) == "PathFinder";
    Py_XDECREF(name);
    PyErr_Clear();
    if (isPathFinder) {
      position = i;
      break;
    }
  }
  return PyList_Insert(metaPath, position, importer) == 0;
}

} // namespace Qelvane::Python
