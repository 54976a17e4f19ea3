// How the value of a member of type T is exchanged with the rest of the system. Every member
// type has an exchange type V (the type of ITypedProperty<V>, whose code its atoms report) and a
// policy TPropertyExchange<T> that reads a member as V, writes V into a member, copies a member,
// and turns V into an atom and an atom (of any code) into V:
//
//   atom value types (numbers, vectors, strings, file names, storages, ...)   V = T
//   enumerations                                                             V = int (code 2)
//   fast tokens (interned on write, spelled on read)                         V = narrow string (7)
//   ColorRGBA                                                                V = ColorBGRA (13)
//   refptr<X>, weakptr<X>, X*, const X* of a reflected class X                V =
//   refptr<TBaseClass> (9) evector<E>, in-situ vectors of E V = in-situ vector of E' (17) the same
//   vectors of QelPair<K, W>                                        V = in-situ vector of
//                                                                                QelPair<K', W'>
//                                                                                (18)
//   TFastHashMap<K, W>                                                       the same (18)
//   QelPair<A, B>                                                            V = QelPair<A', B'>
//   (34)
//
// TPropertyTraits<T>::Instance() is the static traits object of T. Only the sources that publish
// or read properties include this header.
#pragma once

#include "core/math/Color.h"
#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/memory/WeakPtr.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/FastToken.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/Atom.h"
#include "reflection/rtti/AtomConversion.h"
#include "reflection/rtti/AtomReadOut.h"
#include "reflection/rtti/AtomValueCode.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/PairAtom.h"
#include "reflection/rtti/PropertyTraits.h"
#include "reflection/rtti/TypeCodes.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace Qelvane::RTTI {

template <class T> struct TPropertyExchange;

// The exchange type of a member type.
template <class T> using TPropertyExchangeType = typename TPropertyExchange<T>::TExchange;

// Elements of the list and dictionary exchange vectors kept in place.
inline constexpr std::uint32_t kPropertyExchangeInPlaceElements = 16;
template <class E>
using TPropertyExchangeVector =
    TContiguousVectorWithInSituStorage<E, kPropertyExchangeInPlaceElements>;

// ---- Categories ----------------------------------------------------------------------------

// The class a pointer-like member refers to.
template <class T> struct TReferencedClassOf {};
template <class X> struct TReferencedClassOf<refptr<X>> { using TClass = std::remove_const_t<X>; };
template <class X> struct TReferencedClassOf<weakptr<X>> { using TClass = std::remove_const_t<X>; };
template <class X> struct TReferencedClassOf<X *> { using TClass = std::remove_const_t<X>; };

template <class T>
concept CPointerLikeMember = requires {
  typename TReferencedClassOf<T>::TClass;
};

// Pointers to the roots that are not reflected objects keep their own atom codes (10, 21, 22, 27,
// 36); they are told apart before any class test, so their classes need not be complete here.
template <class X>
inline constexpr bool kIsAtomPointerRoot =
    std::is_same_v<X, TMetaClass> || std::is_same_v<X, TClassWithVirtualDestructor> ||
    std::is_same_v<X, TRefCountableWithVirtualDestructor> ||
    std::is_same_v<X, TRefCountableThreadSafeWithVirtualDestructor> ||
    std::is_same_v<X, TClassWithoutVirtualDestructor>;

template <class T> struct TIsObjectReferenceMember { static constexpr bool Value = false; };
template <CPointerLikeMember T> struct TIsObjectReferenceMember<T> {
  using TClass = typename TReferencedClassOf<T>::TClass;
  static constexpr bool Value =
      !kIsAtomPointerRoot<TClass> && std::is_base_of_v<TBaseClass, TClass>;
};

template <class T>
concept CObjectReferenceMember = TIsObjectReferenceMember<T>::Value;

template <class T>
concept CPlainAtomMember = CAtomValue<T> && !CObjectReferenceMember<T>;

// Sequence containers with their element type.
template <class T> struct TListContainerOf {};
template <class E, class A> struct TListContainerOf<evector<E, A>> { using TElement = E; };
template <class E, std::uint32_t N, class A>
struct TListContainerOf<TContiguousVectorWithInSituStorage<E, N, A>> {
  using TElement = E;
};

