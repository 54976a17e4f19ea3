#include "reflection/ndf/NDFBinLowLevelLoader.h"

#include "core/files/AbstractMemoryStream.h"
#include "core/files/HeaderFileQelvaneReader.h"
#include "core/files/MemoryView.h"
#include "core/runtime/LoadingManager.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"
#include "reflection/ndf/NDFBinLoaderQelLoadedContext.h"
#include "reflection/ndf/NdfBinFormat.h"
#include "reflection/ndf/NdfBinTrie.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/WrongFileFourCC.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/DataErrorReport.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassNotRegistered.h"
#include "reflection/rtti/MetaClassRegistry.h"

#include <cstdio>
#include <cstring>

namespace Qelvane {

namespace NDFBinLowLevelLoaderDetail {

using RTTI::TBaseClass;
using RTTI::TMetaClass;

// Names are at most 260 bytes: room for one and its terminator.
using TNameBuffer = char[NdfBin::kMaxNameLength + 1];

// "NDFBin : section CLAS" and so on, for the malformed-file messages.
void AppendTag(TQelString<char> &text, std::uint32_t tag) {
  char letters[5] = {};
  std::memcpy(letters, &tag, 4);
  for (char &letter : letters) {
    if (letter != 0 && (letter < 32 || letter > 126)) {
      letter = '?';
    }
  }
  text += letters;
}

// The bytes of a name entry of at most 260 bytes, in the section.
const char *TakeShortName(NdfBin::TCursor &cursor, std::uint32_t &length) {
  length = cursor.ReadU32();
  if (length > NdfBin::kMaxNameLength) {
    NdfBin::ThrowMalformed(cursor.GetTag(), "name longer than 260 bytes at offset",
                           cursor.GetPosition() - 4);
  }
  return reinterpret_cast<const char *>(cursor.Take(length));
}

// A name entry of at most 260 bytes, copied with its terminator.
std::uint32_t ReadShortName(NdfBin::TCursor &cursor, TNameBuffer &name) {
  std::uint32_t length = 0;
  const char *text = TakeShortName(cursor, length);
  std::memcpy(name, text, length);
  name[length] = 0;
  return length;
}

} // namespace NDFBinLowLevelLoaderDetail

namespace NdfBin {

void ThrowMalformed(std::uint32_t tag, const char *what, std::uint64_t value) {
  TQelString<char> text("NDFBin : section ");
  NDFBinLowLevelLoaderDetail::AppendTag(text, tag);
  char detail[160];
  std::snprintf(detail, sizeof detail, " : %s %llu", what, static_cast<unsigned long long>(value));
  text += detail;
  throw ENdfBinMalformed(text);
}

} // namespace NdfBin

// The byte ranges of the nine sections while the file is read.
struct TNDFBinLowLevelLoader::TSections {
  NdfBin::TCursor Classes, Properties, TopLevel, Chunks, Strings, Objects, Segments, Imports,
      Exports;
};

TNDFBinLowLevelLoader::TNDFBinLowLevelLoader() = default;

void TNDFBinLowLevelLoader::Tick() {
  if (TLoadingManager *manager = TLoadingManager::GetInstance()) {
    manager->Tick();
  }
}

void TNDFBinLowLevelLoader::TickStep() {
  if (++StepsSinceTick >= StepsPerTick) {
    StepsSinceTick = 0;
    Tick();
  }
}

TNDFBinLowLevelLoader::~TNDFBinLowLevelLoader() = default;

void TNDFBinLowLevelLoader::CheckMagic(TAbstractMemoryStream &stream) {
  const std::uint32_t start = stream.GetPosition();
  const std::uint32_t size = stream.GetSize();
  if (start > size || size - start < 4) {
    throw EException("File to load is not a NDFBin or a section is missing");
  }
  char magic[5] = {};
  stream.Read(magic, 4);
  if (std::memcmp(magic, "QEL0", 4) != 0) {
    TQelString<char> text("NDFBin : Wrong Format : ");
    text.Append(magic, magic + 4);
    text += " instead of QEL0!";
    throw EWrongFileFourCC(text);
  }
  stream.SetPosition(start);
}

void TNDFBinLowLevelLoader::Load(TAbstractMemoryStream &stream, std::uint32_t chunksToLoad,
                                 const TFileName &fileName) {
  using namespace NDFBinLowLevelLoaderDetail;
  FileName = fileName;
  DisplayName = fileName.ToString();
  if (DisplayName.empty()) {
    DisplayName = UnknownFileName;
  }
  ChunksToLoad = chunksToLoad;
  Tick();
  CheckMagic(stream);
  Tick();
  TSections sections;
  {
    HeaderFileQelvaneReader container(stream);
    Tick();
    const refptr<TMemoryViewProvider> body = container.GetDataProvider(stream);
    const refptr<TMemoryView> view = body->CreateWholeView();
    const auto *bytes = static_cast<const unsigned char *>(view->GetData());
    if (container.GetContentType() != NdfBin::kContainerType) {
      TQelString<char> text("File NDFBin : Wrong Format : ");
      AppendTag(text, container.GetContentType());
      text += " instead of CNDF";
      throw EWrongFileFourCC(text);
    }
    const std::uint32_t tags[] = {NdfBin::kClasses, NdfBin::kProperties, NdfBin::kTopObjects,
                                  NdfBin::kChunks,  NdfBin::kStrings,    NdfBin::kObjects,
                                  NdfBin::kSegments, NdfBin::kImports,   NdfBin::kExports};
    NdfBin::TCursor *cursors[] = {&sections.Classes,  &sections.Properties, &sections.TopLevel,
                                  &sections.Chunks,   &sections.Strings,    &sections.Objects,
                                  &sections.Segments, &sections.Imports,    &sections.Exports};
    for (std::uint32_t i = 0; i < std::size(tags); ++i) {
      const TContainerSectionEntry *entry = container.FindSection(tags[i]);
      if (entry == nullptr) {
        const TStringStreamableImpl<TQelString<char>> name(DisplayName);
        RTTI::ReportDataInfo(__LINE__, u"File to load is not a NDFBin or a section is missing : %1",
                             {&name});
        throw EException("File to load is not a NDFBin or a section is missing");
      }
      // The container reader has checked every section against the body.
      *cursors[i] = NdfBin::TCursor(bytes + entry->Offset, entry->Length, tags[i]);
    }
    Tick();
    ReadClasses(sections.Classes);
    Tick();
    ReadProperties(sections.Properties);
    Tick();
    ReadTopLevel(sections.TopLevel);
    Tick();
    ReadStrings(sections.Strings);
    Tick();
    ReadChunks(sections.Chunks);
    Tick();
    ReadNames(sections);
    if (ChunksToLoad >= Chunks.size()) {
      const TStringStreamableImpl<TQelString<char>> name(DisplayName);
      const TStringStreamableImpl<std::uint32_t> asked(ChunksToLoad);
      const std::uint32_t inFile = Chunks.empty() ? 0 : Chunks.size() - 1;
      const TStringStreamableImpl<std::uint32_t> present(inFile);
      RTTI::ReportDataInfo(__LINE__,
                           u"Error while loading file %1 : Number of chunks to load = %2, number "
                           u"of chunks in file = %3",
                           {&name, &asked, &present});
      throw EException("Not enough chunk in file.");
    }
    SizeObjectTable(sections.Objects.GetSize());
    Tick();
    ReadObjects(sections.Objects);
    Cursor = NdfBin::TCursor();
  }
  AfterRead();
  RunPostLoad();
}

void TNDFBinLowLevelLoader::ReadClasses(NdfBin::TCursor cursor) {
  NDFBinLowLevelLoaderDetail::TNameBuffer name;
  while (!cursor.AtEnd()) {
    const std::uint32_t length = NDFBinLowLevelLoaderDetail::ReadShortName(cursor, name);
    Classes.push_back(FindClass(name, length));
  }
}

void TNDFBinLowLevelLoader::ReadProperties(NdfBin::TCursor cursor) {
  NDFBinLowLevelLoaderDetail::TNameBuffer name;
  while (!cursor.AtEnd()) {
    const std::uint32_t length = NDFBinLowLevelLoaderDetail::ReadShortName(cursor, name);
    const std::uint32_t classIndex = cursor.ReadIndex(Classes.size(), "class index");
    const RTTI::TMetaClass *metaClass = Classes[classIndex];
    RTTI::TPropertyNameToken token;
    const RTTI::IAbstractProperty *property = nullptr;
    if (metaClass != nullptr) {
      property = FindProperty(name, length, *metaClass, token);
    } else {
      // A skipped class: its values are dropped whatever their property.
      RTTI::TPropertyNameToken::Find(name, name + length, token);
    }
    PropertyNames.push_back(token);
    Properties.push_back(property);
    PropertyClasses.push_back(classIndex);
    PropertyIsClassProperty.push_back(metaClass != nullptr &&
                                      metaClass->FindProperty(token) == property);
    StraightStore.push_back(0);
  }
}

void TNDFBinLowLevelLoader::ReadTopLevel(NdfBin::TCursor cursor) {
  while (!cursor.AtEnd()) {
    TopLevel.push_back(cursor.ReadU32());
  }
}

void TNDFBinLowLevelLoader::ReadChunks(NdfBin::TCursor cursor) {
  while (!cursor.AtEnd()) {
    Chunks.push_back(cursor.ReadU32());
  }
}

void TNDFBinLowLevelLoader::ReadStrings(NdfBin::TCursor cursor) {
  while (!cursor.AtEnd()) {
    const std::uint32_t length = cursor.ReadU32();
    const char *text = reinterpret_cast<const char *>(cursor.Take(length));
    Strings.emplace_back(text, static_cast<std::size_t>(length));
  }
  FileNames.Resize(Strings.size());
  FileNameMade.Resize(Strings.size(), false);
}

void TNDFBinLowLevelLoader::ReadNames(const TSections &sections) {
  NdfBin::TCursor cursor = sections.Segments;
  std::string bytes;
  bytes.reserve(cursor.GetSize());
  while (!cursor.AtEnd()) {
    std::uint32_t length = 0;
    const char *text = NDFBinLowLevelLoaderDetail::TakeShortName(cursor, length);
    RTTI::TClassNameToken token;
    SegmentKnown.push_back(RTTI::TClassNameToken::Find(text, text + length, token));
    SegmentTokens.push_back(token);
    bytes.append(text, length);
    SegmentEnds.push_back(static_cast<std::uint32_t>(bytes.size()));
  }
  SegmentBytes = TQelString<char>(bytes.data(), bytes.size());
  if (sections.Imports.GetSize() != 0) {
    NdfBin::TTrieNodes nodes;
    ReadTrieOfSection(sections.Imports, nodes);
    ResolveImports(nodes);
  }
  if (sections.Exports.GetSize() != 0) {
    ReadTrieOfSection(sections.Exports, ExportNodes);
    TNdfDatabase *database = TNdfDatabase::GetInstance();
    for (std::uint32_t node = 0; node < ExportNodes.size(); ++node) {
      const NdfBin::TTrieNode &entry = ExportNodes[node];
      if (!entry.IsEntry) {
        continue;
      }
      if (entry.Value == NdfBin::kNoIndex) {
        // Declared without object: the name enters the database now.
        if (database != nullptr) {
          database->Add(ExportedName(node), nullptr);
        }
      } else {
        const auto inserted = Exports.FindOrInsert(entry.Value);
        if (inserted.Inserted) {
          inserted.Item->second = node;
        }
      }
    }
  }
}

void TNDFBinLowLevelLoader::ReadTrieOfSection(const NdfBin::TCursor &section,
                                              NdfBin::TTrieNodes &nodes) const {
  NdfBin::TCursor whole = section;
  const unsigned char *bytes = whole.Take(section.GetSize());
  std::size_t faultOffset = 0;
  switch (NdfBin::ReadTrieNodes(bytes, section.GetSize(), nodes, faultOffset)) {
  case NdfBin::ETrieRead::Read:
    break;
  case NdfBin::ETrieRead::TooDeep:
    NdfBin::ThrowMalformed(section.GetTag(),
                           "name deeper than the object database's 256 levels at offset",
                           faultOffset);
  case NdfBin::ETrieRead::Malformed:
    NdfBin::ThrowMalformed(section.GetTag(), "malformed trie of size", section.GetSize());
  }
  static_assert(NdfBin::kMaxNameDepth == TNdfDatabase::MaxNameDepth,
                "the tries hold the names the database can name");
  for (const NdfBin::TTrieNode &node : nodes) {
    if (node.Segment >= SegmentEnds.size()) {
      NdfBin::ThrowMalformed(section.GetTag(), "segment index", node.Segment);
    }
  }
}

void TNDFBinLowLevelLoader::ResolveImports(const NdfBin::TTrieNodes &nodes) {
  std::uint32_t entries = 0;
  for (const NdfBin::TTrieNode &node : nodes) {
    entries += node.IsEntry ? 1 : 0;
  }
  Imports.Resize(entries);
  // The name of the current node, kept as the path from the root: cut to the node's parent and
  // extended by its segment. A name with a segment the name table lacks was never exported.
  TNdfName name;
  std::uint32_t unknownDepth = 0;
  for (const NdfBin::TTrieNode &node : nodes) {
    name.Resize(node.Depth - 1U);
    if (unknownDepth >= node.Depth) {
      unknownDepth = 0;
    }
    name.Append(SegmentTokens[node.Segment]);
    if (unknownDepth == 0 && !SegmentKnown[node.Segment]) {
      unknownDepth = node.Depth;
    }
    if (!node.IsEntry) {
      continue;
    }
    if (node.Value >= entries) {
      NdfBin::ThrowMalformed(NdfBin::kImports, "import index", node.Value);
    }
    Imports[node.Value] = unknownDepth == 0 ? ResolveImport(name) : refptr<RTTI::TBaseClass>();
  }
}

TNdfName TNDFBinLowLevelLoader::ExportedName(std::uint32_t node) const {
  TContiguousVectorWithInSituStorage<std::uint32_t, 8> segments;
  NdfBin::GetTrieNodeSegments(ExportNodes, node, segments);
  TNdfName name;
  for (const std::uint32_t segment : segments) {
    const std::uint32_t first = segment == 0 ? 0 : SegmentEnds[segment - 1];
    const char *text = SegmentBytes.c_str();
    name.Append(RTTI::TClassNameToken(text + first, text + SegmentEnds[segment]));
  }
  return name;
}

void TNDFBinLowLevelLoader::SizeObjectTable(std::uint32_t objectSectionSize) {
  const std::uint32_t count = ChunksToLoad != 0 ? Chunks[ChunksToLoad] : Chunks.back();
  // A record is at least its class index and its end marker: a count the section cannot hold is
  // a damaged "CHNK", not a reason to allocate.
  constexpr std::uint32_t kSmallestRecord = 8;
  if (count > objectSectionSize / kSmallestRecord) {
    NdfBin::ThrowMalformed(NdfBin::kChunks, "object count beyond the object records", count);
  }
  Objects.Resize(count);
  // The top-level objects handed back must be objects of the loaded chunks.
  const std::uint32_t handed =
      ChunksToLoad == 0 || TopLevel.size() < count ? TopLevel.size() : count;
  for (std::uint32_t i = 0; i < handed; ++i) {
    if (TopLevel[i] >= count) {
      NdfBin::ThrowMalformed(NdfBin::kTopObjects, "object index", TopLevel[i]);
    }
  }
}

void TNDFBinLowLevelLoader::ReadObjects(NdfBin::TCursor cursor) {
  Cursor = cursor;
  for (std::uint32_t index = 0; index < Objects.size() && !Cursor.AtEnd(); ++index) {
    const std::uint32_t classIndex = Cursor.ReadU32();
    if (classIndex >= Classes.size()) {
      const TStringStreamableImpl<std::uint32_t> number(classIndex);
      const TStringStreamableImpl<TQelString<char>> name(DisplayName);
      RTTI::ReportDataInfo(__LINE__, u"Class index number %1 not found in file %2",
                           {&number, &name});
      return;
    }
    TickStep();
    ReadRecord(index, classIndex);
    OnObjectRead(index);
  }
}

RTTI::TBaseClass *TNDFBinLowLevelLoader::GetOrCreateObject(std::uint32_t index,
                                                           const RTTI::TMetaClass *metaClass) {
  if (metaClass == nullptr) {
    return nullptr;
  }
  if (RTTI::TBaseClass *object = Objects[index].Get()) {
    return object;
  }
  return CreateObject(index, *metaClass);
}

void TNDFBinLowLevelLoader::TakeTopLevelObjects(evector<refptr<RTTI::TBaseClass>> &objects) {
  const std::uint32_t limit = ChunksToLoad != 0 && ChunksToLoad < Chunks.size()
                                  ? Chunks[ChunksToLoad]
                                  : TopLevel.size();
  const std::uint32_t count = TopLevel.size() < limit ? TopLevel.size() : limit;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t index = TopLevel[i];
    objects.push_back(index < Objects.size() ? std::move(Objects[index])
                                             : refptr<RTTI::TBaseClass>());
  }
}

