// Messages shown before the game's localisation and interface exist (a second instance, an
// unsupported system, a missing movie runtime, a broken installation, a graphics device that
// cannot start, an options file left by a crash): a small table compiled into the program, one
// default text per numbered message and translations by language code, shown in plain system
// message boxes.
#pragma once

#include <cstdint>

namespace Qelvane {

// The ids of the messages the program's start shows.
enum : std::int32_t {
  SMI_Error = 0,
  SMI_FatalError = 1,
  SMI_CorruptedInstallation = 2,
  SMI_StoreConnectionFailed = 7,
  SMI_SystemTooOld = 8,
  SMI_CheckingSystem = 9,
  SMI_OldServicePack = 10,
  SMI_SecondInstance = 11,
  SMI_NoMovieRuntime = 14,
  SMI_DataMissing = 15,
};

// The id that ends both tables, and the bounds of their scans.
constexpr std::int32_t kStartupMessageEndId = 18;
constexpr int kStartupMessageDefaultScanLimit = 100;
constexpr int kStartupMessageTranslatedScanLimit = 100 * 20;

struct TStartupMessageDefault {
  std::int32_t Id;
  const char *Text;
};

struct TStartupMessageTranslation {
  std::int32_t Id;
  const char *LanguageCode; // "US", "FR", "ITA", "GER", "SPA", "POL", "CZ", "RU", "JPN", "HU", "TC"
  const char *Text;         // UTF-8
};

// The tables: the first entry and the number of entries before the end marker.
const TStartupMessageDefault *GetStartupMessageDefaults(int &count);
const TStartupMessageTranslation *GetStartupMessageTranslations(int &count);

// The language code the messages are looked up for; "US" until set.
const char *GetStartupLanguageCode();
// Sets the language code (the language detection's short form); null restores "US".
void SetStartupLanguageCode(const char *code);

// The text of the message (UTF-8): the translation for the language code (compared byte by byte),
// else the default text, else the empty text.
const char *GetStartupMessage(std::int32_t id);

// A Yes/No box with the warning icon: 1 for Yes, 2 for No, 0 for any other answer.
int AskStartupQuestion(std::int32_t captionId, std::int32_t textId);
// An OK box without icon.
void ShowStartupMessage(std::int32_t captionId, std::int32_t textId);

} // namespace Qelvane
