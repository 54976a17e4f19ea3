#include "application/process/StartupMessage.h"

#include "core/platform/MessageBoxPresenter.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/UnicodeConversion.h"

#include <cstring>

namespace Qelvane {

namespace {

const TStartupMessageDefault kStartupMessageDefaults[] = {
    {0, "Error"},
    {1, "Fatal Error"},
    {2, "Corrupted installation detected. Please verify the game cache integrity or reinstall."},
    {4, "Game did not terminate properly. Do you want to load the last known good configuration "
        "?"},
    {5, "Game did not terminate properly."},
    {6, "Unable to reset the last known good configuration file, do you want to set up the "
        "default configuration?"},
    {7, "Connection to Steam client failed."},
    {8, "This game requires Windows XP or later to run."},
    {9, "Checking operating system"},
    {10, "This game is officially supported on Windows XP Service Pack 2, Windows VISTA and "
         "Windows SEVEN.\nDo you want to continue?"},
    {11, "Only one instance of game can be launched at a time. Make sure the game is not running "
         "in the background or reboot the machine."},
    {12, "A problem occurred while opening the video. Please install Windows Media 9 codec or "
         "later."},
    {13, "WMV decoding error"},
    {14, "WMVCore.dll not found! Videos will not be played.\nFor more informations, please visit "
         "the technical forum."},
    {15, "Some datas are missing, you should reinstall the game or its last content."},
    {16, "Unable to access graphic device, your hardware or Direct3D configuration is "
         "incompatible with this game.\n\nReason:\n"},
    {17, "Critical graphic error"},
    {kStartupMessageEndId, ""},
};

// No translations are carried yet: the table is its end marker alone.
const TStartupMessageTranslation kStartupMessageTranslations[] = {
    {kStartupMessageEndId, "", ""},
};

constexpr const char *kDefaultStartupLanguage = "US";
const char *gStartupLanguage = kDefaultStartupLanguage;

template <class TEntry> int CountBeforeEnd(const TEntry *table, int limit) {
  int count = 0;
  while (count < limit && table[count].Id != kStartupMessageEndId) {
    ++count;
  }
  return count;
}

std::u16string WideMessage(std::int32_t id) {
  const char *text = GetStartupMessage(id);
  std::u16string wide;
  DecodeUtf8(text, std::strlen(text), wide);
  return wide;
}

int PresentStartupBox(std::int32_t captionId, std::int32_t textId, std::uint32_t buttons,
                      std::uint32_t icon) {
  Platform::MessageBoxRequest request;
  request.caption = WideMessage(captionId);
  request.text = WideMessage(textId);
  request.buttons = buttons;
  request.icon = icon;
  return Platform::PresentMessageBox(request);
}

} // namespace

const TStartupMessageDefault *GetStartupMessageDefaults(int &count) {
  count = CountBeforeEnd(kStartupMessageDefaults, kStartupMessageDefaultScanLimit);
  return kStartupMessageDefaults;
}

const TStartupMessageTranslation *GetStartupMessageTranslations(int &count) {
  count = CountBeforeEnd(kStartupMessageTranslations, kStartupMessageTranslatedScanLimit);
  return kStartupMessageTranslations;
}

const char *GetStartupLanguageCode() {
  return gStartupLanguage;
}

void SetStartupLanguageCode(const char *code) {
  gStartupLanguage = code != nullptr ? code : kDefaultStartupLanguage;
}

const char *GetStartupMessage(std::int32_t id) {
  int count = 0;
  const TStartupMessageTranslation *translations = GetStartupMessageTranslations(count);
  for (int i = 0; i < count; ++i) {
    if (translations[i].Id == id &&
        std::strcmp(translations[i].LanguageCode, gStartupLanguage) == 0) {
      return translations[i].Text;
    }
  }
  const TStartupMessageDefault *defaults = GetStartupMessageDefaults(count);
  for (int i = 0; i < count; ++i) {
    if (defaults[i].Id == id) {
      return defaults[i].Text;
    }
  }
  return "";
}

int AskStartupQuestion(std::int32_t captionId, std::int32_t textId) {
  switch (PresentStartupBox(captionId, textId, MBB_YesNo, MBI_Warning)) {
  case MBA_Yes:
    return 1;
  case MBA_No:
    return 2;
  default:
    return 0;
  }
}

void ShowStartupMessage(std::int32_t captionId, std::int32_t textId) {
  PresentStartupBox(captionId, textId, MBB_Ok, 0);
}

} // namespace Qelvane
