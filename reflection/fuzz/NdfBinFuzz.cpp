// Fuzzes the NDF binary loader: any bytes either load or fail with an EException, never touching
// memory outside the file. A file that loads keeps the loader's promise to the writer: the loaded
// objects written again load again, with as many top-level objects and the same bytes when
// written once more. Seeds are files of the project's writer (every value type, references,
// a cycle, exports and imports, plain and compressed), and name tries shaped as chains, one child
// per node each with a value, as deep as the object database goes and beyond.
#include "core/files/HeaderFileQelvaneWriter.h"
#include "core/files/MemoryStream.h"
#include "core/runtime/Exception.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/FastToken.h"
#include "core/runtime/FileName.h"
#include "core/runtime/ProjectType.h"
#include "core/testsupport/fuzz/FuzzStreams.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "reflection/ndf/NDFBinLowLevelLoader.h"
#include "reflection/ndf/NdfBinFormat.h"
#include "reflection/ndf/NdfBinTrie.h"
#include "reflection/ndf/NdfBinWriter.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/ReflectionModule.h"
#include "reflection/tests/NdfRecordingLoader.h"

#include <string>

namespace Qelvane::Fuzz {

using RTTI::TBaseClass;
using RTTI::TMetaClass;

// A reflected class with a value of most kinds the format stores, and two references.
class TNdfFuzzUnit : public TBaseClass {
  QEL_DECLARE_CLASS(TNdfFuzzUnit, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);

  refptr<TBaseClass> Ref;
  refptr<TNdfFuzzUnit> Typed;
  int Value = 0;
  double Ratio = 0.0;
  TQelString<char> Label;
  TQelString<char16_t> Title;
  TFileName File;
  const TMetaClass *Kind = nullptr;
  evector<int> Numbers;
  evector<refptr<TBaseClass>> Links;
  TFastHashMap<int, float> Weights;
  QelPair<int, int> Range{};
  TRawByteStorage Raw;
};

QEL_IMPLEMENT_CLASS(TNdfFuzzUnit, 0, &TNdfFuzzUnit::RegisterProperties)

template <class T>
void NdfFuzzPublish(TMetaClass *metaClass, const char *name, T TNdfFuzzUnit::*member) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<T>::Create(name, member)));
}

void TNdfFuzzUnit::RegisterProperties(TMetaClass *metaClass) {
  NdfFuzzPublish(metaClass, "Ref", &TNdfFuzzUnit::Ref);
  NdfFuzzPublish(metaClass, "Typed", &TNdfFuzzUnit::Typed);
  NdfFuzzPublish(metaClass, "Value", &TNdfFuzzUnit::Value);
  NdfFuzzPublish(metaClass, "Ratio", &TNdfFuzzUnit::Ratio);
  NdfFuzzPublish(metaClass, "Label", &TNdfFuzzUnit::Label);
  NdfFuzzPublish(metaClass, "Title", &TNdfFuzzUnit::Title);
  NdfFuzzPublish(metaClass, "File", &TNdfFuzzUnit::File);
  NdfFuzzPublish(metaClass, "Kind", &TNdfFuzzUnit::Kind);
  NdfFuzzPublish(metaClass, "Numbers", &TNdfFuzzUnit::Numbers);
  NdfFuzzPublish(metaClass, "Links", &TNdfFuzzUnit::Links);
  NdfFuzzPublish(metaClass, "Weights", &TNdfFuzzUnit::Weights);
  NdfFuzzPublish(metaClass, "Range", &TNdfFuzzUnit::Range);
  NdfFuzzPublish(metaClass, "Raw", &TNdfFuzzUnit::Raw);
}

// Breaks the cycles damaged references form among the fuzz units.
void NdfFuzzBreakReferences(TBaseClass &object) {
  if (auto *unit = dynamic_cast<TNdfFuzzUnit *>(&object)) {
    unit->Ref = nullptr;
    unit->Typed = nullptr;
    unit->Links.Clear();
  }
}

// The reflection once for the process, and a fresh object database for each input.
void NdfFuzzStart() {
  static const bool started = [] {
    [[maybe_unused]] const TMountAliasToken gameData(GetGameDataAlias());
    RTTI::RegisterReflectionModule();
    RTTI::RegisterClassesOfList(RTTI::TMetaClassRegistration::DefaultList);
    return true;
  }();
  (void)started;
  delete TNdfDatabase::GetInstance();
  new TNdfDatabase();
}

std::string NdfFuzzWrite(const evector<refptr<TBaseClass>> &objects, bool compress) {
  TNdfBinWriter writer;
  writer.AddObjects(objects);
  refptr<TMemoryStream> stream(new TMemoryStream());
  writer.Write(*stream, compress);
  return BytesOf(stream);
}

// Loads the bytes; false when the loader refused them.
bool NdfFuzzLoad(const void *data, std::size_t size, std::uint32_t chunks,
                 evector<refptr<TBaseClass>> &objects, TNdfRecordingLoader &loader) {
  refptr<TMemoryStream> stream = MemoryStreamOf(data, size);
  try {
    loader.LoadAndTakeTopLevelObjects(*stream, objects, chunks, TFileName("fuzz.ndfbin"));
    return true;
  } catch (const EException &) {
    objects.Clear();
    return false;
  }
}

refptr<TNdfFuzzUnit> NdfFuzzNewUnit(int value) {
  refptr<TNdfFuzzUnit> unit(static_cast<TNdfFuzzUnit *>(TNdfFuzzUnit::CreateInstanceOfClass()));
  unit->Value = value;
  return unit;
}