template <class T> struct TIsQelPair : std::false_type {};
template <class A, class B> struct TIsQelPair<QelPair<A, B>> : std::true_type {};

template <class T>
concept CSequenceMember = requires {
  typename TListContainerOf<T>::TElement;
};

template <class T> struct TSequenceOfPairs {
  static constexpr bool Value = TIsQelPair<typename TListContainerOf<T>::TElement>::value;
};
template <class T>
concept CListMember = CSequenceMember<T> && !TSequenceOfPairs<T>::Value;
template <class T>
concept CPairListMember = CSequenceMember<T> && TSequenceOfPairs<T>::Value;

// The type code of an exchange type.
template <class V> struct TExchangeTypeCode {
  static constexpr std::int32_t Value = TAtomValueCode<V>::Value;
};
template <class E, std::uint32_t N, class A>
struct TExchangeTypeCode<TContiguousVectorWithInSituStorage<E, N, A>> {
  static constexpr std::int32_t Value = TIsQelPair<E>::value ? TypeCode::Dico : TypeCode::List;
};
template <class A, class B> struct TExchangeTypeCode<QelPair<A, B>> {
  static constexpr std::int32_t Value = TypeCode::Pair;
};

// The default of every policy: V = T, copied and assigned as T.
template <class T, class V = T> struct TPropertyExchangeByAssignment {
  using TExchange = V;
  static constexpr std::int32_t Code = TExchangeTypeCode<V>::Value;
  static void Copy(const T &from, T &to) { to = from; }
  static V Duplicate(const V &value) { return value; }
};

// ---- Atom value types ----------------------------------------------------------------------

template <CPlainAtomMember T> struct TPropertyExchange<T> : TPropertyExchangeByAssignment<T> {
  static const T &Get(const T &member) { return member; }
  static void Set(T &member, const T &value) { member = value; }
  static TAtomRef ToAtom(const T &value) { return MakeAtom<T>(value); }
  static T FromAtom(const TAtomRef &atom) { return AtomTo<T>(atom); }
};

// ---- Enumerations --------------------------------------------------------------------------

template <class T>
requires std::is_enum_v<T>
struct TPropertyExchange<T> : TPropertyExchangeByAssignment<T, std::int32_t> {
  static std::int32_t Get(const T &member) { return static_cast<std::int32_t>(member); }
  static void Set(T &member, std::int32_t value) { member = static_cast<T>(value); }
  static TAtomRef ToAtom(std::int32_t value) { return MakeAtom<std::int32_t>(value); }
  static std::int32_t FromAtom(const TAtomRef &atom) { return AtomTo<std::int32_t>(atom); }
};

// ---- Fast tokens ---------------------------------------------------------------------------

template <int TableId, int Wide, int NoCase, int Reserved, class D>
struct TPropertyExchange<TFastToken<TableId, Wide, NoCase, Reserved, D>>
    : TPropertyExchangeByAssignment<TFastToken<TableId, Wide, NoCase, Reserved, D>,
                                    TQelString<char>> {
  using TToken = TFastToken<TableId, Wide, NoCase, Reserved, D>;
  static TQelString<char> Get(const TToken &member) { return member.GetEntry(); }
  static void Set(TToken &member, const TQelString<char> &value) { member = TToken(value); }
  static TAtomRef ToAtom(const TQelString<char> &value) { return MakeAtom(value); }
  static TQelString<char> FromAtom(const TAtomRef &atom) { return AtomTo<TQelString<char>>(atom); }
};

// ---- ColorRGBA -----------------------------------------------------------------------------

template <>
struct TPropertyExchange<ColorRGBA> : TPropertyExchangeByAssignment<ColorRGBA, ColorBGRA> {
  static ColorBGRA Get(const ColorRGBA &c) { return ColorBGRA{c.b, c.g, c.r, c.a}; }
  static void Set(ColorRGBA &member, const ColorBGRA &c) { member = ColorRGBA{c.r, c.g, c.b, c.a}; }
  static TAtomRef ToAtom(const ColorBGRA &value) { return MakeAtom(value); }
  static ColorBGRA FromAtom(const TAtomRef &atom) { return AtomTo<ColorBGRA>(atom); }
};

