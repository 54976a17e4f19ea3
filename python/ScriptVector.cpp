#include "python/ScriptVector.h"

#include "python/InterpreterObjects.h"

#include <cmath>
#include <ostream>
#include <sstream>

namespace Qelvane::Python {

namespace {

struct TScriptVector {
  PyObject_HEAD float X;
  float Y;
  float Z;
};

// Significant digits of the two text forms: enough to read a 32-bit float back (repr), and a
// shorter form for display (str).
constexpr int kReprDigits = 17;
constexpr int kStrDigits = 12;

// 2 pi and pi as 32-bit floats: angles are brought into (-pi, pi] before their cosine and sine.
constexpr float kTwoPi = 6.2831854820251465f;
constexpr float kPi = 3.1415927f;

PyObject *g_VectorType = nullptr;

TScriptVector &Of(PyObject *object) {
  return *reinterpret_cast<TScriptVector *>(object);
}

// The vector when the object is exactly one, else null.
const TScriptVector *ExactVector(PyObject *object) {
  return g_VectorType != nullptr &&
                 Py_IS_TYPE(object, reinterpret_cast<PyTypeObject *>(g_VectorType))
             ? &Of(object)
             : nullptr;
}

PyObject *VectorTypeObject() {
  return reinterpret_cast<PyObject *>(GetScriptVectorType());
}

float SquaredLength(const TScriptVector &v) {
  return v.X * v.X + v.Y * v.Y + v.Z * v.Z;
}
float SquaredLength2D(const TScriptVector &v) {
  return v.X * v.X + v.Y * v.Y;
}
float Length(const TScriptVector &v) {
  return std::sqrt(SquaredLength(v));
}

float SquaredDistance(const TScriptVector &a, const TScriptVector &b) {
  const float dx = a.X - b.X;
  const float dy = a.Y - b.Y;
  const float dz = a.Z - b.Z;
  return dx * dx + dy * dy + dz * dz;
}

float SquaredDistance2D(const TScriptVector &a, const TScriptVector &b) {
  const float dx = a.X - b.X;
  const float dy = a.Y - b.Y;
  return dx * dx + dy * dy;
}

float NormaliseAngle(float angle) {
  float a = std::fmod(angle, kTwoPi);
  if (a <= -kPi) {
    a += kTwoPi;
  } else if (a > kPi) {
    a -= kTwoPi;
  }
  return a;
}

PyObject *ZeroDivision() {
  PyErr_SetNone(PyExc_ZeroDivisionError);
  return nullptr;
}

// A number operand: true with the value; false when the object is no number (error cleared, the
// operator answers "not implemented") or out of range (error kept, reported in `failed`).
bool NumberOperand(PyObject *object, float &value, bool &failed) {
  failed = false;
  if (ConvertToFloat32(object, value)) {
    return true;
  }
  if (PyErr_ExceptionMatches(PyExc_TypeError)) {
    PyErr_Clear();
  } else {
    failed = true;
  }
  return false;
}

PyObject *Scaled(const TScriptVector &v, float factor) {
  return NewScriptVector(v.X * factor, v.Y * factor, v.Z * factor);
}

// --- construction and text ---

PyObject *VectorNew(PyTypeObject *, PyObject *args, PyObject *kwds) {
  const Py_ssize_t count = PyTuple_GET_SIZE(args);
  const bool noKeywords = kwds == nullptr || PyDict_GET_SIZE(kwds) == 0;
  if (count == 0 && noKeywords) {
    return NewScriptVector(0.0f, 0.0f, 0.0f);
  }
  if (count == 1 && noKeywords && Py_IS_TYPE(PyTuple_GET_ITEM(args, 0), GetScriptVectorType())) {
    const TScriptVector &source = Of(PyTuple_GET_ITEM(args, 0));
    return NewScriptVector(source.X, source.Y, source.Z);
  }
  static const char *keywords[] = {"x", "y", "z", nullptr};
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  if (!PyArg_ParseTupleAndKeywords(args, kwds, "|fff:vector.__init__",
                                   const_cast<char **>(keywords), &x, &y, &z)) {
    return nullptr;
  }
  return NewScriptVector(x, y, z);
}

PyObject *TextOf(PyObject *self, int digits) {
  const TScriptVector &v = Of(self);
  std::ostringstream text;
  text.precision(digits);
  text << Py_TYPE(self)->tp_name << "(" << double(v.X) << ", " << double(v.Y) << ", " << double(v.Z)
       << ")";
  return PyUnicode_FromString(text.str().c_str());
}

PyObject *VectorRepr(PyObject *self) {
  return TextOf(self, kReprDigits);
}
PyObject *VectorStr(PyObject *self) {
  return TextOf(self, kStrDigits);
}

// --- numbers ---

PyObject *VectorAdd(PyObject *a, PyObject *b) {
  if (!IsScriptVector(a) || !IsScriptVector(b)) {
    Py_RETURN_NOTIMPLEMENTED;
  }
  return NewScriptVector(Of(a).X + Of(b).X, Of(a).Y + Of(b).Y, Of(a).Z + Of(b).Z);
}

PyObject *VectorSubtract(PyObject *a, PyObject *b) {
  if (!IsScriptVector(a) || !IsScriptVector(b)) {
    Py_RETURN_NOTIMPLEMENTED;
  }
  return NewScriptVector(Of(a).X - Of(b).X, Of(a).Y - Of(b).Y, Of(a).Z - Of(b).Z);
}

PyObject *VectorInPlaceAdd(PyObject *a, PyObject *b) {
  if (!IsScriptVector(a) || !IsScriptVector(b)) {
    Py_RETURN_NOTIMPLEMENTED;
  }
  Of(a).X += Of(b).X;
  Of(a).Y += Of(b).Y;
  Of(a).Z += Of(b).Z;
  Py_INCREF(a);
  return a;
}

PyObject *VectorInPlaceSubtract(PyObject *a, PyObject *b) {
  if (!IsScriptVector(a) || !IsScriptVector(b)) {
    Py_RETURN_NOTIMPLEMENTED;
  }
  Of(a).X -= Of(b).X;
  Of(a).Y -= Of(b).Y;
  Of(a).Z -= Of(b).Z;
  Py_INCREF(a);
  return a;
}

PyObject *VectorMultiply(PyObject *a, PyObject *b) {
  PyObject *vector = IsScriptVector(a) ? a : b;
  PyObject *number = vector == a ? b : a;
  float factor = 0.0f;
  bool failed = false;
  if (!IsScriptVector(vector) || IsScriptVector(number) || !NumberOperand(number, factor, failed)) {
    if (failed) {
      return nullptr;
    }
    Py_RETURN_NOTIMPLEMENTED;
  }
  return Scaled(Of(vector), factor);
}

PyObject *VectorInPlaceMultiply(PyObject *a, PyObject *b) {
  float factor = 0.0f;
  bool failed = false;
  if (!IsScriptVector(a) || IsScriptVector(b) || !NumberOperand(b, factor, failed)) {
    if (failed) {
      return nullptr;
    }
    Py_RETURN_NOTIMPLEMENTED;
  }
  Of(a).X *= factor;
  Of(a).Y *= factor;
  Of(a).Z *= factor;
  Py_INCREF(a);
  return a;
}

// A number divided by a vector is the vector divided by that number.
PyObject *VectorDivide(PyObject *a, PyObject *b) {
  PyObject *vector = IsScriptVector(a) ? a : b;
  PyObject *number = vector == a ? b : a;
  float divisor = 0.0f;
  bool failed = false;
  if (!IsScriptVector(vector) || IsScriptVector(number) ||
      !NumberOperand(number, divisor, failed)) {
    if (failed) {
      return nullptr;
    }
    Py_RETURN_NOTIMPLEMENTED;
  }
  if (divisor == 0.0f) {
    PyErr_SetString(PyExc_ZeroDivisionError, "float division");
    return nullptr;
  }
  return Scaled(Of(vector), 1.0f / divisor);
}

PyObject *VectorInPlaceDivide(PyObject *a, PyObject *b) {
  float divisor = 0.0f;
  bool failed = false;
  if (!IsScriptVector(a) || IsScriptVector(b) || !NumberOperand(b, divisor, failed)) {
    if (failed) {
      return nullptr;
    }
    Py_RETURN_NOTIMPLEMENTED;
  }
  if (divisor == 0.0f) {
    PyErr_SetString(PyExc_ValueError, "float division");
    return nullptr;
  }
  const float factor = 1.0f / divisor;
  Of(a).X *= factor;
  Of(a).Y *= factor;
  Of(a).Z *= factor;
  Py_INCREF(a);
  return a;
}

PyObject *VectorNegative(PyObject *self) {
  const TScriptVector &v = Of(self);
  return NewScriptVector(-v.X, -v.Y, -v.Z);
}

PyObject *VectorPositive(PyObject *self) {
  const TScriptVector &v = Of(self);
  return NewScriptVector(v.X, v.Y, v.Z);
}

PyObject *VectorDot(PyObject *a, PyObject *b) {
  if (!IsScriptVector(a) || !IsScriptVector(b)) {
    Py_RETURN_NOTIMPLEMENTED;
  }
  const float dot = Of(a).X * Of(b).X + Of(a).Y * Of(b).Y + Of(a).Z * Of(b).Z;
  return PyFloat_FromDouble(dot);
}

int VectorBool(PyObject *self) {
  const TScriptVector &v = Of(self);
  return v.X != 0.0f || v.Y != 0.0f || v.Z != 0.0f;
}

PyObject *VectorCompare(PyObject *a, PyObject *b, int operation) {
  if (!IsScriptVector(a) || !IsScriptVector(b) || (operation != Py_EQ && operation != Py_NE)) {
    Py_RETURN_NOTIMPLEMENTED;
  }
  const bool equal = Of(a).X == Of(b).X && Of(a).Y == Of(b).Y && Of(a).Z == Of(b).Z;
  return PyBool_FromLong(equal == (operation == Py_EQ));
}

// --- sequence ---

constexpr Py_ssize_t kComponentCount = 3;

float *Component(PyObject *self, Py_ssize_t index) {
  TScriptVector &v = Of(self);
  switch (index) {
  case 0:
    return &v.X;
  case 1:
    return &v.Y;
  case 2:
    return &v.Z;
  default:
    return nullptr;
  }
}

Py_ssize_t VectorLength(PyObject *) {
  return kComponentCount;
}

PyObject *VectorItem(PyObject *self, Py_ssize_t index) {
  const float *component = Component(self, index);
  if (component == nullptr) {
    PyErr_SetString(PyExc_IndexError, "index out of range");
    return nullptr;
  }
  return PyFloat_FromDouble(*component);
}

int VectorAssignItem(PyObject *self, Py_ssize_t index, PyObject *value) {
  if (value == nullptr) {
    PyErr_SetString(PyExc_TypeError, "cannot delete vector items");
    return -1;
  }
  float *component = Component(self, index);
  if (component == nullptr) {
    PyErr_SetString(PyExc_IndexError, "index out of range");
    return -1;
  }
  float converted = 0.0f;
  if (!ConvertToFloat32(value, converted)) {
    return -1;
  }
  *component = converted;
  return 0;
}

int VectorContains(PyObject *self, PyObject *value) {
  float tested = 0.0f;
  if (!ConvertToFloat32(value, tested)) {
    PyErr_Clear();
    return 0;
  }
  const TScriptVector &v = Of(self);
  return tested == v.X || tested == v.Y || tested == v.Z;
}

PyObject *AsTuple(const TScriptVector &v) {
  return Py_BuildValue("(ddd)", v.X, v.Y, v.Z);
}

PyObject *VectorIterate(PyObject *self) {
  PyObject *components = AsTuple(Of(self));
  if (components == nullptr) {
    return nullptr;
  }
  PyObject *iterator = PyObject_GetIter(components);
  Py_DECREF(components);
  return iterator;
}

// --- attributes ---

int SetComponent(PyObject *self, PyObject *value, void *closure) {
  const auto index = reinterpret_cast<Py_ssize_t>(closure);
  if (value == nullptr) {
    PyErr_Format(PyExc_TypeError, "cannot delete '%c' attribute", "xyz"[index]);
    return -1;
  }
  return VectorAssignItem(self, index, value);
}

PyObject *GetComponent(PyObject *self, void *closure) {
  return VectorItem(self, reinterpret_cast<Py_ssize_t>(closure));
}

PyObject *GetNorme(PyObject *self, void *) {
  return PyFloat_FromDouble(Length(Of(self)));
}

int SetNorme(PyObject *self, PyObject *value, void *) {
  if (value == nullptr) {
    PyErr_SetString(PyExc_TypeError, "cannot delete 'norme' attribute");
    return -1;
  }
  float length = 0.0f;
  if (!ConvertToFloat32(value, length)) {
    return -1;
  }
  TScriptVector &v = Of(self);
  const float current = Length(v);
  if (current == 0.0f) {
    PyErr_SetNone(PyExc_ZeroDivisionError);
    return -1;
  }
  const float factor = length / current;
  v.X *= factor;
  v.Y *= factor;
  v.Z *= factor;
  return 0;
}

PyObject *GetSquaredNorme(PyObject *self, void *) {
  return PyFloat_FromDouble(SquaredLength(Of(self)));
}
PyObject *GetNorme2D(PyObject *self, void *) {
  return PyFloat_FromDouble(std::sqrt(SquaredLength2D(Of(self))));
}
PyObject *GetSquaredNorme2D(PyObject *self, void *) {
  return PyFloat_FromDouble(SquaredLength2D(Of(self)));
}
PyObject *GetAsTuple(PyObject *self, void *) {
  return AsTuple(Of(self));
}

PyGetSetDef g_VectorGetSets[] = {
    {"x", &GetComponent, &SetComponent, nullptr, reinterpret_cast<void *>(0)},
    {"y", &GetComponent, &SetComponent, nullptr, reinterpret_cast<void *>(1)},
    {"z", &GetComponent, &SetComponent, nullptr, reinterpret_cast<void *>(2)},
    {"norme", &GetNorme, &SetNorme, nullptr, nullptr},
    {"squared_norme", &GetSquaredNorme, nullptr, nullptr, nullptr},
    {"norme2d", &GetNorme2D, nullptr, nullptr, nullptr},
    {"squared_norme2d", &GetSquaredNorme2D, nullptr, nullptr, nullptr},
    {"as_tuple", &GetAsTuple, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

// --- methods ---

PyObject *Normalise(PyObject *self, PyObject *) {
  const float length = Length(Of(self));
  if (length == 0.0f) {
    return ZeroDivision();
  }
  return Scaled(Of(self), 1.0f / length);
}

PyObject *IsNormalise(PyObject *self, PyObject *) {
  return PyBool_FromLong(Length(Of(self)) == 1.0f);
}

PyObject *IsZero(PyObject *self, PyObject *) {
  return PyBool_FromLong(!VectorBool(self));
}

PyObject *GetSide(PyObject *self, PyObject *args) {
  PyObject *other = nullptr;
  if (!PyArg_ParseTuple(args, "O!:vector.get_side", GetScriptVectorType(), &other)) {
    return nullptr;
  }
  return PyFloat_FromDouble(Of(self).X * Of(other).Y - Of(self).Y * Of(other).X);
}

PyObject *Rotate(PyObject *self, PyObject *) {
  return NewScriptVector(Of(self).Y, -Of(self).X, 0.0f);
}

// Cosine and sine of a normalised angle, taken in double precision, as 32-bit floats.
void CosSin(float angle, float &c, float &s) {
  const double a = NormaliseAngle(angle);
  c = static_cast<float>(std::cos(a));
  s = static_cast<float>(std::sin(a));
}

PyObject *RotateAngle(PyObject *self, PyObject *args) {
  float angle = 0.0f;
  if (!PyArg_ParseTuple(args, "f:vector.rotate_angle", &angle)) {
    return nullptr;
  }
  float c = 0.0f;
  float s = 0.0f;
  CosSin(angle, c, s);
  const TScriptVector &v = Of(self);
  return NewScriptVector(v.X * c - v.Y * s, v.Y * c + v.X * s, 0.0f);
}

PyObject *GetAngleX(PyObject *self, PyObject *) {
  return PyFloat_FromDouble(static_cast<float>(std::atan2(double(Of(self).Y), double(Of(self).X))));
}

PyObject *GetAngle3D(PyObject *self, PyObject *args) {
  PyObject *other = nullptr;
  if (!PyArg_ParseTuple(args, "O!:vector.get_angle_3d", GetScriptVectorType(), &other)) {
    return nullptr;
  }
  const TScriptVector &a = Of(self);
  const TScriptVector &b = Of(other);
  const float lengths = Length(a) * Length(b);
  if (lengths == 0.0f) {
    return ZeroDivision();
  }
  float cosine = (a.X * b.X + a.Y * b.Y + a.Z * b.Z) / lengths;
  cosine = cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine);
  return PyFloat_FromDouble(static_cast<float>(std::acos(double(cosine))));
}

PyObject *FromAngle(PyObject *, PyObject *args) {
  float angle = 0.0f;
  if (!PyArg_ParseTuple(args, "f:vector.from_angle", &angle)) {
    return nullptr;
  }
  float c = 0.0f;
  float s = 0.0f;
  CosSin(angle, c, s);
  return NewScriptVector(c, s, 0.0f);
}

PyObject *NormeLessOrEqual(PyObject *, PyObject *args) {
  PyObject *v = nullptr;
  float d = 0.0f;
  if (!PyArg_ParseTuple(args, "O!f:vector.norme_less_or_equal", GetScriptVectorType(), &v, &d)) {
    return nullptr;
  }
  return PyBool_FromLong(d * d >= SquaredLength(Of(v)));
}

// The argument formats of the four distance tests.
constexpr char kDistanceLessOrEqual[] = "O!O!f:vector.distance_less_or_equal";
constexpr char kDistanceMoreOrEqual[] = "O!O!f:vector.distance_more_or_equal";
constexpr char kDistance2DLessOrEqual[] = "O!O!f:vector.distance2D_less_or_equal";
constexpr char kDistance2DMoreOrEqual[] = "O!O!f:vector.distance2D_more_or_equal";

// A distance test of two vectors against a distance, on squares: within (squared distance at
// most d squared) or beyond (at least).
template <const char *Format, float (*Squared)(const TScriptVector &, const TScriptVector &),
          bool Within>
PyObject *DistanceTest(PyObject *, PyObject *args) {
  PyObject *a = nullptr;
  PyObject *b = nullptr;
  float d = 0.0f;
  if (!PyArg_ParseTuple(args, Format, GetScriptVectorType(), &a, GetScriptVectorType(), &b, &d)) {
    return nullptr;
  }
  const float squared = Squared(Of(a), Of(b));
  return PyBool_FromLong(Within ? d * d >= squared : squared >= d * d);
}

PyObject *Distance2DSquared(PyObject *, PyObject *args) {
  PyObject *a = nullptr;
  PyObject *b = nullptr;
  if (!PyArg_ParseTuple(args, "O!O!:vector.distance2D_squared", GetScriptVectorType(), &a,
                        GetScriptVectorType(), &b)) {
    return nullptr;
  }
  return PyFloat_FromDouble(SquaredDistance2D(Of(a), Of(b)));
}

PyObject *Reduce(PyObject *self, PyObject *) {
  const TScriptVector &v = Of(self);
  return Py_BuildValue("(O(ddd)OOO)", VectorTypeObject(), v.X, v.Y, v.Z, Py_None, Py_None, Py_None);
}

constexpr int kStatic = METH_VARARGS | METH_STATIC;

PyMethodDef g_VectorMethods[] = {
    {"normalise", AsMethod(&Normalise), METH_NOARGS, nullptr},
    {"is_normalise", AsMethod(&IsNormalise), METH_NOARGS, nullptr},
    {"is_zero", AsMethod(&IsZero), METH_NOARGS, nullptr},
    {"get_side", AsMethod(&GetSide), METH_VARARGS, nullptr},
    {"rotate", AsMethod(&Rotate), METH_NOARGS, nullptr},
    {"rotate_angle", AsMethod(&RotateAngle), METH_VARARGS, nullptr},
    {"get_angle_x", AsMethod(&GetAngleX), METH_NOARGS, nullptr},
    {"get_angle_3d", AsMethod(&GetAngle3D), METH_VARARGS, nullptr},
    {"from_angle", AsMethod(&FromAngle), kStatic, nullptr},
    {"norme_less_or_equal", AsMethod(&NormeLessOrEqual), kStatic, nullptr},
    {"distance_less_or_equal",
     AsMethod(&DistanceTest<kDistanceLessOrEqual, &SquaredDistance, true>), kStatic, nullptr},
    {"distance_more_or_equal",
     AsMethod(&DistanceTest<kDistanceMoreOrEqual, &SquaredDistance, false>), kStatic, nullptr},
    {"distance2D_less_or_equal",
     AsMethod(&DistanceTest<kDistance2DLessOrEqual, &SquaredDistance2D, true>), kStatic, nullptr},
    {"distance2D_more_or_equal",
     AsMethod(&DistanceTest<kDistance2DMoreOrEqual, &SquaredDistance2D, false>), kStatic, nullptr},
    {"distance2D_squared", AsMethod(&Distance2DSquared), kStatic, nullptr},
    {"__reduce__", AsMethod(&Reduce), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PyType_Slot g_VectorSlots[] = {
    {Py_tp_new, reinterpret_cast<void *>(&VectorNew)},
    {Py_tp_repr, reinterpret_cast<void *>(&VectorRepr)},
    {Py_tp_str, reinterpret_cast<void *>(&VectorStr)},
    {Py_tp_richcompare, reinterpret_cast<void *>(&VectorCompare)},
    {Py_tp_iter, reinterpret_cast<void *>(&VectorIterate)},
    {Py_tp_methods, g_VectorMethods},
    {Py_tp_getset, g_VectorGetSets},
    {Py_nb_add, reinterpret_cast<void *>(&VectorAdd)},
    {Py_nb_subtract, reinterpret_cast<void *>(&VectorSubtract)},
    {Py_nb_inplace_add, reinterpret_cast<void *>(&VectorInPlaceAdd)},
    {Py_nb_inplace_subtract, reinterpret_cast<void *>(&VectorInPlaceSubtract)},
    {Py_nb_multiply, reinterpret_cast<void *>(&VectorMultiply)},
    {Py_nb_inplace_multiply, reinterpret_cast<void *>(&VectorInPlaceMultiply)},
    {Py_nb_true_divide, reinterpret_cast<void *>(&VectorDivide)},
    {Py_nb_inplace_true_divide, reinterpret_cast<void *>(&VectorInPlaceDivide)},
    {Py_nb_negative, reinterpret_cast<void *>(&VectorNegative)},
    {Py_nb_positive, reinterpret_cast<void *>(&VectorPositive)},
    {Py_nb_xor, reinterpret_cast<void *>(&VectorDot)},
    {Py_nb_bool, reinterpret_cast<void *>(&VectorBool)},
    {Py_sq_length, reinterpret_cast<void *>(&VectorLength)},
    {Py_sq_item, reinterpret_cast<void *>(&VectorItem)},
    {Py_sq_ass_item, reinterpret_cast<void *>(&VectorAssignItem)},
    {Py_sq_contains, reinterpret_cast<void *>(&VectorContains)},
    {0, nullptr}};

PyType_Spec g_VectorSpec = {kVectorTypeName, sizeof(TScriptVector), 0, Py_TPFLAGS_DEFAULT,
                            g_VectorSlots};

// The built-in namespace's module name.
constexpr const char *kBuiltinsModule = "builtins";

} // namespace

PyTypeObject *GetScriptVectorType() {
  return GetOrCreateType(&g_VectorType, g_VectorSpec, kBuiltinsModule);
}

bool RegisterScriptVectorInBuiltins() {
  PyTypeObject *type = GetScriptVectorType();
  if (type == nullptr) {
    return false;
  }
  PyObject *builtins = PyImport_ImportModule(kBuiltinsModule);
  if (builtins == nullptr) {
    return false;
  }
  const int failed =
      PyObject_SetAttrString(builtins, kVectorTypeName, reinterpret_cast<PyObject *>(type));
  Py_DECREF(builtins);
  return failed == 0;
}

PyObject *NewScriptVector(const float xyz[3]) {
  return NewScriptVector(xyz[0], xyz[1], xyz[2]);
}

PyObject *NewScriptVector(float x, float y, float z) {
  PyTypeObject *type = GetScriptVectorType();
  if (type == nullptr) {
    return nullptr;
  }
  auto *vector = PyObject_New(TScriptVector, type);
  if (vector == nullptr) {
    return nullptr;
  }
  vector->X = x;
  vector->Y = y;
  vector->Z = z;
  return reinterpret_cast<PyObject *>(vector);
}

bool IsScriptVector(PyObject *object) {
  return g_VectorType != nullptr &&
         PyObject_TypeCheck(object, reinterpret_cast<PyTypeObject *>(g_VectorType));
}

float ScriptVectorX(PyObject *object) {
  const TScriptVector *vector = ExactVector(object);
  return vector != nullptr ? vector->X : -1.0f;
}

float ScriptVectorY(PyObject *object) {
  const TScriptVector *vector = ExactVector(object);
  return vector != nullptr ? vector->Y : -1.0f;
}

float ScriptVectorZ(PyObject *object) {
  const TScriptVector *vector = ExactVector(object);
  return vector != nullptr ? vector->Z : -1.0f;
}

void ReadScriptVector(PyObject *vector, float xyz[3]) {
  xyz[0] = Of(vector).X;
  xyz[1] = Of(vector).Y;
  xyz[2] = Of(vector).Z;
}

} // namespace Qelvane::Python
