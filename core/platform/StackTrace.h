// Return addresses of the calling thread's stack and their symbols (names, source files, lines),
// for the engine's call-stack diagnostics. Symbols come from the ELF symbol tables and DWARF line
// tables of the loaded modules; where a module has none, look-ups find nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Qelvane::Platform {

// Stores at most maximum return addresses of the calling thread, innermost first, skipping the
// skip innermost frames above the caller (the caller's own frame is frame 0); returns the count.
std::uint32_t CaptureStackBackTrace(std::uint32_t skip, std::uint32_t maximum, void **frames);

// Symbol tables of the process's modules. Not thread-safe: callers serialise all use.
class SymbolTable {
public:
  // Reports the modules loaded now; an unusable symbol reader leaves the table disabled.
  SymbolTable();
  // The same over the modules another process of the user has loaded now (its addresses are
  // looked up).
  explicit SymbolTable(std::uint32_t processId);
  ~SymbolTable();
  SymbolTable(const SymbolTable &) = delete;
  SymbolTable &operator=(const SymbolTable &) = delete;

  // True when symbols can be looked up.
  bool IsEnabled() const { return session_ != nullptr; }
  // Calls back once per module with its file path and name; returns the module count.
  std::uint32_t
  ForEachModule(const std::function<void(const char *path, const char *name)> &callback) const;
  // The symbol name (as linked, not demangled) of the function holding a return address; false
  // when none is known.
  bool FindName(const void *returnAddress, std::string &name) const;
  // The source file and line of the call at a return address; false when none is known.
  bool FindLine(const void *returnAddress, std::string &file, int &line) const;
  // The same look-ups without allocating, for the crash report (which may run while the
  // allocator's locks are held): the texts belong to the symbol reader and live as long as the
  // table. Null or false when none is known.
  const char *FindNameText(const void *returnAddress) const;
  bool FindLineText(const void *returnAddress, const char *&file, int &line) const;

private:
  // Starts the symbol reader over the modules the process has loaded now.
  void Open(std::uint32_t processId);

  void *session_ = nullptr;
};

} // namespace Qelvane::Platform