void TNDFBinLowLevelLoader::LoadAndTakeTopLevelObjects(TAbstractMemoryStream &stream,
                                                       evector<refptr<RTTI::TBaseClass>> &objects,
                                                       std::uint32_t chunksToLoad,
                                                       const TFileName &fileName) {
  Load(stream, chunksToLoad, fileName);
  TakeTopLevelObjects(objects);
}

void TNDFBinLowLevelLoader::AfterRead() {}

void TNDFBinLowLevelLoader::RunPostLoad() {
  TNDFBinLoaderQelLoadedContext context(FileName);
  // Ticks between handlers keep the loading screen alive on long files.
  constexpr std::uint32_t kObjectsPerTick = 8;
  for (std::uint32_t i = 0; i < Objects.size(); ++i) {
    if (i + 1 < Objects.size() && Objects[i + 1] != nullptr) {
      __builtin_prefetch(Objects[i + 1].Get());
    }
    if (RTTI::TBaseClass *object = Objects[i].Get()) {
      object->CallQelLoaded(&context);
    }
    if (i % kObjectsPerTick == 0) {
      Tick();
    }
  }
}

void TNDFBinLowLevelLoader::AssignValue(const RTTI::TAtomRef &atom, RTTI::TBaseClass &object,
                                        const RTTI::IAbstractProperty &property) {
  property.SetFromAtom(object, atom);
}

