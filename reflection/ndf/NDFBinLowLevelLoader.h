// Reads one NDF binary into live reflected objects: maps the file's class and property names onto
// the registered meta-classes and properties, creates the objects, fills their properties, links
// the references inside the file, resolves imported names through the NDF object database,
// exports the file's named objects into it, runs every loaded object's QelLoaded and hands the
// file's top-level objects over. Start-up data, descriptors and the player profile load this way.
//
// It is tolerant of data written against other versions of the classes (unknown properties are
// reported and skipped) and of any bytes at all: every field is read through a bounds-checked
// cursor, and a malformed file stops the load with an exception naming the section and the bad
// index or offset. One loader serves one load; the objects it made live until it is destroyed
// unless they were taken out.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "reflection/ndf/NdfBinCursor.h"
#include "reflection/ndf/NdfBinTrie.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/Atom.h"
#include "reflection/rtti/ReflectionTokens.h"

#include <cstdint>

namespace Qelvane {

class TAbstractMemoryStream;
class HeaderFileQelvaneReader;

namespace RTTI {
class TBaseClass;
class TMetaClass;
class IAbstractProperty;
class TVectorAtom;
class TDicoAtom;
class TPairAtom;
} // namespace RTTI

class TNDFBinLowLevelLoader {
public:
  // Shown in the loader's messages when no file name was given.
  static constexpr const char *UnknownFileName = "(unknown file, direct stream was given)";
  // Lists, maps and pairs nest at most this deep: deeper data is malformed (and would otherwise
  // let a small hostile file exhaust the stack).
  static constexpr std::uint32_t MaxNestingDepth = 64;
  // Objects and properties read between two ticks of the loading manager: a few microseconds of
  // reading, far below the manager's own 0.033 s between frames.
  static constexpr std::uint32_t StepsPerTick = 64;

  TNDFBinLowLevelLoader();
  // Releases every object still held.
  virtual ~TNDFBinLowLevelLoader();
  TNDFBinLowLevelLoader(const TNDFBinLowLevelLoader &) = delete;
  TNDFBinLowLevelLoader &operator=(const TNDFBinLowLevelLoader &) = delete;

  // Reads the file from the stream's position: the first chunksToLoad chunks (0: all), post-load
  // pass included. Throws EException (EWrongFileFourCC for another magic or container type) when
  // the stream is no NDF binary, is malformed or has fewer chunks.
  void Load(TAbstractMemoryStream &stream, std::uint32_t chunksToLoad, const TFileName &fileName);
  // Appends the top-level objects of the loaded chunks to the vector, in file order, moving them
  // out of the loader.
  void TakeTopLevelObjects(evector<refptr<RTTI::TBaseClass>> &objects);
  // Load, then TakeTopLevelObjects; every failure reaches the caller.
  void LoadAndTakeTopLevelObjects(TAbstractMemoryStream &stream,
                                  evector<refptr<RTTI::TBaseClass>> &objects,
                                  std::uint32_t chunksToLoad, const TFileName &fileName);

protected:
  // Called after the last object record; does nothing.
  virtual void AfterRead();
  // Runs QelLoaded of every loaded object once, in index order.
  virtual void RunPostLoad();
  // Converts the atom to the property's type and stores it (throws when it cannot).
  virtual void AssignValue(const RTTI::TAtomRef &atom, RTTI::TBaseClass &object,
                           const RTTI::IAbstractProperty &property);
  // Exports object i under its name from "EXPR", if it has one.
  virtual void OnObjectRead(std::uint32_t index);
  // The class of a "CLAS" name: null for a skipped class; throws EMetaClassNotRegistered for a
  // class neither registered nor skipped.
  virtual const RTTI::TMetaClass *FindClass(const char *name, std::uint32_t length);
  // The class's property of that name, else of that name ignoring case, else (after a question
  // box) null. Gives the found property's name token.
  virtual const RTTI::IAbstractProperty *FindProperty(const char *name, std::uint32_t length,
                                                      const RTTI::TMetaClass &metaClass,
                                                      RTTI::TPropertyNameToken &token);
  // A new instance of the class stored as object i.
  virtual RTTI::TBaseClass *CreateObject(std::uint32_t index, const RTTI::TMetaClass &metaClass);
  // The object an imported name designates, or null.
  virtual refptr<RTTI::TBaseClass> ResolveImport(const TNdfName &name);
  // The payloads of codes 17, 18 and 34.
  virtual void ReadListElements(RTTI::TVectorAtom &list);
  virtual void ReadMapEntries(RTTI::TDicoAtom &map);
  virtual void ReadPairElements(RTTI::TPairAtom &pair);

private:
  struct TSections;

