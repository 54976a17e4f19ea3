// Saves a graph of reflected objects as an NDF binary: the caller adds root objects (each with an
// optional database name under which loading exports it), the writer follows every object
// reference from them, writes each reachable object once (breadth-first, in the order met), writes
// references to objects already exported in the NDF object database as imports by name, and
// assembles the nine sections in a "CNDF" container. The player profile is saved this way, and
// the loader reads the same bytes back into an equal graph: the same graph always gives the same
// bytes.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "reflection/ndf/NdfBinByteSink.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/ReflectionTokens.h"

#include <cstdint>

namespace Qelvane {

class TFileName;
class TMemoryStream;

namespace RTTI {
class TAbstractAtom;
class TBaseClass;
class TMetaClass;
class IAbstractProperty;
} // namespace RTTI

class TNdfBinWriter {
public:
  // Room reserved for the object records: a profile fits without growing.
  static constexpr std::uint32_t ObjectStreamCapacity = 1000000;

  // An empty writer.
  TNdfBinWriter();
  // Releases every object it holds.
  ~TNdfBinWriter();
  TNdfBinWriter(const TNdfBinWriter &) = delete;
  TNdfBinWriter &operator=(const TNdfBinWriter &) = delete;

  // Adds a root and writes it with everything it reaches before returning. A non-empty name is
  // exported with it (a second name for the same object is ignored); a null object with a name
  // declares the name without object; a null object without name does nothing. A root of a
  // forbidden class is reported and written all the same.
  void AddObject(RTTI::TBaseClass *object, const TNdfName &name);
  // AddObject of each object, without name, in order.
  void AddObjects(const evector<refptr<RTTI::TBaseClass>> &objects);
  // AddObject of each pair, in order.
  void AddNamedObjects(const evector<QelPair<refptr<RTTI::TBaseClass>, TNdfName>> &objects);
  // Roots of the class of that name are reported when added.
  void ForbidClass(RTTI::TClassNameToken className);
  // Writes that property of that object even when it holds its type's default: the source set it
  // explicitly, and a setter may do more than store (a value module's explicit default of 0).
  // Call before the object is added.
  void KeepExplicitValue(const RTTI::TBaseClass &object, const RTTI::IAbstractProperty &property);

  // Writes the container of the nine sections into the stream, from its start; compressed body
  // when asked.
  void Write(TMemoryStream &stream, bool compress);
  // Write into a new memory stream, saved to the file in one step through the virtual file
  // system; EFileException "Unable to save file : <name>" when it cannot be saved.
  void WriteToFile(const TFileName &name, bool compress);

  // Objects indexed so far (the records written).
  std::uint32_t GetObjectCount() const { return Objects.size(); }

private:
  // A property and the index of the class it is written for.
  using TPropertyKey = QelPair<const RTTI::IAbstractProperty *, std::uint32_t>;
  // How the records of one class write one of its properties, settled at the class's first
  // record: descriptors do not change once registered.
  struct TPropertyPlan {
    const RTTI::IAbstractProperty *Property = nullptr;
    // The entry of "PROP", given when a value is first written (kNoIndex until then).
    std::uint32_t Index = 0;
    // The code of a typed descriptor whose values are written straight, without an atom; -1
    // for the others.
    std::int32_t StraightCode = -1;
  };
  // The written properties of a class (readable, writable, not flagged), in table order.
  struct TClassPlan {
    bool Made = false;
    evector<TPropertyPlan> Properties;
  };
  struct TExplicitValueHash {
    std::uint32_t operator()(const QelPair<const void *, const void *> &key) const;
  };

  // Writes the records of the queued objects, in index order.
  void DrainQueue();
  void WriteRecord(const RTTI::TBaseClass &object);
  TClassPlan &PlanOf(const RTTI::TMetaClass &metaClass, std::uint32_t classIndex);
  // Writes the property's value unless it is its type's default and not kept explicitly.
  void WriteProperty(const RTTI::TBaseClass &object, TPropertyPlan &plan, std::uint32_t classIndex);
  template <class V>
  void WriteStraight(const RTTI::TBaseClass &object, TPropertyPlan &plan, std::uint32_t classIndex);
  bool IsKeptExplicitly(const RTTI::TBaseClass &object, const RTTI::IAbstractProperty &property) const;
  std::uint32_t PropertyIndexOf(TPropertyPlan &plan, std::uint32_t classIndex);
  // The type code and payload of an atom; a missing atom is a value-less code 16.
  void WriteTypedValue(const RTTI::TAbstractAtom *atom);
  // The payload of a value as its code prescribes.
  template <class V> void AppendPayload(const V &value);
  void WriteReference(RTTI::TBaseClass *target);
  // The object's index, indexing and queueing it when new.
  std::uint32_t IndexOf(RTTI::TBaseClass *object);
  std::uint32_t ClassIndexOf(const RTTI::TMetaClass *metaClass);
  std::uint32_t StringIndexOf(const TQelString<char> &text);
  std::uint32_t ImportIndexOf(const RTTI::TBaseClass &target);
  // The three name sections.
  void AppendNameSections(NdfBin::TByteSink &segments, NdfBin::TByteSink &imports,
                          NdfBin::TByteSink &exports) const;

  evector<refptr<RTTI::TBaseClass>> Objects;
  TFastHashMap<const RTTI::TBaseClass *, std::uint32_t> ObjectIndex;
  // The (object, property) pairs written even at their default.
  TFastHashSet<QelPair<const void *, const void *>, TExplicitValueHash> ExplicitValues;
  // Objects below this index have their record written; the rest are the pending queue.
  std::uint32_t NextToWrite = 0;
  NdfBin::TByteSink ObjectStream;
  evector<std::uint32_t> TopLevel;
  TFastHashSet<std::uint32_t> TopLevelSet;
  evector<std::uint32_t> ChunkBoundaries;
  // Every map below only grows: its entries stay in insertion order, entry i holding index i.
  TFastHashMap<const RTTI::TMetaClass *, std::uint32_t> ClassIndex;
  // By class index (classes met only as references or values have none made).
  evector<TClassPlan> ClassPlans;
  // The "PROP" entries in index order.
  evector<TPropertyKey> PropertyKeys;
  TStringFastHashMap<std::uint32_t> StringIndex;
  TFastHashMap<TNdfName, std::uint32_t> ImportNames;
  TFastHashMap<TNdfName, std::uint32_t> ExportNames;
  TFastHashMap<std::uint32_t, TNdfName> NamesByObject;
  TFastHashSet<RTTI::TClassNameToken> ForbiddenClasses;
};

} // namespace Qelvane
