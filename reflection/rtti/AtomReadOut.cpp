#include "reflection/rtti/AtomReadOut.h"

#include "core/math/Color.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"
#include "core/runtime/FileName.h"
#include "core/runtime/GUID.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/MD5Digest.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/AtomConversion.h"
#include "reflection/rtti/AtomConversionException.h"
#include "reflection/rtti/AtomTemplate.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/RefCountableThreadSafe.h"

namespace Qelvane::RTTI {

template <class T> T AtomTo(const TAtomRef &atom) {
  constexpr std::int32_t code = TAtomValueCode<T>::Value;
  if (atom && atom->GetTypeCode() == code) {
    return GetAtomValue<T>(*atom);
  }
  const TAtomRef converted = CastAtom(atom, code);
  return GetAtomValue<T>(*converted);
}

#define QEL_INSTANTIATE_ATOM_TO(Type, Code) template Type AtomTo<Type>(const TAtomRef &);
QEL_FOR_EACH_ATOM_VALUE_TYPE(QEL_INSTANTIATE_ATOM_TO)
#undef QEL_INSTANTIATE_ATOM_TO

bool AtomToBool(const TAtomRef &atom) {
  return AtomTo<bool>(atom);
}

std::int32_t AtomToInt(const TAtomRef &atom) {
  return AtomTo<std::int32_t>(atom);
}

std::uint32_t AtomToUnsigned(const TAtomRef &atom) {
  return AtomTo<std::uint32_t>(atom);
}

float AtomToFloat(const TAtomRef &atom) {
  return AtomTo<float>(atom);
}

std::uint16_t AtomToUnsignedShort(const TAtomRef &atom) {
  return AtomTo<std::uint16_t>(atom);
}

TQelString<char> AtomToString(const TAtomRef &atom) {
  return AtomTo<TQelString<char>>(atom);
}

QelVector<float, 3> AtomToFloat3(const TAtomRef &atom) {
  return AtomTo<QelVector<float, 3>>(atom);
}

QelVector<float, 4> AtomToFloat4(const TAtomRef &atom) {
  return AtomTo<QelVector<float, 4>>(atom);
}

TFileName AtomToFileName(const TAtomRef &atom) {
  return AtomTo<TFileName>(atom);
}

refptr<TBaseClass> AtomToObjectRef(const TAtomRef &atom) {
  return AtomTo<refptr<TBaseClass>>(atom);
}

refptr<TBaseClass> AtomToObjectRefOfClass(const TAtomRef &atom, const TMetaClass *required) {
  refptr<TBaseClass> object = AtomToObjectRef(atom);
  if (object && required != nullptr && !required->IsKindOf(object.Get())) {
    throw EInvalidCast(TypeCode::Object, TypeCode::Object);
  }
  return object;
}

// The list atom itself, or the list it converts to.
static TAtomRef AtomReadOutAsList(const TAtomRef &list) {
  return CastAtom(list, TypeCode::List);
}

template <class T>
static void ReadVectorAtomInto(const TAtomRef &list,
                               TContiguousVectorWithInSituStorage<T, 16> &out) {
  out.Clear();
  try {
    const TAtomRef elementsAtom = AtomReadOutAsList(list);
    const TVectorAtom::TElements &elements =
        static_cast<const TVectorAtom &>(*elementsAtom).Elements;
    out.ReserveDiscarding(elements.size());
    for (const TAtomRef &element : elements) {
      out.push_back(AtomTo<T>(element));
    }
  } catch (...) {
    out.Clear();
    throw;
  }
}

void ReadVectorAtom(const TAtomRef &list,
                    TContiguousVectorWithInSituStorage<std::int32_t, 16> &out) {
  ReadVectorAtomInto(list, out);
}

void ReadVectorAtom(const TAtomRef &list, TContiguousVectorWithInSituStorage<float, 16> &out) {
  ReadVectorAtomInto(list, out);
}

void ReadVectorAtom(const TAtomRef &list,
                    TContiguousVectorWithInSituStorage<TQelString<char>, 16> &out) {
  ReadVectorAtomInto(list, out);
}

void CollectRefPtrs(const TAtomRef &list, const TMetaClass *required,
                    TContiguousVectorWithInSituStorage<refptr<TBaseClass>, 16> &out) {
  const TAtomRef elementsAtom = AtomReadOutAsList(list);
  const TVectorAtom::TElements &elements = static_cast<const TVectorAtom &>(*elementsAtom).Elements;
  TContiguousVectorWithInSituStorage<refptr<TBaseClass>, 16> objects;
  objects.ReserveDiscarding(elements.size());
  for (const TAtomRef &element : elements) {
    objects.push_back(AtomToObjectRefOfClass(element, required));
  }
  out.Swap(objects);
}

} // namespace Qelvane::RTTI
