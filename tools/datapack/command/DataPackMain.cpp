// The `datapack` command: packs files into one data pack, the way the build packs generated data
// beside the program.
//   datapack <pack file> <name in pack>=<file on disk>...
// Names in the pack use '\' between folders. Exit code 0 when the pack was written; 1 with a
// message on standard error otherwise (nothing is written then).
#include "core/files/DataPackWriter.h"
#include "tools/common/ToolFiles.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: datapack <pack file> <name in pack>=<file on disk>...\n");
    return 1;
  }
  Qelvane::TDataPackWriter writer;
  for (int i = 2; i < argc; ++i) {
    const std::string argument(argv[i]);
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0) {
      std::fprintf(stderr, "datapack: '%s' is not <name in pack>=<file on disk>\n", argv[i]);
      return 1;
    }
    std::string content;
    std::string error;
    if (!Qelvane::Tools::ReadWholeFile(argument.substr(equals + 1), content, error)) {
      std::fprintf(stderr, "datapack: %s\n", error.c_str());
      return 1;
    }
    writer.AddFile(argument.substr(0, equals), std::move(content));
  }
  std::string error;
  if (!Qelvane::Tools::ReplaceFile(argv[1], writer.Build(), error)) {
    std::fprintf(stderr, "datapack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
