// The script vector type: texts, operators, sequence access, lengths and angles, the conversions
// the bindings use, the engine utilities kept with it, and pickling.
#include "python/ScriptVector.h"
#include "python/ScriptVectorUtilities.h"
#include "python/tests/ScriptTestSupport.h"

namespace Qelvane::Python::Test {
namespace {

class VectorTest : public ScriptTest {
protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Run("import math, pickle\nv = vector(1, 2, 3)");
  }
};

TEST_F(VectorTest, EdgeCasesOfTheType) {
  struct Case {
    const char *expression;
    const char *expected;
  };
  const Case cases[] = {
      {"repr(v)", "vector(1, 2, 3)"},
      {"repr(vector(0.1, 0, 0))", "vector(0.10000000149011612, 0, 0)"},
      {"str(vector(0.1, 0, 0))", "vector(0.10000000149, 0, 0)"},
      {"vector(), vector(v) is not v, vector(z=5, x=1)",
       "(vector(0, 0, 0), True, vector(1, 0, 5))"},
      // A number divided by a vector is the vector divided by the number.
      {"2 / vector(2, 4, 6), vector(2, 4, 6) / 2", "(vector(1, 2, 3), vector(1, 2, 3))"},
      {"[math.copysign(1, c) for c in -vector(0, 1, 0)]", "[-1.0, -1.0, -1.0]"},
      {"v + v, v - v, 2 * v, v * 2, +v, v ^ v",
       "(vector(2, 4, 6), vector(0, 0, 0), "
       "vector(2, 4, 6), vector(2, 4, 6), vector(1, 2, 3), 14.0)"},
      {"bool(vector()), bool(vector(0, 0, -0.0)), bool(vector(0, 0, 1e-30))",
       "(False, False, True)"},
      {"v == vector(1, 2, 3), v != vector(1, 2, 3), v == (1, 2, 3), v != [1, 2, 3]",
       "(True, False, False, True)"},
      {"v[-1], v[0], len(v), list(v), v.as_tuple",
       "(3.0, 1.0, 3, [1.0, 2.0, 3.0], (1.0, 2.0, 3.0))"},
      {"2 in v, 4 in v, 'x' in v", "(True, False, False)"},
      {"v.squared_norme, vector(3, 4, 12).norme, v.squared_norme2d, vector(3, 4, 9).norme2d",
       "(14.0, 13.0, 5.0, 5.0)"},
      {"vector(0, 3, 4).normalise(), vector(0, 0, 1).is_normalise(), v.is_normalise()",
       "(vector(0, 0.60000002384185791, 0.80000001192092896), True, False)"},
      {"vector().is_zero(), v.is_zero()", "(True, False)"},
      {"vector(1, 0, 0).get_side(vector(0, 1, 0)), vector(0, 1, 0).get_side(vector(1, 0, 0))",
       "(1.0, -1.0)"},
      {"v.rotate(), v.rotate_angle(0)", "(vector(2, -1, 0), vector(1, 2, 0))"},
      {"abs(vector(1, 1, 0).get_angle_x() - math.atan2(1, 1)) < 1e-7", "True"},
      {"vector(1, 0, 0).get_angle_3d(vector(0, 5, 0))", "1.5707963705062866"},
      {"repr(vector.from_angle(math.pi / 2))", "vector(-4.3711388286737929e-08, 1, 0)"},
      {"abs(vector.from_angle(7).x - vector.from_angle(7 - 2 * math.pi).x) < 1e-6", "True"},
      {"vector.norme_less_or_equal(vector(3, 4, 0), 5), vector.norme_less_or_equal(v, 3)",
       "(True, False)"},
      {"vector.distance_less_or_equal(v, vector(1, 2, 8), 5), "
       "vector.distance_more_or_equal(v, vector(1, 2, 8), 5.5)",
       "(True, False)"},
      {"vector.distance2D_less_or_equal(v, vector(4, 6, 99), 5), "
       "vector.distance2D_more_or_equal(v, vector(4, 6, 99), 5), "
       "vector.distance2D_squared(v, vector(4, 6, 99))",
       "(True, True, 25.0)"},
      {"v.__reduce__()", "(<class 'vector'>, (1.0, 2.0, 3.0), None, None, None)"},
      {"repr(pickle.loads(pickle.dumps(vector(0.1, -0.0, 7))))",
       "vector(0.10000000149011612, -0, 7)"},
  };
  for (const Case &test : cases) {
    EXPECT_EQ(EvalText(test.expression), test.expected) << test.expression;
  }
}

TEST_F(VectorTest, FailuresAndInPlaceOperations) {
  Run("w = v\nw += vector(1, 1, 1)\nw -= vector(0, 0, 1)\nw *= 2\nw /= 4");
  EXPECT_EQ(EvalText("w is v, v"), "(True, vector(1, 1.5, 1.5))");
  Run("n = vector(3, 4, 0)\nn.norme = 10\nv.y = 9");
  EXPECT_EQ(EvalText("n, v[1]"), "(vector(6, 8, 0), 9.0)");
  struct Case {
    const char *statement;
    const char *error;
  };
  const Case cases[] = {
      {"v / 0", "ZeroDivisionError: float division"},
      {"0.0 / v", "ZeroDivisionError: float division"},
      {"v /= 0", "ValueError: float division"},
      {"vector().norme = 1", "ZeroDivisionError: "},
      {"del v.norme", "TypeError: cannot delete 'norme' attribute"},
      {"vector().normalise()", "ZeroDivisionError: "},
      {"vector(1, 0, 0).get_angle_3d(vector())", "ZeroDivisionError: "},
      {"v[3]", "IndexError: index out of range"},
      {"v[3] = 1", "IndexError: index out of range"},
      {"del v[0]", "TypeError: cannot delete vector items"},
      {"v * 1e39", "ValueError: Under- or over-flow occurred converting: 1e+39"},
      {"v.x = 1e39", "ValueError: Under- or over-flow occurred converting: 1e+39"},
      {"v * v", "TypeError: unsupported operand type(s) for *: 'vector' and 'vector'"},
      {"v + 1", "TypeError: unsupported operand type(s) for +: 'vector' and 'int'"},
      {"v < v", "TypeError: '<' not supported between instances of 'vector' and 'vector'"},
      {"vector('a')", "TypeError: must be real number, not str"},
      {"vector(1, 2, 3, 4)", "TypeError: vector.__init__() takes at most 3 arguments (4 given)"},
      {"vector.get_side(v, (1, 2, 3))",
       "TypeError: vector.get_side() argument 1 must be vector, not tuple"},
      {"class Derived(vector): pass", "TypeError: type 'vector' is not an acceptable base type"},
  };
  for (const Case &test : cases) {
    EXPECT_EQ(RunFailing(test.statement), test.error) << test.statement;
  }
  // Failed in-place operations leave the vector as it was.
  EXPECT_EQ(EvalText("v"), "vector(1, 9, 1.5)");
}

TEST_F(VectorTest, TheBindingsConversions) {
  float out[3] = {9.0f, 9.0f, 9.0f};
  PyObject *tuple = Eval("(1, 2)");
  ASSERT_TRUE(ConvertSequenceToFloats(tuple, 2, 3, out));
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[2], 9.0f); // a tuple leaves the rest untouched
  PyObject *generator = Eval("(x for x in (4, 5))");
  ASSERT_TRUE(ConvertSequenceToFloats(generator, 2, 3, out));
  EXPECT_EQ(out[1], 5.0f);
  EXPECT_EQ(out[2], 0.0f); // an iterable pads with zeros
  struct Case {
    const char *object;
    const char *error;
  };
  const Case cases[] = {
      {"[1, 2, 3, 4]", "ValueError: Sequence is too long (3 items max expected): [1, 2, 3, 4]"},
      {"[1]", "ValueError: Sequence is too short (2 items min expected): [1]"},
      {"iter([1, 2, 3, 4])", "ValueError: Sequence is too long (3 items max expected): "},
      {"iter([1])", "ValueError: Sequence is too short (2 items min expected): "},
      {"[1, 'x']", "TypeError: must be real number, not str"},
      {"7", "TypeError: 'int' object is not iterable"},
  };
  for (const Case &test : cases) {
    PyObject *object = Eval(test.object);
    EXPECT_FALSE(ConvertSequenceToFloats(object, 2, 3, out));
    const std::string error = TakeErrorText();
    EXPECT_EQ(error.substr(0, std::string(test.error).size()), test.error) << test.object;
    Py_DECREF(object);
  }
  PyObject *vector = NewScriptVector(1.5f, 2.5f, 3.5f);
  EXPECT_TRUE(IsScriptVector(vector));
  EXPECT_EQ(ScriptVectorY(vector), 2.5f);
  EXPECT_EQ(ScriptVectorZ(tuple), -1.0f);
  Run("class Positioned:\n    def __init__(self, p): self.position = p");
  PyObject *positioned = Eval("Positioned(vector(7, 8, 9))");
  ASSERT_TRUE(GetPositionAttribute(positioned, out));
  EXPECT_EQ(out[2], 9.0f);
  Py_DECREF(positioned);
  Py_DECREF(vector);
  Py_DECREF(generator);
  Py_DECREF(tuple);
}