// A file of no object whose trie of that tag is a chain of names "$/Chain", "$/Chain/Chain"...
// each with a value (an import index or an object index), depth segments deep.
std::string NdfFuzzChainFile(std::uint32_t tag, std::uint32_t depth) {
  NdfBin::TTrieEntries entries;
  for (std::uint32_t length = 1; length <= depth; ++length) {
    NdfBin::TTrieEntry &entry = entries.emplace_back();
    entry.Segments.Resize(length, 1);
    entry.Segments[0] = 0;
    entry.Value = length - 1;
  }
  NdfBin::TByteSink trie, segments, chunks;
  NdfBin::WriteTrie(trie, entries);
  segments.AppendNameEntry("$");
  segments.AppendNameEntry("Chain");
  chunks.AppendU32(0);
  chunks.AppendU32(0);
  refptr<TMemoryStream> stream(new TMemoryStream());
  HeaderFileQelvaneWriter container(*stream, NdfBin::kContainerType);
  static const unsigned char noBytes[1] = {};
  for (const std::uint32_t section :
       {NdfBin::kObjects, NdfBin::kTopObjects, NdfBin::kClasses, NdfBin::kProperties,
        NdfBin::kStrings, NdfBin::kImports, NdfBin::kExports}) {
    const bool chained = section == tag;
    container.AddSection(section, chained ? trie.data() : noBytes,
                         chained ? std::uint32_t(trie.size()) : 0);
  }
  container.AddSection(NdfBin::kChunks, chunks.data(), std::uint32_t(chunks.size()));
  container.AddSection(NdfBin::kSegments, segments.data(), std::uint32_t(segments.size()));
  container.Finish();
  return BytesOf(stream);
}

void WriteSeeds(TSeedWriter &seeds) {
  NdfFuzzStart();
  refptr<TNdfFuzzUnit> a = NdfFuzzNewUnit(1), b = NdfFuzzNewUnit(2), c = NdfFuzzNewUnit(3);
  const std::uint8_t raw[] = {1, 2, 3, 4};
  a->Ref = b;
  a->Typed = c;
  a->Ratio = 0.25;
  a->Label = "label";
  a->Title = u"title";
  a->File = TFileName("a\\b.ndf");
  a->Kind = TNdfFuzzUnit::StaticMetaClass();
  a->Numbers = {1, 2, 3};
  a->Links.push_back(refptr<TBaseClass>(c));
  a->Links.push_back(refptr<TBaseClass>());
  a->Weights.FindOrInsert(7).Item->second = 0.5f;
  a->Range = {4, 5};
  a->Raw.Assign(raw, 4);
  b->Label = "label";
  b->Ref = a;
  for (const bool compress : {false, true}) {
    const std::string suffix = compress ? "-compressed" : "";
    {
      TNdfBinWriter writer;
      writer.AddObject(a.Get(), TNdfName("$/Fuzz/A"));
      writer.AddObject(nullptr, TNdfName("$/Fuzz/Declared"));
      refptr<TMemoryStream> stream(new TMemoryStream());
      writer.Write(*stream, compress);
      seeds.Add("graph" + suffix, BytesOf(stream));
    }
    {
      TNdfBinWriter writer;
      refptr<TMemoryStream> stream(new TMemoryStream());
      writer.Write(*stream, compress);
      seeds.Add("empty" + suffix, BytesOf(stream));
    }
  }
  // The deepest names the database takes, and one segment deeper.
  for (const std::uint32_t depth : {NdfBin::kMaxNameDepth, NdfBin::kMaxNameDepth + 1}) {
    const std::string suffix = "-" + std::to_string(depth);
    seeds.Add("import-chain" + suffix, NdfFuzzChainFile(NdfBin::kImports, depth));
    seeds.Add("export-chain" + suffix, NdfFuzzChainFile(NdfBin::kExports, depth));
  }
  // References to an exported object are imports.
  TNdfDatabase::GetInstance()->Add(TNdfName("$/Fuzz/C"), c.Get());
  {
    TNdfBinWriter writer;
    writer.AddObject(a.Get(), TNdfName());
    refptr<TMemoryStream> stream(new TMemoryStream());
    writer.Write(*stream, false);
    seeds.Add("imports", BytesOf(stream));
  }
  a->Ref = nullptr;
  b->Ref = nullptr;
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  using namespace Qelvane::Fuzz;
  if (size > (1u << 20)) {
    return 0;
  }
  NdfFuzzStart();
  // The first byte picks the chunks to load (mostly all).
  const std::uint32_t chunks = size > 0 && data[0] == 'q' ? 1 : 0;
  TNdfRecordingLoader loader(&NdfFuzzBreakReferences);
  evector<refptr<RTTI::TBaseClass>> objects;
  if (!NdfFuzzLoad(data, size, chunks, objects, loader)) {
    return 0;
  }
  // Top-level objects that a skipped or uncreatable class left null are not written, and an
  // object named twice by "TOPO" is one root for the writer.
  evector<refptr<RTTI::TBaseClass>> written;
  TFastHashSet<const RTTI::TBaseClass *> seen;
  for (const auto &object : objects) {
    if (object != nullptr && seen.FindOrInsert(object.Get()).Inserted) {
      written.push_back(object);
    }
  }
  // A fresh database: the objects written are not exports of the first load.
  objects.Clear();
  NdfFuzzStart();
  const std::string first = NdfFuzzWrite(written, (size & 1) != 0);
  TNdfRecordingLoader again(&NdfFuzzBreakReferences);
  evector<refptr<RTTI::TBaseClass>> reloaded;
  QEL_FUZZ_CHECK(NdfFuzzLoad(first.data(), first.size(), 0, reloaded, again));
  QEL_FUZZ_CHECK(reloaded.size() == written.size());
  NdfFuzzStart();
  const std::string second = NdfFuzzWrite(reloaded, false);
  NdfFuzzStart();
  QEL_FUZZ_CHECK(second == NdfFuzzWrite(written, false));
  return 0;
}
