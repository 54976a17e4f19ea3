#include "core3d/areas/ScenarioLoader.h"

#include "core/files/AbstractMemoryStream.h"
#include "core/files/FileSystemComponent.h"
#include "core/files/MemoryStream.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/FileExtension.h"
#include "core/runtime/MD5Digest.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"
#include "core3d/areas/ScenarioFormat.h"
#include "reflection/ndf/LoadNdfBin.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/FieldPropertyRegistration.h"
#include "reflection/rtti/MetaClass.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Qelvane {

namespace ScenarioLoaderDetail {

// The messages keep the texts as the data tools wrote them (UTF-8 bytes read as Latin-1 where
// the users know them so).
const char16_t CannotOpenMessage[] =
    u"Impossible de charger les informations de sc\u00C3\u00A9nario depuis le fichier '%1'.\n"
    u"Si vous choisissez d'ignorer, le jeu n'aura ni zone ni tag.";
const char16_t AreasTooOldMessage[] =
    u"The areas are of a version too old to be taken over: les zones sont trop anciennes pour "
    u"\u00EAtre reprises, il faut r\u00E9exporter le sc\u00E9nario.";
const char16_t BuggyVersionMessage[] =
    u"La version de sc\u00C3\u00A9nario utilis\u00C3\u00A9e est connue pour \u00C3\u00AAtre "
    u"bugg\u00C3\u00A9e. Il vaudrait mieux mettre \u00C3\u00A0 jour ou r\u00C3\u00A9exporter le "
    u"sc\u00C3\u00A9nario de la carte.";
const char16_t UnsupportedVersionMessage[] =
    u"Version de sc\u00C3\u00A9nario non support\u00C3\u00A9e. Veuillez r\u00C3\u00A9g\u00C3"
    u"\u00A9n\u00C3\u00A9rer les sc\u00C3\u00A9narios ou mettre \u00C3\u00A0 jour le "
    u"d\u00C3\u00A9p\u00C3\u00B4t.";

// An ignorable error box; reading goes on after it.
void ShowScenarioBox(std::int32_t line, const char16_t *message,
                     const TStringStreamable *const *parameters, int count) {
  TMessageBoxDescription box;
  box.SourceLine = line;
  box.Icon = MBI_Error;
  box.Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
  box.Caption = "Quit game ?";
  ShowMessageBox(box, message, parameters, count);
}

// A part with no triangles and the default (-1, -1) vertex run draws nothing; any other part
// must keep its triangles within the triangle list and their indices within its own vertex run,
// which lies within the vertex list (the drawing rebases indices on the run's start).
bool MeshPartFits(const TAreaMeshPart &part, const evector<TAreaTriangle> &triangles,
                  std::uint32_t vertexCount) {
  if (part.TriangleCount == 0 && part.FirstVertex == -1 && part.VertexCount == -1) {
    return true;
  }
  if (part.FirstTriangle < 0 || part.TriangleCount < 0 || part.FirstVertex < 0 ||
      part.VertexCount < 0) {
    return false;
  }
  const std::int64_t runEnd =
      static_cast<std::int64_t>(part.FirstVertex) + static_cast<std::int64_t>(part.VertexCount);
  const std::int64_t triangleEnd =
      static_cast<std::int64_t>(part.FirstTriangle) + static_cast<std::int64_t>(part.TriangleCount);
  if (runEnd > vertexCount || triangleEnd > triangles.size()) {
    return false;
  }
  for (std::int64_t i = part.FirstTriangle; i < triangleEnd; ++i) {
    for (const std::uint32_t index : triangles[static_cast<std::uint32_t>(i)].Index) {
      if (index < static_cast<std::uint32_t>(part.FirstVertex) || index >= runEnd) {
        return false;
      }
    }
  }
  return true;
}

bool OutlineFits(const TAreaOutline &outline, std::uint32_t vertexCount) {
  if (outline.FirstVertex == -1 && outline.VertexCount == -1) {
    return true;
  }
  return outline.FirstVertex >= 0 && outline.VertexCount >= 0 &&
         static_cast<std::int64_t>(outline.FirstVertex) + outline.VertexCount <= vertexCount;
}

bool GeometryFits(const TAreaGeometry &geometry) {
  const std::uint32_t vertexCount = geometry.Vertices.size();
  for (const TAreaTriangle &triangle : geometry.Triangles) {
    for (const std::uint32_t index : triangle.Index) {
      if (index >= vertexCount) {
        return false;
      }
    }
  }
  for (const TAreaMeshPart &part : geometry.FillParts) {
    if (!MeshPartFits(part, geometry.Triangles, vertexCount)) {
      return false;
    }
  }
  return MeshPartFits(geometry.BorderPart, geometry.Triangles, vertexCount) &&
         OutlineFits(geometry.Outline, vertexCount);
}

bool ReadMeshPart(TScenarioReadCursor &cursor, TAreaMeshPart &part) {
  return cursor.ReadInt(part.FirstTriangle) && cursor.ReadInt(part.TriangleCount) &&
         cursor.ReadInt(part.FirstVertex) && cursor.ReadInt(part.VertexCount);
}

// A count of records of that size, read only when that many records' bytes remain: nothing is
// reserved on the file's word alone.
bool ReadRecordCount(TScenarioReadCursor &cursor, std::uint32_t recordSize, std::uint32_t &count) {
  return cursor.ReadWord(count) &&
         static_cast<std::uint64_t>(count) * recordSize <= cursor.GetRemaining();
}

bool SkipWord(TScenarioReadCursor &cursor) {
  std::uint32_t ignored = 0;
  return cursor.ReadWord(ignored);
}

// Items 3 to 24 of a chunk; false at the first read that fails.
bool ReadChunkBody(TScenarioReadCursor &cursor, std::uint32_t version, std::int32_t &id,
                   TQelString<char> &name, TAreaGeometry &geometry,
                   evector<std::int32_t> &neighbours) {
  Vector3 &position = geometry.Position;
  if (!cursor.ReadInt(id) || !cursor.ReadString(name) || !SkipWord(cursor) ||
      !cursor.ReadFloat(position.x) || !cursor.ReadFloat(position.y) ||
      !cursor.ReadFloat(position.z) || !SkipWord(cursor)) {
    return false;
  }
  std::uint32_t partCount = 0;
  if (!ReadRecordCount(cursor, ScenarioFormat::MeshPartSize, partCount)) {
    return false;
  }
  geometry.FillParts.Resize(partCount);
  for (TAreaMeshPart &part : geometry.FillParts) {
    ReadMeshPart(cursor, part);
  }
  if (!SkipWord(cursor) || !ReadMeshPart(cursor, geometry.BorderPart) || !SkipWord(cursor) ||
      !cursor.ReadInt(geometry.Outline.FirstVertex) ||
      !cursor.ReadInt(geometry.Outline.VertexCount) || !SkipWord(cursor)) {
    return false;
  }
  const std::uint32_t vertexSize = version == ScenarioFormat::ChunkVersion1
                                       ? ScenarioFormat::VertexSizeVersion1
                                       : ScenarioFormat::VertexSize;
  std::uint32_t vertexCount = 0;
  std::uint32_t triangleCount = 0;
  if (!ReadRecordCount(cursor, vertexSize, vertexCount) || !cursor.ReadWord(triangleCount) ||
      static_cast<std::uint64_t>(vertexCount) * vertexSize > cursor.GetRemaining()) {
    return false;
  }
  geometry.Vertices.Resize(vertexCount);
  for (TAreaVertex &vertex : geometry.Vertices) {
    cursor.ReadFloat(vertex.x);
    cursor.ReadFloat(vertex.y);
    cursor.ReadFloat(vertex.z);
    if (version == ScenarioFormat::ChunkVersion1) {
      vertex.w = vertex.z;
    } else {
      cursor.ReadFloat(vertex.w);
    }
    cursor.ReadFloat(vertex.t);
  }
  if (!SkipWord(cursor) ||
      static_cast<std::uint64_t>(triangleCount) * ScenarioFormat::TriangleSize >
          cursor.GetRemaining()) {
    return false;
  }
  geometry.Triangles.Resize(triangleCount);
  for (TAreaTriangle &triangle : geometry.Triangles) {
    for (std::uint32_t &index : triangle.Index) {
      cursor.ReadWord(index);
    }
  }
  std::uint32_t neighbourCount = 0;
  if (!SkipWord(cursor) || !ReadRecordCount(cursor, 4, neighbourCount)) {
    return false;
  }
  neighbours.Resize(neighbourCount);
  for (std::int32_t &neighbour : neighbours) {
    cursor.ReadInt(neighbour);
  }
  std::uint32_t endTag = 0;
  return SkipWord(cursor) && cursor.ReadWord(endTag);
}

} // namespace ScenarioLoaderDetail