  void CheckMagic(TAbstractMemoryStream &stream);
  void ReadClasses(NdfBin::TCursor cursor);
  void ReadProperties(NdfBin::TCursor cursor);
  void ReadTopLevel(NdfBin::TCursor cursor);
  void ReadChunks(NdfBin::TCursor cursor);
  void ReadStrings(NdfBin::TCursor cursor);
  void ReadNames(const TSections &sections);
  // The nodes of the trie of that section; throws ENdfBinMalformed for a malformed trie, a name
  // deeper than the database takes or a segment index past "TRAN".
  void ReadTrieOfSection(const NdfBin::TCursor &section, NdfBin::TTrieNodes &nodes) const;
  void ResolveImports(const NdfBin::TTrieNodes &nodes);
  // The name of a node of "EXPR" with its segments interned: only names that enter the database
  // are interned, so a file cannot fill the process-wide name table with names it never exports.
  TNdfName ExportedName(std::uint32_t node) const;
  void SizeObjectTable(std::uint32_t objectSectionSize);
  void ReadObjects(NdfBin::TCursor cursor);
  void ReadRecord(std::uint32_t index, std::uint32_t classIndex);
  // Reads a typed value; stores it straight into the property when its type matches, else returns
  // it as an atom (null for codes without value). A null property discards the value.
  RTTI::TAtomRef ReadValue(RTTI::TBaseClass *object, const RTTI::IAbstractProperty *property);
  // Stores the value through the property's typed setter when the property is of that code, else
  // returns it as an atom.
  template <class V>
  RTTI::TAtomRef StoreOrMakeAtom(RTTI::TBaseClass *object, const RTTI::IAbstractProperty *property,
                                 std::int32_t code, const V &value);
  // The "Exception when assigning property" box.
  void ReportAssignmentFailure(const RTTI::TMetaClass *metaClass, std::uint32_t propertyIndex,
                               const TQelString<char> &message);
  // Lets the loading screen live: the loading manager's Tick between sections and during the
  // post-load pass, and once every StepsPerTick objects and properties read (reading the clock
  // costs more than a step).
  static void Tick();
  void TickStep();
  refptr<RTTI::TBaseClass> ReadReference();
  const TFileName &FileNameOfString(std::uint32_t index);
  // Object i, created with the class when not there yet; null for a skipped class.
  RTTI::TBaseClass *GetOrCreateObject(std::uint32_t index, const RTTI::TMetaClass *metaClass);
  // The file name as the messages show it.
  const TQelString<char> &GetDisplayName() const { return DisplayName; }

  TContiguousVectorWithInSituStorage<std::uint32_t, 16> TopLevel;
  TContiguousVectorWithInSituStorage<const RTTI::TMetaClass *, 32> Classes;
  TContiguousVectorWithInSituStorage<const RTTI::IAbstractProperty *, 64> Properties;
  TContiguousVectorWithInSituStorage<RTTI::TPropertyNameToken, 64> PropertyNames;
  // For each "PROP" entry, its class index and whether that class's property of the entry's name
  // is the entry's property: looked up once per file, where a record of that class would
  // otherwise search its class's property table for every value.
  TContiguousVectorWithInSituStorage<std::uint32_t, 64> PropertyClasses;
  TContiguousVectorWithInSituStorage<bool, 64> PropertyIsClassProperty;
  evector<refptr<RTTI::TBaseClass>> Objects;
  TContiguousVectorWithInSituStorage<std::uint32_t, 8> Chunks;
  evector<TQelString<char>> Strings;
  evector<TFileName> FileNames;
  evector<bool> FileNameMade;
  evector<refptr<RTTI::TBaseClass>> Imports;
  // The segments of "TRAN": their bytes one after another, each entry's end offset, and the token
  // of each when the name table already holds it (found, never interned).
  TQelString<char> SegmentBytes;
  evector<std::uint32_t> SegmentEnds;
  evector<RTTI::TClassNameToken> SegmentTokens;
  evector<bool> SegmentKnown;
  // The nodes of "EXPR", and the node of each object index's name (the first entry wins).
  NdfBin::TTrieNodes ExportNodes;
  TFastHashMap<std::uint32_t, std::uint32_t> Exports;
  NdfBin::TCursor Cursor;
  TFileName FileName;
  TQelString<char> DisplayName;
  std::uint32_t ChunksToLoad = 0;
  // Containers entered by the value being read.
  std::uint32_t Depth = 0;
  // Whether the value being read has its payload read: only then may reading go on after a
  // failure (the cursor is past the value).
  bool PayloadComplete = false;
  // Steps since the last tick.
  std::uint32_t StepsSinceTick = 0;
  // The "PROP" entry of the value being read, and for each entry whether its descriptor takes
  // values of its type code straight (0 not known yet, 1 yes, 2 no).
  std::uint32_t CurrentProperty = 0;
  evector<std::uint8_t> StraightStore;
};

} // namespace Qelvane
