// Reads a map's scenario file once: the areas go to the area managers (one block per manager, in
// the order of "AreaManagers") and the game-design item list to the game-design database. The
// game scripts create the loader from data and hand it to the world, which runs Load.
//
// The file comes from outside (the map editor's export): every count, index and range is checked
// against the bytes that remain and the lists it addresses before anything is reserved or kept.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/FileName.h"
#include "core/runtime/Vector.h"
#include "core3d/areas/Area.h"
#include "core3d/areas/AreaManager.h"
#include "core3d/gamedesign/GameDesignDatabase.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>
#include <memory>

namespace Qelvane {

// A bounded reader over the file's bytes: each read answers false, reading nothing, when too few
// bytes remain.
class TScenarioReadCursor {
public:
  TScenarioReadCursor(const unsigned char *data, std::uint32_t size) : Data(data), Size(size) {}

  std::uint32_t GetPosition() const { return Position; }
  std::uint32_t GetRemaining() const { return Size - Position; }
  // Reads a word (4 bytes).
  bool ReadWord(std::uint32_t &value);
  bool ReadInt(std::int32_t &value);
  bool ReadFloat(float &value);
  // Copies count bytes.
  bool ReadBytes(void *destination, std::uint32_t count);
  // A length word, the text and its padding to a multiple of four.
  bool ReadString(TQelString<char> &text);
  // Drops bytes up to the next multiple of four (fewer when the data ends first).
  void Align();
  // The bytes from the current position.
  const unsigned char *GetCurrent() const { return Data + Position; }
  // Moves count bytes forward; false when fewer remain.
  bool Skip(std::uint32_t count);

private:
  const unsigned char *Data;
  std::uint32_t Size;
  std::uint32_t Position = 0;
};

// Reads one area chunk. Answers the area, or null when the chunk is cut, of an unknown version,
// or refused: triangle indices, part ranges or the outline outside its vertex list, or an id
// above MaxAreaId. A refused or skipped chunk leaves the cursor after its end tag. Shows the
// boxes of old, buggy and unsupported chunk versions.
std::unique_ptr<TArea> ReadScenarioAreaChunk(TScenarioReadCursor &cursor);

class TScenarioLoader : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TScenarioLoader, RTTI::TBaseClass)
  // "FileName", "GameDesignDatabase", "AreaManagers".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TScenarioLoader() override;

  // Reads the file named by "FileName" with its extension replaced by "scenario". True when
  // every section was read; a file that cannot be opened shows a box. Areas given to a manager
  // stay there when a later section fails.
  bool Load();
  // The same over bytes already in memory.
  bool LoadFromBytes(const unsigned char *data, std::uint32_t size);

  // The map's file name.
  TFileName FileName;
  refptr<TGameDesignDatabase> GameDesignDatabase;
  // Receive the areas, in file order.
  evector<refptr<TAreaManager>> AreaManagers;

private:
  bool ReadAreaSectionVersion1(TScenarioReadCursor &cursor);
  bool ReadAreaSectionVersion2(TScenarioReadCursor &cursor);
  // count chunks into the manager between BeginLoad and EndLoad.
  static void ReadAreasInto(TAreaManager &manager, TScenarioReadCursor &cursor,
                            std::uint32_t count);
  bool ReadGameDesignSection(TScenarioReadCursor &cursor);
};

} // namespace Qelvane