// ---- TScenarioReadCursor ----

bool TScenarioReadCursor::ReadBytes(void *destination, std::uint32_t count) {
  if (count > GetRemaining()) {
    return false;
  }
  if (count != 0) {
    std::memcpy(destination, Data + Position, count);
  }
  Position += count;
  return true;
}

bool TScenarioReadCursor::ReadWord(std::uint32_t &value) {
  return ReadBytes(&value, sizeof value);
}

bool TScenarioReadCursor::ReadInt(std::int32_t &value) {
  return ReadBytes(&value, sizeof value);
}

bool TScenarioReadCursor::ReadFloat(float &value) {
  return ReadBytes(&value, sizeof value);
}

bool TScenarioReadCursor::ReadString(TQelString<char> &text) {
  std::uint32_t length = 0;
  if (!ReadWord(length)) {
    return false;
  }
  const std::uint64_t padded = (static_cast<std::uint64_t>(length) + 3u) & ~std::uint64_t{3};
  if (padded > GetRemaining()) {
    return false;
  }
  const char *first = reinterpret_cast<const char *>(Data + Position);
  text = length == 0 ? TQelString<char>() : TQelString<char>(first, first + length);
  Position += static_cast<std::uint32_t>(padded);
  return true;
}

void TScenarioReadCursor::Align() {
  const std::uint32_t misalignment = Position % 4u;
  if (misalignment != 0) {
    Skip(std::min(4u - misalignment, GetRemaining()));
  }
}

