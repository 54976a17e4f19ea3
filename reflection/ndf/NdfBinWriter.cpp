#include "reflection/ndf/NdfBinWriter.h"

#include "core/files/ContainerHeader.h"
#include "core/files/FileExceptions.h"
#include "core/files/HeaderFileQelvaneWriter.h"
#include "core/files/MemoryStream.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/StringStreamable.h"
#include "reflection/ndf/NdfBinFormat.h"
#include "reflection/ndf/NdfBinTrie.h"
#include "reflection/ndf/NdfNameMarkers.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/DataErrorReport.h"
#include "reflection/rtti/MetaClass.h"

#include <cstdint>
#include <cstdio>

namespace Qelvane {

namespace NdfBinWriterDetail {

// Database names in a file always start at the root: "A/B" and "~/A/B" name "$/A/B", and the
// tries rely on every name sharing the first segment.
TNdfName RootedName(const TNdfName &name) {
  const TNdfNameSpecialElements &markers = TNdfNameSpecialElements::Get();
  if (name.empty() || name[0] == markers.Root.GetIndex()) {
    return name;
  }
  TNdfName rooted;
  rooted.Append(markers.Root);
  const std::uint32_t skip = name[0] == markers.Home.GetIndex() ? 1 : 0;
  for (std::uint32_t i = skip; i < name.size(); ++i) {
    rooted.Append(name[i]);
  }
  return rooted;
}

// Maps each segment of the name to its "TRAN" index (first use gets the next one). The integer
// of a subscript is no token: it is stored as its decimal text.
void MapSegments(const TNdfName &name, TStringFastHashMap<std::uint32_t> &segments,
                 NdfBin::TTrieEntry &entry) {
  const std::uint32_t integerMarker = TNdfNameSpecialElements::Get().IntegerSubscript.GetIndex();
  for (std::uint32_t i = 0; i < name.size(); ++i) {
    TQelString<char> text;
    if (i > 0 && name[i - 1] == integerMarker) {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%d", static_cast<std::int32_t>(name[i]));
      text = digits;
    } else {
      text = TNdfName::SegmentText(name[i]);
    }
    const auto inserted = segments.FindOrInsert(text);
    if (inserted.Inserted) {
      inserted.Item->second = segments.size() - 1;
    }
    entry.Segments.push_back(inserted.Item->second);
  }
}

// The index of a key in a map whose entries only grow (a new key gets the next index).
template <class Map, class Key> std::uint32_t NextIndexOf(Map &map, const Key &key) {
  const auto inserted = map.FindOrInsert(key);
  if (inserted.Inserted) {
    inserted.Item->second = map.size() - 1;
  }
  return inserted.Item->second;
}

} // namespace NdfBinWriterDetail

// Only looked up, never walked: the pointers' hash leaves no trace in the output.
std::uint32_t
TNdfBinWriter::TExplicitValueHash::operator()(const QelPair<const void *, const void *> &key) const {
  return HashWrap::CombineHashes(HashWrap::HashPointer(key.first), HashWrap::HashPointer(key.second));
}

TNdfBinWriter::TNdfBinWriter() : ObjectStream(ObjectStreamCapacity) {
  ChunkBoundaries.push_back(0);
}

TNdfBinWriter::~TNdfBinWriter() = default;

void TNdfBinWriter::AddObject(RTTI::TBaseClass *object, const TNdfName &name) {
  const TNdfName rooted = NdfBinWriterDetail::RootedName(name);
  if (object == nullptr) {
    if (!rooted.empty()) {
      const auto declared = ExportNames.FindOrInsert(rooted);
      if (declared.Inserted) {
        declared.Item->second = NdfBin::kNoIndex;
      }
    }
    return;
  }
  const RTTI::TClassNameToken className = object->GetMetaClass()->GetName();
  if (ForbiddenClasses.Contains(className)) {
    const TStringStreamableImpl<RTTI::TClassNameToken> parameter(className);
    RTTI::ReportDataError(__LINE__,
                          u"Serializing an objet of type \"%1\" is forbidden in this NDFBin!",
                          {&parameter});
  }
  const std::uint32_t index = IndexOf(object);
  if (TopLevelSet.FindOrInsert(index).Inserted) {
    TopLevel.push_back(index);
  }
  if (!rooted.empty() && !NamesByObject.Contains(index)) {
    // A name already given to another object keeps that object.
    const auto exported = ExportNames.FindOrInsert(rooted);
    if (exported.Inserted) {
      exported.Item->second = index;
      NamesByObject.FindOrInsert(index).Item->second = rooted;
    }
  }
  DrainQueue();
}

void TNdfBinWriter::AddObjects(const evector<refptr<RTTI::TBaseClass>> &objects) {
  const TNdfName noName{};
  for (const refptr<RTTI::TBaseClass> &object : objects) {
    AddObject(object.Get(), noName);
  }
}

void TNdfBinWriter::AddNamedObjects(
    const evector<QelPair<refptr<RTTI::TBaseClass>, TNdfName>> &objects) {
  for (const auto &pair : objects) {
    AddObject(pair.first.Get(), pair.second);
  }
}

void TNdfBinWriter::ForbidClass(RTTI::TClassNameToken className) {
  ForbiddenClasses.FindOrInsert(className);
}

void TNdfBinWriter::KeepExplicitValue(const RTTI::TBaseClass &object,
                                      const RTTI::IAbstractProperty &property) {
  ExplicitValues.FindOrInsert(QelPair<const void *, const void *>{&object, &property});
}

std::uint32_t TNdfBinWriter::IndexOf(RTTI::TBaseClass *object) {
  const auto inserted = ObjectIndex.FindOrInsert(object);
  if (inserted.Inserted) {
    inserted.Item->second = Objects.size();
    Objects.push_back(refptr<RTTI::TBaseClass>(object));
  }
  return inserted.Item->second;
}

std::uint32_t TNdfBinWriter::ClassIndexOf(const RTTI::TMetaClass *metaClass) {
  return NdfBinWriterDetail::NextIndexOf(ClassIndex, metaClass);
}

std::uint32_t TNdfBinWriter::StringIndexOf(const TQelString<char> &text) {
  return NdfBinWriterDetail::NextIndexOf(StringIndex, text);
}

std::uint32_t TNdfBinWriter::ImportIndexOf(const RTTI::TBaseClass &target) {
  TNdfName name;
  target.GetNdfNameForDisplay(name);
  return NdfBinWriterDetail::NextIndexOf(ImportNames, NdfBinWriterDetail::RootedName(name));
}

void TNdfBinWriter::DrainQueue() {
  while (NextToWrite < Objects.size()) {
    // Held by pointer: writing may index new objects and move the vector's elements.
    const RTTI::TBaseClass *object = Objects[NextToWrite].Get();
    WriteRecord(*object);
    ++NextToWrite;
  }
}

void TNdfBinWriter::WriteRecord(const RTTI::TBaseClass &object) {
  const RTTI::TMetaClass *metaClass = object.GetMetaClass();
  const std::uint32_t classIndex = ClassIndexOf(metaClass);
  ObjectStream.AppendU32(classIndex);
  // Plans are only made here, one record at a time: the reference stays valid while the
  // record's values index further classes.
  for (TPropertyPlan &plan : PlanOf(*metaClass, classIndex).Properties) {
    WriteProperty(object, plan, classIndex);
  }
  ObjectStream.AppendU32(NdfBin::kRecordEnd);
}

bool TNdfBinWriter::IsKeptExplicitly(const RTTI::TBaseClass &object,
                                     const RTTI::IAbstractProperty &property) const {
  return !ExplicitValues.empty() &&
         ExplicitValues.Contains(QelPair<const void *, const void *>{&object, &property});
}

std::uint32_t TNdfBinWriter::PropertyIndexOf(TPropertyPlan &plan, std::uint32_t classIndex) {
  if (plan.Index == NdfBin::kNoIndex) {
    plan.Index = PropertyKeys.size();
    PropertyKeys.push_back(TPropertyKey{plan.Property, classIndex});
  }
  return plan.Index;
}

void TNdfBinWriter::WriteReference(RTTI::TBaseClass *target) {
  if (target == nullptr) {
    ObjectStream.AppendU32(NdfBin::kInternalReference);
    ObjectStream.AppendU32(NdfBin::kNoIndex);
    ObjectStream.AppendU32(NdfBin::kNoIndex);
  } else if (target->IsExportedInNdfDatabase()) {
    ObjectStream.AppendU32(NdfBin::kImportReference);
    ObjectStream.AppendU32(ImportIndexOf(*target));
  } else {
    ObjectStream.AppendU32(NdfBin::kInternalReference);
    ObjectStream.AppendU32(IndexOf(target));
    ObjectStream.AppendU32(ClassIndexOf(target->GetMetaClass()));
  }
}

void TNdfBinWriter::AppendNameSections(NdfBin::TByteSink &segments, NdfBin::TByteSink &imports,
                                       NdfBin::TByteSink &exports) const {
  TStringFastHashMap<std::uint32_t> segmentIndex;
  NdfBin::TTrieEntries importEntries;
  NdfBin::TTrieEntries exportEntries;
  importEntries.Reserve(ImportNames.size());
  exportEntries.Reserve(ExportNames.size());
  // Imports first: the shared root segment gets index 0.
  for (const auto &import : ImportNames) {
    NdfBin::TTrieEntry &entry = importEntries.emplace_back();
    NdfBinWriterDetail::MapSegments(import.first, segmentIndex, entry);
    entry.Value = import.second;
  }
  for (const auto &exported : ExportNames) {
    NdfBin::TTrieEntry &entry = exportEntries.emplace_back();
    NdfBinWriterDetail::MapSegments(exported.first, segmentIndex, entry);
    entry.Value = exported.second;
  }
  for (const auto &segment : segmentIndex) {
    segments.AppendNameEntry(segment.first);
  }
  NdfBin::WriteTrie(imports, importEntries);
  NdfBin::WriteTrie(exports, exportEntries);
}

void TNdfBinWriter::Write(TMemoryStream &stream, bool compress) {
  NdfBin::TByteSink chunks;
  for (const std::uint32_t boundary : ChunkBoundaries) {
    chunks.AppendU32(boundary);
  }
  chunks.AppendU32(Objects.size());
  NdfBin::TByteSink classes;
  for (const auto &entry : ClassIndex) {
    classes.AppendNameEntry(entry.first->GetName().GetEntry());
  }
  NdfBin::TByteSink properties;
  for (const TPropertyKey &key : PropertyKeys) {
    properties.AppendNameEntry(key.first->GetName().GetEntry());
    properties.AppendU32(key.second);
  }
  NdfBin::TByteSink strings;
  for (const auto &entry : StringIndex) {
    strings.AppendNameEntry(entry.first);
  }
  NdfBin::TByteSink segments;
  NdfBin::TByteSink imports;
  NdfBin::TByteSink exports;
  AppendNameSections(segments, imports, exports);

  struct TSection {
    std::uint32_t Tag;
    const void *Bytes;
    std::size_t Size;
  };
  const TSection sections[] = {
      {NdfBin::kObjects, ObjectStream.data(), ObjectStream.size()},
      {NdfBin::kTopObjects, TopLevel.data(), TopLevel.size() * sizeof(std::uint32_t)},
      {NdfBin::kChunks, chunks.data(), chunks.size()},
      {NdfBin::kClasses, classes.data(), classes.size()},
      {NdfBin::kProperties, properties.data(), properties.size()},
      {NdfBin::kStrings, strings.data(), strings.size()},
      {NdfBin::kSegments, segments.data(), segments.size()},
      {NdfBin::kImports, imports.data(), imports.size()},
      {NdfBin::kExports, exports.data(), exports.size()},
  };
  // The whole image at once: the stream would otherwise grow and copy itself section by section.
  std::uint64_t imageSize = sizeof(TContainerHeader) + sizeof(TContainerTableHead) +
                            std::size(sections) * sizeof(TContainerSectionEntry);
  for (const TSection &section : sections) {
    imageSize += section.Size;
  }
  if (imageSize > stream.GetSize() && imageSize <= UINT32_MAX) {
    stream.SetSize(static_cast<std::uint32_t>(imageSize));
  }
  HeaderFileQelvaneWriter container(stream, NdfBin::kContainerType);
  for (const TSection &section : sections) {
    // An empty buffer may have no storage at all.
    static const unsigned char noBytes[1] = {};
    container.AddSection(section.Tag, section.Size != 0 ? section.Bytes : noBytes,
                         static_cast<std::uint32_t>(section.Size));
  }
  if (compress) {
    container.FinishCompressed(stream);
  } else {
    container.Finish();
  }
}

void TNdfBinWriter::WriteToFile(const TFileName &name, bool compress) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  Write(*stream, compress);
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  if (fileSystem == nullptr) {
    throw MakeFileException(0, u"Unable to save file : ", name);
  }
  fileSystem->SaveStreamToFileOrThrow(*stream, name);
}

} // namespace Qelvane