void TNDFBinLowLevelLoader::OnObjectRead(std::uint32_t index) {
  const auto *node = Exports.Find(index);
  if (node == nullptr) {
    return;
  }
  if (TNdfDatabase *database = TNdfDatabase::GetInstance()) {
    database->Add(ExportedName(node->second), Objects[index].Get());
  }
}

const RTTI::TMetaClass *TNDFBinLowLevelLoader::FindClass(const char *name, std::uint32_t length) {
  const RTTI::TMetaClassRegistry *registry = RTTI::TMetaClassRegistry::GetInstance();
  if (registry == nullptr) {
    throw RTTI::EMetaClassNotRegistered(RTTI::DataTextForMessage(name, length).c_str());
  }
  // Only interned names can be skipped, and unknown names from data are not interned.
  RTTI::TClassNameToken token;
  if (RTTI::TClassNameToken::Find(name, name + length, token) &&
      registry->IsSkippedClassName(token)) {
    return nullptr;
  }
  const RTTI::TMetaClass *metaClass = registry->FindMetaClass(name);
  if (metaClass == nullptr || std::strlen(name) != length) {
    throw RTTI::EMetaClassNotRegistered(RTTI::DataTextForMessage(name, length).c_str());
  }
  return metaClass;
}

const RTTI::IAbstractProperty *TNDFBinLowLevelLoader::FindProperty(
    const char *name, std::uint32_t length, const RTTI::TMetaClass &metaClass,
    RTTI::TPropertyNameToken &token) {
  if (std::strlen(name) == length) {
    if (RTTI::TPropertyNameToken::Find(name, name + length, token)) {
      if (const RTTI::IAbstractProperty *property = metaClass.FindProperty(token)) {
        return property;
      }
    }
    RTTI::TPropertyNameToken found;
    if (metaClass.FindPropertyIgnoringCase(name, found)) {
      token = found;
      return metaClass.FindProperty(found);
    }
  }
  const TQelString<char> shownName = RTTI::DataTextForMessage(name, length);
  const TStringStreamableImpl<TQelString<char>> propertyName(shownName);
  const RTTI::TClassNameToken classToken = metaClass.GetName();
  const TStringStreamableImpl<RTTI::TClassNameToken> className(classToken);
  const TStringStreamable *parameters[] = {&propertyName, &className};
  TMessageBoxDescription box;
  box.SourceLine = __LINE__;
  box.Icon = MBI_Question;
  box.Buttons = MBB_YesNo;
  box.Caption = "Question";
  box.Show("Property %1 in class %2 not found", parameters, 2);
  return nullptr;
}

RTTI::TBaseClass *TNDFBinLowLevelLoader::CreateObject(std::uint32_t index,
                                                      const RTTI::TMetaClass &metaClass) {
  Objects[index] = refptr<RTTI::TBaseClass>(metaClass.CreateInstance());
  return Objects[index].Get();
}

refptr<RTTI::TBaseClass> TNDFBinLowLevelLoader::ResolveImport(const TNdfName &name) {
  refptr<RTTI::TBaseClass> object;
  if (const TNdfDatabase *database = TNdfDatabase::GetInstance()) {
    database->GetAtomAtPath(name, object);
  }
  return object;
}

} // namespace Qelvane