bool TScenarioReadCursor::Skip(std::uint32_t count) {
  if (count > GetRemaining()) {
    return false;
  }
  Position += count;
  return true;
}

// ---- Area chunks ----

std::unique_ptr<TArea> ReadScenarioAreaChunk(TScenarioReadCursor &cursor) {
  using namespace ScenarioLoaderDetail;
  std::uint32_t tag = 0;
  if (!cursor.ReadWord(tag)) {
    return nullptr;
  }
  if (tag != ScenarioFormat::AreaTag) {
    ShowScenarioBox(__LINE__, AreasTooOldMessage, nullptr, 0);
    return nullptr;
  }
  std::uint32_t version = 0;
  if (!cursor.ReadWord(version)) {
    return nullptr;
  }
  if (version == ScenarioFormat::ChunkVersionBuggy) {
    ShowScenarioBox(__LINE__, BuggyVersionMessage, nullptr, 0);
    version = ScenarioFormat::ChunkVersion2;
  } else if (version != ScenarioFormat::ChunkVersion1 && version != ScenarioFormat::ChunkVersion2) {
    ShowScenarioBox(__LINE__, UnsupportedVersionMessage, nullptr, 0);
    std::uint32_t word = 0;
    while (cursor.ReadWord(word) && word != ScenarioFormat::EndTag) {
    }
    return nullptr;
  }
  std::int32_t id = -1;
  TQelString<char> name;
  TAreaGeometry geometry;
  evector<std::int32_t> neighbours;
  if (!ReadChunkBody(cursor, version, id, name, geometry, neighbours)) {
    return nullptr;
  }
  if (id > MaxAreaId || !GeometryFits(geometry)) {
    return nullptr;
  }
  return std::make_unique<TArea>(id, std::move(name), std::move(geometry), std::move(neighbours));
}

// ---- TScenarioLoader ----

QEL_IMPLEMENT_CLASS(TScenarioLoader, 0, &TScenarioLoader::RegisterProperties)

void TScenarioLoader::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using RTTI::RegisterFieldProperty;
  RegisterFieldProperty(metaClass, "FileName", &TScenarioLoader::FileName);
  RegisterFieldProperty(metaClass, "GameDesignDatabase", &TScenarioLoader::GameDesignDatabase);
  RegisterFieldProperty(metaClass, "AreaManagers", &TScenarioLoader::AreaManagers);
}

TScenarioLoader::~TScenarioLoader() = default;

bool TScenarioLoader::Load() {
  const TFileName name = FileName.ChangeExtension(TFileExtension(ScenarioFormat::Extension));
  TVirtualFileSystem *files = TVirtualFileSystem::GetInstance();
  // Tolerant: a missing scenario is told by the box below, not as a critical file error.
  const refptr<TAbstractMemoryStream> stream =
      files != nullptr ? files->OpenStream(name, FileOpenRead | FileOpenTolerant) : nullptr;
  if (stream == nullptr) {
    const TQelString<char> fileText = FileName.ToString();
    const TStringStreamableImpl<TQelString<char>> parameter(fileText);
    const TStringStreamable *const parameters[] = {&parameter};
    ScenarioLoaderDetail::ShowScenarioBox(__LINE__, ScenarioLoaderDetail::CannotOpenMessage,
                                          parameters, 1);
    return false;
  }
  return LoadFromBytes(static_cast<const unsigned char *>(stream->GetData()), stream->GetSize());
}

