#include "tools/ndfc/NdfcCommand.h"

#include "core/platform/Files.h"
#include "core/runtime/FastToken.h"
#include "core/runtime/FileName.h"
#include "reflection/ndf/NdfGeneratedFileNames.h"
#include "tools/common/ToolFiles.h"
#include "tools/ndfc/NdfTextCompiler.h"

namespace Qelvane::Ndfc {

namespace {

constexpr const char *NdfcUsage =
    "usage: ndfc --base-name <BaseName> --output <folder> [--namespace <$/Name/Space>] "
    "[--import <catalogue>]... [--alias <mount alias>]... [--compress] <source.ndf>...\n";

struct TNdfcArguments {
  TNdfTransactionOptions Options;
  std::string Output;
  std::vector<std::string> Imports;
  std::vector<std::string> Sources;
};

bool ParseNdfcArguments(const std::vector<std::string> &arguments, TNdfcArguments &parsed,
                        std::string &errors) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string &argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "--compress") {
      parsed.Options.Compress = true;
    } else if (argument == "--base-name" && hasValue) {
      parsed.Options.BaseName = arguments[++i];
    } else if (argument == "--namespace" && hasValue) {
      parsed.Options.NameSpace = arguments[++i];
    } else if (argument == "--output" && hasValue) {
      parsed.Output = arguments[++i];
    } else if (argument == "--import" && hasValue) {
      parsed.Imports.push_back(arguments[++i]);
    } else if (argument == "--alias" && hasValue) {
      // Known from here on: file names of the data keep it instead of reading as unknown.
      [[maybe_unused]] const TMountAliasToken alias(arguments[++i].c_str());
    } else if (argument.rfind("--", 0) == 0) {
      errors += "ndfc: unknown or incomplete option " + argument + "\n";
      return false;
    } else {
      parsed.Sources.push_back(argument);
    }
  }
  if (parsed.Options.BaseName.empty() || parsed.Output.empty() || parsed.Sources.empty()) {
    errors += NdfcUsage;
    return false;
  }
  return true;
}

std::string NdfcGeneratedName(const std::string &baseName) {
  // The engine's own generated-file name, read without its alias.
  const TFileName name =
      GetNdfGeneratedBinaryName(TFileName::FromPath(baseName.c_str()), NdfPlatformEngine);
  return std::string(name.WithAlias(TMountAliasToken()).ToString().c_str());
}

} // namespace

std::string NdfcBinaryPackName(const std::string &baseName) {
  return NdfcGeneratedName(baseName);
}

std::string NdfcBinaryPath(const std::string &outputFolder, const std::string &baseName) {
  return outputFolder + "/" + Platform::ToNativePath(NdfcGeneratedName(baseName));
}

std::string NdfcCataloguePath(const std::string &outputFolder, const std::string &baseName) {
  // Beside the binary, under the same name: a base name with folders keeps them once.
  const std::string binary = NdfcBinaryPath(outputFolder, baseName);
  const std::string leaf = binary.substr(binary.rfind('/') + 1);
  const std::size_t folders = baseName.rfind('/');
  const std::string baseLeaf =
      folders == std::string::npos ? baseName : baseName.substr(folders + 1);
  return binary.substr(0, binary.size() - leaf.size()) + baseLeaf + NdfcCatalogueExtension;
}

int RunNdfc(const std::vector<std::string> &arguments, std::string &errors) {
  TNdfcArguments parsed;
  if (!ParseNdfcArguments(arguments, parsed, errors)) {
    return NdfcUsageError;
  }
  const std::string binaryPath = NdfcBinaryPath(parsed.Output, parsed.Options.BaseName);
  const std::string cataloguePath = NdfcCataloguePath(parsed.Output, parsed.Options.BaseName);
  // Outputs of an earlier run must not outlive a failed one.
  const auto fail = [&](int code) {
    Platform::DeleteFile(binaryPath);
    Platform::DeleteFile(cataloguePath);
    return code;
  };

  TNdfTextCompiler compiler(parsed.Options);
  std::string error;
  for (const std::string &path : parsed.Imports) {
    std::string text;
    std::vector<TNdfCatalogueEntry> entries;
    if (!Tools::ReadWholeFile(path, text, error)) {
      errors += "ndfc: " + error + "\n";
      return fail(NdfcUsageError);
    }
    if (!ParseNdfNameCatalogue(text, entries, error)) {
      errors += path + ": error: " + error + "\n";
      return fail(NdfcUsageError);
    }
    for (const TNdfCatalogueEntry &entry : entries) {
      compiler.AddImport(entry);
    }
  }
  for (const std::string &path : parsed.Sources) {
    std::string text;
    if (!Tools::ReadWholeFile(path, text, error)) {
      errors += "ndfc: " + error + "\n";
      return fail(NdfcUsageError);
    }
    compiler.AddSource(path, std::move(text));
  }
  if (!compiler.Compile()) {
    errors += compiler.GetDiagnostics().ToText();
    return fail(NdfcSourceErrors);
  }
  // Unchanged outputs keep their dates: transactions importing this one do not rerun for a
  // change that leaves its exports as they were.
  if (!Tools::ReplaceFileIfDifferent(binaryPath, compiler.GetBinary(), error) ||
      !Tools::ReplaceFileIfDifferent(cataloguePath, compiler.GetCatalogue(), error)) {
    errors += "ndfc: " + error + "\n";
    return fail(NdfcUsageError);
  }
  return NdfcSucceeded;
}

} // namespace Qelvane::Ndfc