// ---- Object references ---------------------------------------------------------------------

namespace Detail {
// The meta-class of a reflected class (the root's for TBaseClass).
template <class X> const TMetaClass *PropertyReferencedMetaClass() {
  return X::StaticMetaClass();
}
// A new reference to a copy of the object: Clone (an exported object is its own copy).
refptr<TBaseClass> ClonePropertyObject(const refptr<TBaseClass> &object);
// Throws EInvalidCast (9, 9) when the object is not null and not of the required class.
void CheckPropertyObjectClass(const TBaseClass *object, const TMetaClass *required);
} // namespace Detail

template <CObjectReferenceMember T>
struct TPropertyExchange<T> : TPropertyExchangeByAssignment<T, refptr<TBaseClass>> {
  using TClass = typename TReferencedClassOf<T>::TClass;
  // A counted reference to a constant object refers to data it does not own (the object an
  // expression reads): copies share it.
  static constexpr bool kCopiedByClone = std::is_same_v<T, refptr<TClass>>;

  static refptr<TBaseClass> Get(const T &member) { return refptr<TBaseClass>(Pointer(member)); }
  // Counted assignment: the same target changes nothing; a new target is retained before the old
  // one is released. The object must be of the member's class.
  static void Set(T &member, const refptr<TBaseClass> &value) {
    Detail::CheckPropertyObjectClass(value.Get(), Detail::PropertyReferencedMetaClass<TClass>());
    member = static_cast<TClass *>(value.Get());
  }
  // A counted reference gets a copy of the source's object; references to constant objects and
  // uncounted pointers (which own nothing) share it.
  static void Copy(const T &from, T &to) {
    if constexpr (kCopiedByClone) {
      Set(to, Detail::ClonePropertyObject(Get(from)));
    } else {
      to = from;
    }
  }
  static refptr<TBaseClass> Duplicate(const refptr<TBaseClass> &value) {
    return kCopiedByClone ? Detail::ClonePropertyObject(value) : value;
  }
  static TAtomRef ToAtom(const refptr<TBaseClass> &value) { return MakeAtom(value); }
  // An object atom of the member's class (another code is converted, never read as a reference).
  static refptr<TBaseClass> FromAtom(const TAtomRef &atom) {
    return AtomToObjectRefOfClass(atom, Detail::PropertyReferencedMetaClass<TClass>());
  }

private:
  static TBaseClass *Pointer(const T &member) {
    if constexpr (requires { member.Get(); }) {
      return const_cast<TClass *>(member.Get());
    } else {
      return const_cast<TClass *>(member);
    }
  }
};

// Reading a sequence member into its exchange vector and writing it back, element by element
// through the element policy X.
template <class T, class X> struct TPropertyExchangeListIO {
  using V = TPropertyExchangeVector<typename X::TExchange>;
  static V Get(const T &member) {
    V values;
    values.Reserve(static_cast<std::uint32_t>(member.size()));
    for (const auto &element : member) {
      values.push_back(typename X::TExchange(X::Get(element)));
    }
    return values;
  }
  // Clears the member, reserves, then writes each element.
  static void Set(T &member, const V &values) {
    member.Clear();
    member.Reserve(values.size());
    for (const auto &value : values) {
      member.emplace_back();
      X::Set(member.back(), value);
    }
  }
};

// ---- Lists ---------------------------------------------------------------------------------