bool TScenarioLoader::LoadFromBytes(const unsigned char *data, std::uint32_t size) {
  TScenarioReadCursor cursor(data, size);
  char magic[ScenarioFormat::MagicSize];
  if (!cursor.ReadBytes(magic, ScenarioFormat::MagicSize) ||
      std::memcmp(magic, ScenarioFormat::Magic, ScenarioFormat::MagicSize) != 0) {
    return false;
  }
  MD5Digest stored;
  if (!cursor.ReadBytes(stored.Bytes, ScenarioFormat::DigestSize)) {
    return false;
  }
  cursor.Align();
  MD5Context context;
  MD5Init(context);
  MD5Update(context, ScenarioFormat::Magic, ScenarioFormat::MagicSize);
  MD5Update(context, cursor.GetCurrent(), cursor.GetRemaining());
  MD5Digest computed;
  MD5Final(context, computed);
  if (computed != stored) {
    return false;
  }
  std::uint32_t headerSize = 0;
  std::uint32_t version = 0;
  if (!cursor.ReadWord(headerSize) || headerSize > cursor.GetRemaining() ||
      !cursor.ReadWord(version)) {
    return false;
  }
  if (version != ScenarioFormat::ScenarioVersion1 && version != ScenarioFormat::ScenarioVersion2) {
    return false;
  }
  cursor.Align();
  std::uint32_t areaSectionSize = 0;
  if (!cursor.ReadWord(areaSectionSize) || areaSectionSize > cursor.GetRemaining()) {
    return false;
  }
  const bool areasRead = version == ScenarioFormat::ScenarioVersion1
                             ? ReadAreaSectionVersion1(cursor)
                             : ReadAreaSectionVersion2(cursor);
  return areasRead && ReadGameDesignSection(cursor);
}

void TScenarioLoader::ReadAreasInto(TAreaManager &manager, TScenarioReadCursor &cursor,
                                    std::uint32_t count) {
  manager.BeginLoad();
  // A chunk needs at least its tag: once fewer bytes remain every further chunk reads nothing,
  // so a count beyond the file stops there instead of spinning through it.
  for (std::uint32_t i = 0; i < count && cursor.GetRemaining() >= 4; ++i) {
    manager.AddArea(ReadScenarioAreaChunk(cursor));
  }
  manager.EndLoad();
  cursor.Align();
}

bool TScenarioLoader::ReadAreaSectionVersion1(TScenarioReadCursor &cursor) {
  std::uint32_t count = 0;
  if (!cursor.ReadWord(count)) {
    return false;
  }
  if (count == 0) {
    return true;
  }
  // Areas with no manager to receive them break the file's limits: refused before any is read.
  if (AreaManagers.empty() || AreaManagers[0] == nullptr) {
    return false;
  }
  ReadAreasInto(*AreaManagers[0], cursor, count);
  return true;
}

bool TScenarioLoader::ReadAreaSectionVersion2(TScenarioReadCursor &cursor) {
  std::uint32_t tag = 0;
  std::uint32_t sectionVersion = 0;
  std::uint32_t sectionSize = 0;
  std::uint32_t managerCount = 0;
  if (cursor.GetRemaining() < 12 || !cursor.ReadWord(tag) || tag != ScenarioFormat::AreaTag ||
      !cursor.ReadWord(sectionVersion) || sectionVersion != ScenarioFormat::AreaSectionVersion ||
      !cursor.ReadWord(sectionSize) || sectionSize > cursor.GetRemaining() ||
      !cursor.ReadWord(managerCount)) {
    return false;
  }
  // More blocks than managers break the file's limits: refused before any area is read.
  if (managerCount > AreaManagers.size()) {
    return false;
  }
  for (std::uint32_t i = 0; i < managerCount; ++i) {
    if (AreaManagers[i] == nullptr) {
      return false;
    }
  }
  for (std::uint32_t i = 0; i < managerCount; ++i) {
    std::uint32_t count = 0;
    if (!cursor.ReadWord(count)) {
      return false;
    }
    ReadAreasInto(*AreaManagers[i], cursor, count);
  }
  return true;
}

bool TScenarioLoader::ReadGameDesignSection(TScenarioReadCursor &cursor) {
  std::uint32_t size = 0;
  if (!cursor.ReadWord(size) || size > cursor.GetRemaining()) {
    return false;
  }
  refptr<TMemoryStream> block(new TMemoryStream(size));
  block->Write(cursor.GetCurrent(), size);
  block->SetPosition(0);
  cursor.Skip(size);
  evector<refptr<RTTI::TBaseClass>> objects;
  if (!LoadNdfBinStream(objects, *block, FileName) || objects.empty() || objects[0] == nullptr ||
      !TGameDesignItemList::StaticMetaClass()->IsKindOf(objects[0].Get())) {
    return false;
  }
  if (GameDesignDatabase != nullptr) {
    GameDesignDatabase->SetItemList(static_cast<TGameDesignItemList *>(objects[0].Get()));
  }
  cursor.Align();
  return true;
}

} // namespace Qelvane