TEST_F(VectorTest, TheEngineUtilities) {
  // Every item of a barycentre starts at (0, 0, 0): a two-number item has z = 0.
  PyObject *points = Eval("[(0, 0, 9), (2, 2)]");
  PyObject *centre = BarycentreOfPoints(points);
  EXPECT_EQ(Text(centre), "vector(1, 1, 4.5)");
  Py_XDECREF(centre);
  PyObject *objects =
      Eval("[type('P', (), {'position': p})() for p in ((0, 0, 4), vector(4, 4, 0))]");
  centre = BarycentreOfObjects(objects);
  EXPECT_EQ(Text(centre), "vector(2, 2, 2)");
  Py_XDECREF(centre);
  PyObject *empty = Eval("()");
  EXPECT_EQ(BarycentreOfPoints(empty), nullptr);
  EXPECT_EQ(TakeErrorText(), "ValueError: sequence is empty");
  struct Roots {
    double a, b, c;
    const char *expected;
  };
  for (const Roots &test : {Roots{1, -3, 2, "(2.0, 1.0)"}, Roots{1, 3, 2, "(-1.0, -2.0)"},
                            Roots{1, 2, 1, "(-1.0, None)"}, Roots{1, 0, 1, "(None, None)"}}) {
    PyObject *a = PyFloat_FromDouble(test.a);
    PyObject *b = PyFloat_FromDouble(test.b);
    PyObject *c = PyFloat_FromDouble(test.c);
    PyObject *roots = QuadraticRoots(a, b, c);
    EXPECT_EQ(Text(roots), test.expected);
    Py_XDECREF(roots);
    Py_DECREF(a);
    Py_DECREF(b);
    Py_DECREF(c);
  }
  PyObject *one = PyLong_FromLong(1);
  EXPECT_EQ(QuadraticRoots(one, one, one), nullptr);
  EXPECT_EQ(TakeErrorText(), "ValueError: 1");
  Run("moved = [vector(1, 0, 5), vector(0, 1, 5)]");
  PyObject *moved = Eval("moved");
  PyObject *origin = NewScriptVector(10.0f, 0.0f, 2.0f);
  PyObject *quarter = NewScriptVector(0.0f, 1.0f, 0.0f);
  PyObject *none = RotatePoints(moved, origin, quarter);
  EXPECT_EQ(EvalText("moved"), "[vector(10, 1, 2), vector(9, 0, 2)]");
  Py_XDECREF(none);
  PyObject *outline = Eval("[(1, 0), (1, 0), (0, 1)]");
  PyObject *north = Eval("(0, 1)");
  PyObject *placed = PlaceOutline(outline, origin, north, 2.0f);
  ASSERT_NE(placed, nullptr);
  Bind("placed", placed);
  EXPECT_EQ(EvalText("len(placed), placed[0], placed[1].x, abs(placed[1].y) < 1e-6"),
            "(2, vector(10, 2, 0), 8.0, True)");
  Py_DECREF(placed);
  Py_DECREF(north);
  Py_DECREF(outline);
  Py_DECREF(quarter);
  Py_DECREF(origin);
  Py_DECREF(moved);
  Py_DECREF(one);
  Py_DECREF(empty);
  Py_DECREF(objects);
  Py_DECREF(points);
}

} // namespace
} // namespace Qelvane::Python::Test
