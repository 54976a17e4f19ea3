// Which game the program runs as, with its names and data folders. The entry point selects the
// project once, before other threads start; everything else reads it through these getters.
#pragma once

namespace Qelvane {

// Project types; 0 until the entry point selects one.
enum : int {
  ProjectTypeUnknown = 0,
  ProjectTypeMaskorr = 1,
  ProjectTypeKordane = 3,
};

// Stores the type; for known types also their names; writes the upper-case name to the debugger
// output (no line end).
void SetProjectType(int projectType);
// "Maskorr" or "Kordane" in any case select their type as SetProjectType; any other name does
// nothing.
void SetProjectTypeByName(const char *name);
// The selected project type.
int GetCurrentGameId();
// "UNKNOWN", "MASKORR" or "KORDANE".
const char *GetProjectNameUpper();
// "Error!!", "Maskorr" or "Kordane".
const char *GetProjectName();
// The project's data folder, relative to the program folder ("Error!!" before selection).
const char *GetProjectDataFolder();
// "..\Data\Common\".
const char *GetCommonDataFolder();
// The mount alias of the common data, "CommonData".
const char *GetCommonDataAlias();
// The mount alias of the game's data, "GameData".
const char *GetGameDataAlias();

} // namespace Qelvane
