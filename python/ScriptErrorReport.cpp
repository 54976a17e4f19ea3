#include "python/ScriptErrorReport.h"

#include "python/SourceLineReader.h"

#include <sstream>

namespace Qelvane::Python {

namespace {

// Longest map name a report writes.
constexpr std::size_t kMapNameLimit = 1023;

// The UTF-8 text of a str, or null.
const char *TextOf(PyObject *object) {
  return object != nullptr && PyUnicode_Check(object) ? PyUnicode_AsUTF8(object) : nullptr;
}

// An int attribute of sys, or none when it is absent or not an int.
std::optional<long> SysInt(const char *name) {
  PyObject *value = PySys_GetObject(name);
  if (value == nullptr || !PyLong_Check(value)) {
    return std::nullopt;
  }
  const long number = PyLong_AsLong(value);
  if (number == -1 && PyErr_Occurred() != nullptr) {
    PyErr_Clear();
    return std::nullopt;
  }
  return number;
}

void SetSysInt(const char *name, long value) {
  if (PyObject *number = PyLong_FromLong(value)) {
    PySys_SetObject(name, number);
    Py_DECREF(number);
  }
  PyErr_Clear();
}

// Writes str(object), or "<unprintable TYPE object>" when that fails.
void WriteStrOrUnprintable(std::ostream &out, PyObject *object) {
  if (PyUnicode_Check(object)) {
    if (const char *text = PyUnicode_AsUTF8(object)) {
      out << text;
      return;
    }
    PyErr_Clear();
  }
  PyObject *text = PyObject_Str(object);
  const char *utf8 = TextOf(text);
  if (utf8 != nullptr) {
    out << utf8;
  } else {
    out << "<unprintable " << Py_TYPE(object)->tp_name << " object>";
  }
  Py_XDECREF(text);
  PyErr_Clear();
}

// A long attribute, or -1.
long LongAttribute(PyObject *object, const char *name) {
  PyObject *value = PyObject_GetAttrString(object, name);
  long number = value != nullptr ? PyLong_AsLong(value) : -1;
  Py_XDECREF(value);
  PyErr_Clear();
  return number;
}

// A str attribute's text, or "".
std::string TextAttribute(PyObject *object, const char *name) {
  PyObject *value = PyObject_GetAttrString(object, name);
  const char *text = TextOf(value);
  std::string result = text != nullptr ? text : "";
  Py_XDECREF(value);
  PyErr_Clear();
  return result;
}

void WriteTraceback(std::ostream &report, std::ostream &locations, PyObject *traceback) {
  report << "Traceback (most recent call last):\n";
  long limit = SysInt("tracebacklimit").value_or(kDefaultTracebackLimit);
  if (limit < 0) {
    limit = 0;
  }
  // Entries from the outermost frame inward; the first `limit` ones are reported.
  Py_INCREF(traceback);
  PyObject *entry = traceback;
  for (long count = 0; entry != nullptr && entry != Py_None && count < limit; ++count) {
    const long line = LongAttribute(entry, "tb_lineno");
    PyObject *frame = PyObject_GetAttrString(entry, "tb_frame");
    PyObject *code = frame != nullptr ? PyObject_GetAttrString(frame, "f_code") : nullptr;
    PyErr_Clear();
    const std::string file = code != nullptr ? TextAttribute(code, "co_filename") : "";
    const std::string name = code != nullptr ? TextAttribute(code, "co_name") : "";
    Py_XDECREF(code);
    Py_XDECREF(frame);
    report << "  File \"" << file << "\", line " << line << ", in " << name << "\n";
    if (const std::optional<std::string> source = ReadSourceLine(file.c_str(), line)) {
      report << "    " << *source << "\n";
    }
    locations << "\"" << file << "\" line " << line << " : " << name << "\n";
    PyObject *next = PyObject_GetAttrString(entry, "tb_next");
    PyErr_Clear();
    Py_DECREF(entry);
    entry = next;
  }
  Py_XDECREF(entry);
}

void WriteExceptionName(std::ostream &report, PyObject *type) {
  if (type == Py_None || PyUnicode_Check(type) || PyExceptionInstance_Check(type)) {
    WriteStrOrUnprintable(report, type);
    return;
  }
  PyObject *name = PyObject_GetAttrString(type, "__name__");
  if (name == nullptr) {
    PyErr_Clear();
    report << "<unnamed " << Py_TYPE(type)->tp_name << " object>";
    return;
  }
  if (const char *text = TextOf(name)) {
    report << text;
  } else {
    PyErr_Clear();
    PyObject *asText = PyObject_Str(name);
    const char *utf8 = TextOf(asText);
    report << (utf8 != nullptr ? utf8 : "<unprintable name>");
    Py_XDECREF(asText);
    PyErr_Clear();
  }
  Py_DECREF(name);
}

} // namespace

TScriptErrorReport BuildScriptErrorReport(PyObject *type, PyObject *value, PyObject *traceback,
                                          const TScriptReportContext &context) {
  std::ostringstream report;
  std::ostringstream locations;
  if (context.Revision != 0) {
    report << "Revision SVN: " << context.Revision << " - " << context.RevisionText << "\n\n";
  }
  if (!context.CurrentMap.empty()) {
    report << "Current Map: " << context.CurrentMap.substr(0, kMapNameLimit) << "\n\n";
  }
  const std::optional<long> ignored = SysInt("ignore_count");
  const long previous = ignored.value_or(0) > 0 ? *ignored : 0;
  if (previous > 0) {
    report << "Previously ignored errors: " << previous << "\n\n";
  }
  SetSysInt("ignore_count", previous + 1);

  if (traceback != nullptr && PyTraceBack_Check(traceback)) {
    WriteTraceback(report, locations, traceback);
  }
  WriteExceptionName(report, type);
  if (value != nullptr && value != Py_None) {
    report << ": ";
    WriteStrOrUnprintable(report, value);
  }
  report << "\n";
  return TScriptErrorReport{report.str(), locations.str()};
}

} // namespace Qelvane::Python
