// Reflected classes of the compiler tests: a holder of one property per value type the text
// writer writes, one per type it leaves out (written in the compiler's own forms), a node that
// links to other objects, a reference that takes only nodes, and a flagged property that data may
// set and nobody keeps. Registered by the test environment (default list).
#pragma once

#include "core/math/Color.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/FileName.h"
#include "core/runtime/GUID.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/MD5Digest.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::NdfcTest {

// Every value with a text form.
class TNdfcValues : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TNdfcValues, RTTI::TBaseClass)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  bool Flag = false;
  std::uint8_t Byte = 0;
  std::int16_t Short = 0;
  std::uint16_t UShort = 0;
  int Int = 0;
  std::uint32_t Unsigned = 0;
  std::int64_t Long = 0;
  std::uint64_t ULong = 0;
  float Float = 0.0f;
  double Double = 0.0;
  TQelString<char> Text;
  TQelString<char16_t> WideText;
  TFileName File;
  TGUID Guid;
  MD5Digest Digest;
  TLocalisationToken Token;
  Vector3 Position{};
  refptr<RTTI::TBaseClass> Object;
  evector<refptr<RTTI::TBaseClass>> Links;
  evector<evector<int>> Grid;
  TFastHashMap<int, TQelString<char>> Names;
};

// The values the text writer leaves out.
class TNdfcDropped : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TNdfcDropped, RTTI::TBaseClass)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  QelPair<int, float> Range{};
  Vector2 Size2{};
  Vector4 Size4{};
  Int2 Cell2{};
  Int3 Cell3{};
  Int4 Cell4{};
  ColorBGRA Color{};
  Matrix4x4 Transform{};
  evector<QelPair<TQelString<char>, refptr<RTTI::TBaseClass>>> Modules;
};

// "Ref" (any object), "Value" (int), "Label" (string), "Typed" (only nodes); "Legacy" is a
// flagged file-name property whose values are dropped.
class TNdfcNode : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TNdfcNode, RTTI::TBaseClass)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  refptr<RTTI::TBaseClass> Ref;
  int Value = 0;
  TQelString<char> Label;
  refptr<TNdfcNode> Typed;
};

} // namespace Qelvane::NdfcTest
