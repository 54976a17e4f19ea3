#include "python/DebugStreams.h"

#include "python/InterpreterObjects.h"

#include <structmember.h>

#include <ostream>

namespace Qelvane::Python {

namespace {

struct TWrapperQelDebug {
  PyObject_HEAD
      // What the print statement of old scripts kept between items; carried as an attribute.
      int SoftSpace;
  std::uint32_t Tag;
};

struct TWrapperStdStream {
  PyObject_HEAD int SoftSpace;
  std::ostream *Stream;
};

// The text of a write: the argument must be text that encodes as UTF-8. A new bytes object, or
// null with the interpreter's error.
PyObject *EncodeWrittenText(PyObject *args) {
  PyObject *text = nullptr;
  if (!PyArg_ParseTuple(args, "O:write", &text)) {
    return nullptr;
  }
  PyObject *unicode = PyUnicode_FromObject(text);
  if (unicode == nullptr) {
    return nullptr;
  }
  PyObject *bytes = PyUnicode_AsUTF8String(unicode);
  Py_DECREF(unicode);
  return bytes;
}

PyObject *DebugWrite(PyObject *, PyObject *args) {
  PyObject *bytes = EncodeWrittenText(args);
  if (bytes == nullptr) {
    return nullptr;
  }
  Py_DECREF(bytes);
  Py_RETURN_NONE;
}

PyObject *DebugFlush(PyObject *, PyObject *) {
  Py_RETURN_NONE;
}

PyMethodDef g_DebugMethods[] = {{"write", AsMethod(&DebugWrite), METH_VARARGS, nullptr},
                                {"flush", AsMethod(&DebugFlush), METH_NOARGS, nullptr},
                                {nullptr, nullptr, 0, nullptr}};

PyMemberDef g_DebugMembers[] = {
    {"softspace", T_INT, offsetof(TWrapperQelDebug, SoftSpace), 0, nullptr},
    {nullptr, 0, 0, 0, nullptr}};

PyType_Slot g_DebugSlots[] = {
    {Py_tp_methods, g_DebugMethods}, {Py_tp_members, g_DebugMembers}, {0, nullptr}};

PyType_Spec g_DebugSpec = {"TWrapperQelDebug", sizeof(TWrapperQelDebug), 0,
                           Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, g_DebugSlots};

PyObject *g_DebugType = nullptr;

PyObject *StdWrite(PyObject *self, PyObject *args) {
  PyObject *bytes = EncodeWrittenText(args);
  if (bytes == nullptr) {
    return nullptr;
  }
  std::ostream &stream = *reinterpret_cast<TWrapperStdStream *>(self)->Stream;
  stream.write(PyBytes_AS_STRING(bytes), PyBytes_GET_SIZE(bytes));
  Py_DECREF(bytes);
  if (stream.fail()) {
    PyErr_SetNone(PyExc_OSError);
    return nullptr;
  }
  Py_RETURN_NONE;
}

PyObject *StdFlush(PyObject *self, PyObject *) {
  std::ostream &stream = *reinterpret_cast<TWrapperStdStream *>(self)->Stream;
  stream.flush();
  if (stream.fail()) {
    PyErr_SetNone(PyExc_OSError);
    return nullptr;
  }
  Py_RETURN_NONE;
}

PyMethodDef g_StdMethods[] = {{"write", AsMethod(&StdWrite), METH_VARARGS, nullptr},
                              {"flush", AsMethod(&StdFlush), METH_NOARGS, nullptr},
                              {nullptr, nullptr, 0, nullptr}};

PyMemberDef g_StdMembers[] = {
    {"softspace", T_INT, offsetof(TWrapperStdStream, SoftSpace), 0, nullptr},
    {nullptr, 0, 0, 0, nullptr}};

PyType_Slot g_StdSlots[] = {
    {Py_tp_methods, g_StdMethods}, {Py_tp_members, g_StdMembers}, {0, nullptr}};

PyType_Spec g_StdSpec = {"TWrapperStdStream", sizeof(TWrapperStdStream), 0,
                         Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, g_StdSlots};

PyObject *g_StdType = nullptr;

// The streams' types belong to the manager module.
constexpr const char *kStreamModule = "_manager";

} // namespace

PyObject *NewDebugStream(std::uint32_t tag) {
  PyTypeObject *type = GetOrCreateType(&g_DebugType, g_DebugSpec, kStreamModule);
  if (type == nullptr) {
    return nullptr;
  }
  auto *stream = PyObject_New(TWrapperQelDebug, type);
  if (stream == nullptr) {
    return nullptr;
  }
  stream->SoftSpace = 0;
  stream->Tag = tag;
  return reinterpret_cast<PyObject *>(stream);
}

std::uint32_t GetDebugStreamTag(PyObject *stream) {
  if (g_DebugType == nullptr ||
      !PyObject_TypeCheck(stream, reinterpret_cast<PyTypeObject *>(g_DebugType))) {
    return 0;
  }
  return reinterpret_cast<TWrapperQelDebug *>(stream)->Tag;
}

bool ReplaceStandardStreams() {
  for (const char *name : {"stdout", "stderr", "__stdout__", "__stderr__"}) {
    PyObject *stream = NewDebugStream(kStandardStreamTag);
    if (stream == nullptr) {
      return false;
    }
    const int failed = PySys_SetObject(name, stream);
    Py_DECREF(stream);
    if (failed != 0) {
      return false;
    }
  }
  return true;
}

PyObject *NewStdStreamWrapper(std::ostream &stream) {
  PyTypeObject *type = GetOrCreateType(&g_StdType, g_StdSpec, kStreamModule);
  if (type == nullptr) {
    return nullptr;
  }
  auto *wrapper = PyObject_New(TWrapperStdStream, type);
  if (wrapper == nullptr) {
    return nullptr;
  }
  wrapper->SoftSpace = 0;
  wrapper->Stream = &stream;
  return reinterpret_cast<PyObject *>(wrapper);
}

} // namespace Qelvane::Python
