#include "core/runtime/ProjectType.h"

#include "core/platform/DebugOutput.h"
#include "core/runtime/AsciiCase.h"

namespace Qelvane {

namespace {

struct TProjectNames {
  const char *Upper;
  const char *Name;
  const char *DataFolder;
};

constexpr TProjectNames kUnknownProject{"UNKNOWN", "Error!!", "Error!!"};
constexpr TProjectNames kMaskorrProject{"MASKORR", "Maskorr", "..\\Data\\Maskorr\\"};
constexpr TProjectNames kKordaneProject{"KORDANE", "Kordane", "..\\Data\\Kordane\\"};

// Written once by the entry point before other threads exist, read freely afterwards.
int CurrentProjectType = ProjectTypeUnknown;
TProjectNames CurrentNames = kUnknownProject;

} // namespace

void SetProjectType(int projectType) {
  CurrentProjectType = projectType;
  if (projectType == ProjectTypeMaskorr) {
    CurrentNames = kMaskorrProject;
  } else if (projectType == ProjectTypeKordane) {
    CurrentNames = kKordaneProject;
  }
  Platform::WriteDebugOutput(CurrentNames.Upper);
}

void SetProjectTypeByName(const char *name) {
  if (name == nullptr) {
    return;
  }
  if (AsciiCompareNoCase(name, kMaskorrProject.Name) == 0) {
    SetProjectType(ProjectTypeMaskorr);
  } else if (AsciiCompareNoCase(name, kKordaneProject.Name) == 0) {
    SetProjectType(ProjectTypeKordane);
  }
}

int GetCurrentGameId() {
  return CurrentProjectType;
}
const char *GetProjectNameUpper() {
  return CurrentNames.Upper;
}
const char *GetProjectName() {
  return CurrentNames.Name;
}
const char *GetProjectDataFolder() {
  return CurrentNames.DataFolder;
}
const char *GetCommonDataFolder() {
  return "..\\Data\\Common\\";
}
const char *GetCommonDataAlias() {
  return "CommonData";
}
const char *GetGameDataAlias() {
  return "GameData";
}

} // namespace Qelvane
