#include "application/process/CommandLine.h"

#include "core/platform/System.h"
#include "core/runtime/AsciiCase.h"
#include "core/runtime/GameModeReplay.h"
#include "core/runtime/UnicodeConversion.h"

#include <cstdio>
#include <cwchar>
#include <sstream>

namespace Qelvane {

namespace {

// The program options, in the order they are compared.
enum ECommandLineOption {
  CLO_GameName,
  CLO_MapId,
  CLO_IALevel,
  CLO_OptionFile,
  CLO_BenchmarkFile,
  CLO_QuitAfterMap,
  CLO_Replay,
  CLO_IgnoreSteamCloudFiles,
  CLO_None,
};

constexpr const char *kCommandLineOptionNames[] = {
    "gamename",      "mapid",        "ialevel", "optionfile",
    "benchmarkfile", "quitaftermap", "replay",  "ignoresteamcloudfiles",
};

// The store option, written with '+'.
constexpr const char *kConnectLobbyOption = "connect_lobby";

// The directory manager's mode of a replay run.
constexpr std::int32_t kReplayDirectoryManagerMode = 3;

// The two questions answered before anything starts, as such programs are asked them.
constexpr const char *kHelpArgument = "--help";
constexpr const char *kVersionArgument = "--version";

constexpr const char *kCommandLineUsage =
    "usage: qelvane [option...]\n"
    "Options are read in any case, written with - or /:\n"
    "  -mapid {GUID}           start the map with this identifier\n"
    "  -ialevel N              the computer opponents' level (2 when not given)\n"
    "  -quitaftermap           end the program when the map given by -mapid ends\n"
    "  -replay FILE            play a recorded battle\n"
    "  -optionfile PATH        read the options from this file (at most 258 characters)\n"
    "  -benchmarkfile PATH     the benchmark file (at most 258 characters)\n"
    "  -ignoresteamcloudfiles  never load the store's cloud copy of a file\n"
    "  -gamename NAME          a game name (the program reads none)\n"
    "  +connect_lobby N        the store lobby to join\n"
    "Other arguments are skipped, each named on the standard error.\n"
    "  --help                  show this text and stop\n"
    "  --version               show the version and stop\n";

// True when the text from position 1 on is the name, without regard to case.
bool IsOptionName(const std::u16string &argument, const char *name) {
  std::size_t i = 1;
  for (; *name != '\0'; ++name, ++i) {
    if (i >= argument.size() || AsciiToLower(argument[i]) != *name) {
      return false;
    }
  }
  return i == argument.size();
}

ECommandLineOption ProgramOptionOf(const std::u16string &argument) {
  for (int option = 0; option < CLO_None; ++option) {
    if (IsOptionName(argument, kCommandLineOptionNames[option])) {
      return static_cast<ECommandLineOption>(option);
    }
  }
  return CLO_None;
}

std::u16string ToWide(const std::string &argument) {
  std::u16string wide;
  DecodeUtf8(argument.data(), argument.size(), wide);
  return wide;
}

std::string ToNarrow(const std::u16string &wide) {
  std::string narrow;
  WideTextToNarrow(wide.data(), wide.size(), narrow);
  return narrow;
}

std::wstring ToWchar(const std::u16string &wide) {
  std::wstring text;
  AppendUtf16ToWchar(text, wide.data(), wide.size());
  return text;
}

// A decimal 64-bit number taking the whole text, read as the C library's wide reader does
// (leading white space and a sign allowed, out-of-range values clamped).
bool ReadWholeLobbyNumber(const std::u16string &value, std::uint64_t &lobby) {
  const std::wstring text = ToWchar(value);
  wchar_t *end = nullptr;
  const unsigned long long number = std::wcstoull(text.c_str(), &end, 10);
  if (end == nullptr || *end != L'\0') {
    return false;
  }
  lobby = number;
  return true;
}

// An integer as a wide stream's extraction reads it: white space, a sign and digits; what
// follows the digits is left unread.
bool ReadStreamInteger(const std::u16string &value, std::int32_t &result) {
  std::wistringstream stream(ToWchar(value));
  std::int32_t number = 0;
  stream >> number;
  if (stream.fail()) {
    return false;
  }
  result = number;
  return true;
}

// A path kept in a buffer of kStartupPathBufferSize characters, or dropped when too long.
void StorePath(const std::u16string &value, std::string &path) {
  std::string narrow = ToNarrow(value);
  if (narrow.size() + 1 < kStartupPathBufferSize) {
    path = std::move(narrow);
  }
}

// Whether a recognised option reads the argument after it.
bool TakesValue(const std::u16string &argument) {
  if (!argument.empty() && argument[0] == u'+') {
    return true;
  }
  const ECommandLineOption option = ProgramOptionOf(argument);
  return option != CLO_QuitAfterMap && option != CLO_IgnoreSteamCloudFiles && option != CLO_None;
}

// The white space a wide stream skips in the classic locale.
bool IsStreamSpace(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

} // namespace

bool ReadMapIdentifier(const std::u16string &text, std::array<std::uint8_t, 16> &bytes) {
  std::size_t at = 0;
  const auto next = [&](char16_t &c) {
    while (at < text.size() && IsStreamSpace(text[at])) {
      ++at;
    }
    if (at >= text.size()) {
      return false;
    }
    c = text[at++];
    return true;
  };
  char16_t c = 0;
  if (!next(c) || c != u'{') {
    return false;
  }
  for (std::size_t position = 0; position < bytes.size(); ++position) {
    char16_t high = 0;
    char16_t low = 0;
    if (!next(high) || !next(low) || AsciiHexDigitValue(high) < 0 || AsciiHexDigitValue(low) < 0) {
      return false;
    }
    bytes[position] =
        static_cast<std::uint8_t>(AsciiHexDigitValue(high) * 16 + AsciiHexDigitValue(low));
    if (position == 3 || position == 5 || position == 7 || position == 9) {
      if (!next(c) || c != u'-') {
        return false;
      }
    }
  }
  return next(c) && c == u'}';
}

void ParseCommandLineArguments(const std::vector<std::string> &arguments,
                               TStartupSettings &settings, std::vector<TSkippedArgument> *skipped) {
  std::vector<std::u16string> wide;
  wide.reserve(arguments.size());
  for (const std::string &argument : arguments) {
    wide.push_back(ToWide(argument));
  }
  std::size_t index = 1;
  while (index < wide.size()) {
    const std::u16string &argument = wide[index];
    const bool hasValue = index + 1 < wide.size();
    const std::u16string *value = hasValue ? &wide[index + 1] : nullptr;
    std::size_t consumed = 1;
    bool recognised = false;
    if (!argument.empty() && argument[0] == u'+') {
      recognised = IsOptionName(argument, kConnectLobbyOption);
      std::uint64_t lobby = 0;
      if (IsOptionName(argument, kConnectLobbyOption) && hasValue &&
          ReadWholeLobbyNumber(*value, lobby)) {
        settings.LobbyToJoin = lobby;
        consumed = 2;
      }
    } else if (!argument.empty() && (argument[0] == u'-' || argument[0] == u'/')) {
      const ECommandLineOption option = ProgramOptionOf(argument);
      recognised = option != CLO_None;
      switch (option) {
      case CLO_GameName:
        if (hasValue) {
          settings.GameName = ToNarrow(*value);
          consumed = 2;
        }
        break;
      case CLO_MapId: {
        std::array<std::uint8_t, 16> bytes{};
        if (hasValue && ReadMapIdentifier(*value, bytes)) {
          settings.MapToStart = bytes;
          consumed = 2;
        }
        break;
      }
      case CLO_IALevel:
        if (hasValue && ReadStreamInteger(*value, settings.AILevel)) {
          consumed = 2;
        }
        break;
      case CLO_OptionFile:
      case CLO_BenchmarkFile:
        if (hasValue) {
          StorePath(*value,
                    option == CLO_OptionFile ? settings.OptionsFile : settings.BenchmarkFile);
          consumed = 2;
        }
        break;
      case CLO_QuitAfterMap:
        settings.QuitAfterMap = true;
        break;
      case CLO_Replay:
        if (hasValue) {
          settings.DirectoryManagerMode = kReplayDirectoryManagerMode;
          settings.ReplayFile = ToNarrow(*value);
          consumed = 2;
        }
        break;
      case CLO_IgnoreSteamCloudFiles:
        settings.IgnoreStoreCloudFiles = true;
        break;
      case CLO_None:
        break;
      }
    }
    if (skipped != nullptr && !recognised) {
      skipped->push_back(TSkippedArgument{arguments[index], false});
    } else if (skipped != nullptr && !hasValue && TakesValue(argument)) {
      skipped->push_back(TSkippedArgument{arguments[index], true});
    }
    index += consumed;
  }
  if (!settings.HasMapToStart()) {
    settings.QuitAfterMap = false;
  }
}

ECommandLineRequest FindCommandLineRequest(const std::vector<std::string> &arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == kHelpArgument) {
      return ECommandLineRequest::Help;
    }
    if (arguments[i] == kVersionArgument) {
      return ECommandLineRequest::Version;
    }
  }
  return ECommandLineRequest::Start;
}