template <CListMember T>
struct TPropertyExchange<T>
    : TPropertyExchangeByAssignment<
          T,
          TPropertyExchangeVector<TPropertyExchangeType<typename TListContainerOf<T>::TElement>>> {
  using TElement = typename TListContainerOf<T>::TElement;
  using X = TPropertyExchange<TElement>;
  using V = TPropertyExchangeVector<typename X::TExchange>;

  static V Get(const T &member) { return TPropertyExchangeListIO<T, X>::Get(member); }
  static void Set(T &member, const V &values) {
    TPropertyExchangeListIO<T, X>::Set(member, values);
  }
  static TAtomRef ToAtom(const V &values) {
    TVectorAtom::TElements atoms;
    atoms.ReserveDiscarding(values.size());
    for (const auto &value : values) {
      atoms.push_back(X::ToAtom(value));
    }
    return TAtomRef(new TVectorAtom(std::move(atoms)));
  }
  static V FromAtom(const TAtomRef &atom) {
    const TAtomRef list = CastAtom(atom, TypeCode::List);
    const TVectorAtom::TElements &atoms = static_cast<const TVectorAtom &>(*list).Elements;
    V values;
    values.ReserveDiscarding(atoms.size());
    for (const TAtomRef &element : atoms) {
      values.push_back(X::FromAtom(element));
    }
    return values;
  }
};

// ---- Pairs and pair lists ------------------------------------------------------------------

template <class A, class B>
struct TPropertyExchange<QelPair<A, B>>
    : TPropertyExchangeByAssignment<QelPair<A, B>,
                                    QelPair<TPropertyExchangeType<A>, TPropertyExchangeType<B>>> {
  using XA = TPropertyExchange<A>;
  using XB = TPropertyExchange<B>;
  using V = QelPair<typename XA::TExchange, typename XB::TExchange>;

  static V Get(const QelPair<A, B> &member) {
    return V{typename XA::TExchange(XA::Get(member.first)),
             typename XB::TExchange(XB::Get(member.second))};
  }
  static void Set(QelPair<A, B> &member, const V &value) {
    XA::Set(member.first, value.first);
    XB::Set(member.second, value.second);
  }
  static TAtomRef ToAtom(const V &value) {
    return TAtomRef(new TPairAtom(XA::ToAtom(value.first), XB::ToAtom(value.second)));
  }
  // A pair atom whose second, then first element convert to the element types.
  static V FromAtom(const TAtomRef &atom) {
    const TAtomRef pairAtom = CastAtom(atom, TypeCode::Pair);
    const auto &pair = static_cast<const TPairAtom &>(*pairAtom);
    typename XB::TExchange second = XB::FromAtom(pair.Second);
    typename XA::TExchange first = XA::FromAtom(pair.First);
    return V{std::move(first), std::move(second)};
  }
};

// Dictionary atoms in and out, through the policy X of the entry pairs.
template <class T, class X>
struct TPropertyExchangeDicoAtoms
    : TPropertyExchangeByAssignment<T, TPropertyExchangeVector<typename X::TExchange>> {
  using V = TPropertyExchangeVector<typename X::TExchange>;

  // In each entry the value atom is made before the key atom.
  static TAtomRef ToAtom(const V &values) {
    TDicoAtom::TElements atoms;
    atoms.ReserveDiscarding(values.size());
    for (const auto &value : values) {
      TAtomRef valueAtom = X::XB::ToAtom(value.second);
      TAtomRef keyAtom = X::XA::ToAtom(value.first);
      atoms.push_back(TAtomKeyValue{std::move(keyAtom), std::move(valueAtom)});
    }
    return TAtomRef(new TDicoAtom(std::move(atoms)));
  }
  // A dictionary atom; in each entry the value converts before the key.
  static V FromAtom(const TAtomRef &atom) {
    const TAtomRef dico = CastAtom(atom, TypeCode::Dico);
    const TDicoAtom::TElements &atoms = static_cast<const TDicoAtom &>(*dico).Elements;
    V values;
    values.ReserveDiscarding(atoms.size());
    for (const TAtomKeyValue &entry : atoms) {
      auto value = X::XB::FromAtom(entry.second);
      auto key = X::XA::FromAtom(entry.first);
      values.push_back(typename X::TExchange{std::move(key), std::move(value)});
    }
    return values;
  }
};

