// Property traits describe a property's value type to code that does not know it statically: the
// data loader, the object database, the cloning of objects and the expression system. A traits
// object answers the type code and, for containers, the traits of the elements; for object
// references, the meta-class the referenced object must derive from. There is one static traits
// object per value type, TPropertyTraits<T>::Instance() (reflection/rtti/PropertyExchange.h),
// built on first use and kept until the process ends; describing a type allocates nothing.
#pragma once

#include <cstdint>

namespace Qelvane::RTTI {

class TMetaClass;

class TAbstractPropertyTraits {
public:
  TAbstractPropertyTraits() = default;
  TAbstractPropertyTraits(const TAbstractPropertyTraits &) = delete;
  TAbstractPropertyTraits &operator=(const TAbstractPropertyTraits &) = delete;
  virtual ~TAbstractPropertyTraits() = default;

  // The type code of the values (the code their atoms report).
  virtual std::int32_t GetTypeCode() const = 0;
};

// Traits of every value that refers to a reflected object (code 9).
class TDerivesFromTBaseClassPropertyTraits : public TAbstractPropertyTraits {
public:
  std::int32_t GetTypeCode() const override;
  // The meta-class the referenced object must be of or derive from (null before that class's
  // meta-class exists).
  virtual const TMetaClass *GetMetaClass() const = 0;
};

// The element, key, value, first and second traits of containers and pairs. The owns flag says
// whether the destructor deletes them; the static traits of the system point to other static
// traits and own nothing.
class TPropertyTraitsList : public TAbstractPropertyTraits {
public:
  TPropertyTraitsList(const TAbstractPropertyTraits *element, bool owns)
      : Element(element), Owns(owns) {}
  ~TPropertyTraitsList() override;
  std::int32_t GetTypeCode() const override;
  const TAbstractPropertyTraits &GetElementTraits() const { return *Element; }

private:
  const TAbstractPropertyTraits *Element;
  bool Owns;
};

class TPropertyTraitsDico : public TAbstractPropertyTraits {
public:
  TPropertyTraitsDico(const TAbstractPropertyTraits *key, const TAbstractPropertyTraits *value,
                      bool owns)
      : Key(key), Value(value), Owns(owns) {}
  ~TPropertyTraitsDico() override;
  std::int32_t GetTypeCode() const override;
  const TAbstractPropertyTraits &GetKeyTraits() const { return *Key; }
  const TAbstractPropertyTraits &GetValueTraits() const { return *Value; }

private:
  const TAbstractPropertyTraits *Key;
  const TAbstractPropertyTraits *Value;
  bool Owns;
};

class TPropertyTraitsPair : public TAbstractPropertyTraits {
public:
  TPropertyTraitsPair(const TAbstractPropertyTraits *first, const TAbstractPropertyTraits *second,
                      bool owns)
      : First(first), Second(second), Owns(owns) {}
  ~TPropertyTraitsPair() override;
  std::int32_t GetTypeCode() const override;
  const TAbstractPropertyTraits &GetFirstTraits() const { return *First; }
  const TAbstractPropertyTraits &GetSecondTraits() const { return *Second; }

private:
  const TAbstractPropertyTraits *First;
  const TAbstractPropertyTraits *Second;
  bool Owns;
};

// The static traits of a value type (reflection/rtti/PropertyExchange.h).
template <class T> class TPropertyTraits;

} // namespace Qelvane::RTTI