const char *GetCommandLineUsage() {
  return kCommandLineUsage;
}

std::string DescribeSkippedArgument(const TSkippedArgument &skipped) {
  return "qelvane: skipping '" + skipped.Text + "'" +
         (skipped.MissingValue ? ": it needs a value after it\n"
                               : ": not an option of the program (--help lists them)\n");
}

void ParseCommandLine(evector<TFileName> &bootstrapFiles, TQelString<char> &gameName) {
  ParseCommandLine(bootstrapFiles, gameName, Platform::CommandLineArguments());
}

void ParseCommandLine(evector<TFileName> &, TQelString<char> &gameName,
                      const std::vector<std::string> &arguments) {
  TStartupSettings &settings = GetStartupSettings();
  std::vector<TSkippedArgument> skipped;
  ParseCommandLineArguments(arguments, settings, &skipped);
  for (const TSkippedArgument &argument : skipped) {
    std::fputs(DescribeSkippedArgument(argument).c_str(), stderr);
  }
  gameName =
      settings.GameName.empty() ? TQelString<char>() : TQelString<char>(settings.GameName.c_str());
  if (!settings.ReplayFile.empty()) {
    if (TGameModeReplay *replay = TGameModeReplay::GetInstance()) {
      replay->GetReplayFileName() = TFileName::FromPath(settings.ReplayFile.c_str());
    }
  }
}

} // namespace Qelvane
