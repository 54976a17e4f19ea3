// Reflected classes of the NDF database and writer tests: a node that links to another object
// and carries a value (property paths, object graphs, threads), and a holder of one property per
// value type of the binary format. Registered by the test environment (default list).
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
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/CompressibleRawStorage.h"
#include "reflection/rtti/RawStorage.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {

// "Ref" (object reference), "Value" (int), "Label" (string); Alive is cleared by the destructor.
class TNdfTestLink : public TBaseClass {
  QEL_DECLARE_CLASS(TNdfTestLink, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);
  ~TNdfTestLink() override;
  // Counts its runs and appends Value to LoadOrder when a test set it.
  void QelLoaded(TQelLoadedContext *context) override;
  static inline std::vector<int> *LoadOrder = nullptr;

  refptr<TBaseClass> Ref;
  int Value = 0;
  TQelString<char> Label;
  // Not a property: what a use after free would see changed.
  std::atomic<std::uint32_t> Alive{0xA11FEu};
  int LoadedCount = 0;
};

// "Link": a reference that only takes TNdfTestLink objects.
class TNdfTestTypedLink : public TBaseClass {
  QEL_DECLARE_CLASS(TNdfTestTypedLink, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);

  refptr<TNdfTestLink> Link;
};

// Instances of this class are never to be saved in the writer tests.
class TNdfTestForbidden : public TBaseClass {
  QEL_DECLARE_CLASS(TNdfTestForbidden, TBaseClass)
};

// One property per value type that the binary format gives a payload, and a few without one.
class TNdfTestValues : public TBaseClass {
  QEL_DECLARE_CLASS(TNdfTestValues, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);

  bool Flag = false;
  std::uint8_t Byte = 0;
  int Int = 0;
  std::uint32_t Unsigned = 0;
  std::int64_t Long = 0;
  float Float = 0.0f;
  double Double = 0.0;
  TQelString<char> Text;
  TQelString<char> OtherText;
  TQelString<char16_t> WideText;
  refptr<TBaseClass> Object;
  const TMetaClass *Kind = nullptr;
  Vector3 Float3{};
  Vector4 Float4{};
  ColorBGRA Color{};
  Int3 Integers3{};
  QelMatrix<float, 4, 4> Matrix{};
  evector<int> Numbers;
  TFastHashMap<int, float> Weights;
  std::uint64_t ULong = 0;
  TRawByteStorage Raw;
  std::int16_t Short = 0;
  std::uint16_t UShort = 0;
  TGUID Guid;
  TFileName File;
  TLocalisationToken Token;
  TCompressibleByteStorage Packed;
  Int2 Integers2{};
  Int4 Integers4{};
  Vector2 Float2{};
  QelPair<int, int> Range{};
  MD5Digest Digest;
  TClassWithVirtualDestructor *Native = nullptr;
  evector<refptr<TBaseClass>> Links;
  evector<TQelString<char16_t>> Titles;
  TNdfName Path;
  evector<const TMetaClass *> Kinds;
};

// The text writer's sample object: "Size" (int), "Ratio" (float), "Tags" (strings).
class TNdfTextFoo : public TBaseClass {
  QEL_DECLARE_CLASS(TNdfTextFoo, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);

  int Size = 0;
  float Ratio = 0.0f;
  evector<TQelString<char>> Tags;
};

} // namespace Qelvane::RTTI::ReflectionTest