// Vectors of pairs travel as dictionaries, in their order.
template <CPairListMember T>
struct TPropertyExchange<T>
    : TPropertyExchangeDicoAtoms<T, TPropertyExchange<typename TListContainerOf<T>::TElement>> {
  using X = TPropertyExchange<typename TListContainerOf<T>::TElement>;
  using V = TPropertyExchangeVector<typename X::TExchange>;

  static V Get(const T &member) { return TPropertyExchangeListIO<T, X>::Get(member); }
  static void Set(T &member, const V &values) {
    TPropertyExchangeListIO<T, X>::Set(member, values);
  }
};

// Hash maps travel as dictionaries in entry order; writing replaces the whole map.
template <class K, class W, class H, class E, std::uint32_t N, class A>
struct TPropertyExchange<TFastHashMap<K, W, H, E, N, A>>
    : TPropertyExchangeDicoAtoms<TFastHashMap<K, W, H, E, N, A>, TPropertyExchange<QelPair<K, W>>> {
  using TMap = TFastHashMap<K, W, H, E, N, A>;
  using X = TPropertyExchange<QelPair<K, W>>;
  using V = TPropertyExchangeVector<typename X::TExchange>;

  static V Get(const TMap &member) { return TPropertyExchangeListIO<TMap, X>::Get(member); }
  // Clears the map, makes room for every pair, then inserts each pair in order (a repeated key
  // keeps the last value).
  static void Set(TMap &member, const V &values) {
    member.Clear();
    member.Reserve(values.size());
    for (const auto &value : values) {
      K key{};
      X::XA::Set(key, value.first);
      X::XB::Set(member.FindOrInsert(key).Item->second, value.second);
    }
  }
};

// ---- Traits --------------------------------------------------------------------------------

// Scalars, strings, tokens, enumerations, storages: the code only.
template <class T> class TPropertyTraits final : public TAbstractPropertyTraits {
public:
  std::int32_t GetTypeCode() const override { return TPropertyExchange<T>::Code; }
  static const TPropertyTraits &Instance() {
    static const TPropertyTraits traits;
    return traits;
  }
};

template <CObjectReferenceMember T>
class TPropertyTraits<T> final : public TDerivesFromTBaseClassPropertyTraits {
public:
  const TMetaClass *GetMetaClass() const override {
    return Detail::PropertyReferencedMetaClass<typename TReferencedClassOf<T>::TClass>();
  }
  static const TPropertyTraits &Instance() {
    static const TPropertyTraits traits;
    return traits;
  }
};

template <CListMember T> class TPropertyTraits<T> final : public TPropertyTraitsList {
public:
  TPropertyTraits()
      : TPropertyTraitsList(&TPropertyTraits<typename TListContainerOf<T>::TElement>::Instance(),
                            false) {}
  static const TPropertyTraits &Instance() {
    static const TPropertyTraits traits;
    return traits;
  }
};

template <class K, class W, class H, class E, std::uint32_t N, class A>
class TPropertyTraits<TFastHashMap<K, W, H, E, N, A>> final : public TPropertyTraitsDico {
public:
  TPropertyTraits()
      : TPropertyTraitsDico(&TPropertyTraits<K>::Instance(), &TPropertyTraits<W>::Instance(),
                            false) {}
  static const TPropertyTraits &Instance() {
    static const TPropertyTraits traits;
    return traits;
  }
};

template <CPairListMember T> class TPropertyTraits<T> final : public TPropertyTraitsDico {
  using TElement = typename TListContainerOf<T>::TElement;

public:
  TPropertyTraits()
      : TPropertyTraitsDico(&TPropertyTraits<decltype(TElement::first)>::Instance(),
                            &TPropertyTraits<decltype(TElement::second)>::Instance(), false) {}
  static const TPropertyTraits &Instance() {
    static const TPropertyTraits traits;
    return traits;
  }
};

template <class A, class B>
class TPropertyTraits<QelPair<A, B>> final : public TPropertyTraitsPair {
public:
  TPropertyTraits()
      : TPropertyTraitsPair(&TPropertyTraits<A>::Instance(), &TPropertyTraits<B>::Instance(),
                            false) {}
  static const TPropertyTraits &Instance() {
    static const TPropertyTraits traits;
    return traits;
  }
};

} // namespace Qelvane::RTTI
