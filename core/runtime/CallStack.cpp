#include "core/runtime/CallStack.h"

#include "core/memory/Allocation.h"
#include "core/platform/DebugOutput.h"
#include "core/platform/StackTrace.h"
#include "core/platform/System.h"
#include "core/platform/Thread.h"
#include "core/runtime/CriticalSection.h"
#include "core/runtime/OnceInit.h"
#include "core/runtime/UnicodeConversion.h"

#include <boost/pool/pool.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <sstream>
#include <unordered_map>

namespace Qelvane {

namespace {

// Capture window of the platform's back-trace: the capture's own frames count against it.
constexpr uint32_t kCaptureWindow = 62;
// Frames kept when the window is reached: two below the window less the skipped frames.
constexpr uint32_t kCutCaptureBase = 60;
// Size of the text of one dumped frame.
constexpr std::size_t kFrameLineSize = 2048;
// Modules past this count are not loaded: no process of the engine has that many.
constexpr uint32_t kSuspiciousModuleCount = 1000;

// Boost.Pool takes its blocks from the engine's allocator.
struct TEngineUserAllocator {
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  static char *malloc(size_type bytes) {
    return static_cast<char *>(Qelvane_malloc(AllocationKindStandard, bytes));
  }
  static void free(char *block) { Qelvane_free(AllocationKindStandard, block); }
};

// The two pools of address arrays, one per array size, each behind its own lock.
class TCallStackFramePool {
public:
  TCallStackFramePool()
      : m_Pools{
            boost::pool<TEngineUserAllocator>(sizeof(void *) * TSimpleCallStack::kSmallArrayFrames),
            boost::pool<TEngineUserAllocator>(sizeof(void *) * TSimpleCallStack::kMaximumFrames)} {}

  void **Allocate(uint32_t count) {
    const int index = IndexOf(count);
    void *block;
    {
      TScopedLock lock(m_Locks[index]);
      block = m_Pools[index].malloc();
      if (block != nullptr) {
        ++m_Live[index];
      }
    }
    if (block == nullptr) {
      std::printf("Critical error! Impossible to allocate a TSimpleCallStack (%d elements)!\n",
                  static_cast<int>(count));
      std::fflush(stdout);
      std::abort();
    }
    return static_cast<void **>(block);
  }

  void Free(void **frames, uint32_t count) {
    const int index = IndexOf(count);
    TScopedLock lock(m_Locks[index]);
    m_Pools[index].free(frames);
    --m_Live[index];
  }

  uint32_t Live(uint32_t arraySize) {
    const int index = arraySize == TSimpleCallStack::kSmallArrayFrames ? 0 : 1;
    TScopedLock lock(m_Locks[index]);
    return m_Live[index];
  }

private:
  static int IndexOf(uint32_t count) { return count < TSimpleCallStack::kSmallArrayFrames ? 0 : 1; }

  TCriticalSection m_Locks[2];
  boost::pool<TEngineUserAllocator> m_Pools[2];
  uint32_t m_Live[2] = {0, 0};
};

TOnceCreated<TCallStackFramePool> g_FramePool;

// The process's symbol tables, loaded on first use; every look-up runs under its lock because
// the symbol reader is not thread-safe.
class DebugHelpWrapper {
public:
  DebugHelpWrapper() {
    m_Table = std::make_unique<Platform::SymbolTable>();
    if (!m_Table->IsEnabled()) {
      Platform::WriteDebugOutput("Impossible de charger la DLL de debug\r\n");
      return;
    }
    LoadModule();
  }

  // Reports the symbols of every module; true when at least one module was seen.
  bool LoadModule() {
    uint32_t seen = 0;
    m_Table->ForEachModule([&seen](const char *path, const char *name) {
      ++seen;
      if (seen == kSuspiciousModuleCount + 1) {
        Platform::WriteDebugOutput(
            "DebugHelpWrapper::LoadModule was called more than 1000 times! Highly suspicious...");
      }
      if (seen > kSuspiciousModuleCount) {
        return;
      }
      std::string line = "Module Symbole ";
      line.append(path).append(" ").append(name).append(" loaded\r\n");
      Platform::WriteDebugOutput(line);
    });
    return seen > 0;
  }

  TCriticalSection &Lock() { return m_Lock; }
  bool IsEnabled() const { return m_Table->IsEnabled(); }
  const Platform::SymbolTable &Table() const { return *m_Table; }

private:
  TCriticalSection m_Lock;
  std::unique_ptr<Platform::SymbolTable> m_Table;
};

TOnceCreated<DebugHelpWrapper> g_DebugHelp;
TOnceCreated<TCriticalSection> g_SymbolDumpLock;
std::atomic<uint32_t> g_SymbolLookups{0};

struct TSymbolKey {
  const void *Address;
  uint32_t ProcessId;
  bool operator==(const TSymbolKey &other) const {
    return Address == other.Address && ProcessId == other.ProcessId;
  }
};

struct TSymbolKeyHash {
  std::size_t operator()(const TSymbolKey &key) const {
    return std::hash<const void *>()(key.Address) ^ key.ProcessId;
  }
};

// The symbol cache; only touched under the dump lock.
std::unordered_map<TSymbolKey, TSymbolRecord, TSymbolKeyHash> &SymbolCache() {
  static auto *cache = new std::unordered_map<TSymbolKey, TSymbolRecord, TSymbolKeyHash>();
  return *cache;
}

// The cached record of an address; the caller holds the dump lock.
TSymbolRecord &CachedSymbolRecord(const void *address, uint32_t processId) {
  auto [entry, inserted] = SymbolCache().try_emplace(TSymbolKey{address, processId});
  if (inserted) {
    entry->second.Address = address;
    entry->second.ProcessId = processId;
  }
  return entry->second;
}

template <class Stream, class WriteLine>
void DumpFrames(const TSimpleCallStack &stack, Stream &, WriteLine writeLine) {
  TScopedLock lock(g_SymbolDumpLock.Get());
  if (stack.GetFrameCount() == 0) {
    Platform::WriteDebugOutput("Callstack dump error.");
    return;
  }
  const uint32_t processId = Platform::CurrentProcessId();
  char buffer[kFrameLineSize];
  for (uint32_t i = 0; i < stack.GetFrameCount(); ++i) {
    TSymbolRecord &record = CachedSymbolRecord(stack.GetFrames()[i], processId);
    record.FormatLine(buffer, sizeof(buffer));
    writeLine(buffer);
  }
}

} // namespace

uint32_t TSimpleCallStack::ExpectedMaximum(uint32_t skip, uint32_t maximum) {
  const uint32_t skipped = skip + 1;
  if (skipped + maximum >= kCaptureWindow) {
    return skipped >= kCutCaptureBase ? 0 : kCutCaptureBase - skipped;
  }
  return maximum;
}

__attribute__((noinline))
TSimpleCallStack::TSimpleCallStack(uint32_t skip, uint32_t maximum, uint32_t threadId)
    : m_ProcessId(Platform::CurrentProcessId()), m_ThreadId(threadId) {
  // One frame more than asked: this constructor's own.
  const uint32_t expected = ExpectedMaximum(skip, maximum);
  void *buffer[kCaptureWindow];
  const uint32_t count =
      expected == 0 ? 0 : Platform::CaptureStackBackTrace(skip + 1, expected, buffer);
  if (count > 0) {
    m_Frames = AllocateCallStackFrames(count);
    for (uint32_t i = 0; i < count; ++i) {
      m_Frames[i] = buffer[i];
    }
  }
  m_FrameCount = count;
  if (count == expected) {
    m_Complete = false;
  }
}

TSimpleCallStack::TSimpleCallStack(const TSimpleCallStack &other)
    : TAbstractCallStack(), m_ProcessId(other.m_ProcessId), m_Reserved(other.m_Reserved),
      m_ThreadId(other.m_ThreadId), m_Complete(other.m_Complete), m_FrameCount(other.m_FrameCount) {
  if (other.m_Frames != nullptr) {
    m_Frames = AllocateCallStackFrames(m_FrameCount);
    for (uint32_t i = 0; i < m_FrameCount; ++i) {
      m_Frames[i] = other.m_Frames[i];
    }
  }
}

TSimpleCallStack &TSimpleCallStack::operator=(const TSimpleCallStack &other) {
  if (this != &other) {
    TSimpleCallStack copy(other);
    std::swap(m_ProcessId, copy.m_ProcessId);
    std::swap(m_Reserved, copy.m_Reserved);
    std::swap(m_ThreadId, copy.m_ThreadId);
    std::swap(m_Complete, copy.m_Complete);
    std::swap(m_FrameCount, copy.m_FrameCount);
    std::swap(m_Frames, copy.m_Frames);
  }
  return *this;
}

TSimpleCallStack::~TSimpleCallStack() {
  FreeCallStackFrames(m_Frames, m_FrameCount);
}

void **AllocateCallStackFrames(uint32_t count) {
  return g_FramePool.Get().Allocate(count);
}

void FreeCallStackFrames(void **frames, uint32_t count) {
  if (frames != nullptr) {
    g_FramePool.Get().Free(frames, count);
  }
}

uint32_t GetCallStackFramePoolLiveCount(uint32_t arraySize) {
  return g_FramePool.Get().Live(arraySize);
}

void TSymbolRecord::ResolveName() {
  if (NameResolved) {
    return;
  }
  if (Address != nullptr) {
    DebugHelpWrapper &wrapper = g_DebugHelp.Get();
    TScopedLock lock(wrapper.Lock());
    if (wrapper.IsEnabled()) {
      g_SymbolLookups.fetch_add(1, std::memory_order_relaxed);
      wrapper.Table().FindName(Address, Name);
    }
  }
  NameResolved = true;
}

void TSymbolRecord::ResolveLine() {
  if (LineResolved) {
    return;
  }
  if (Address != nullptr) {
    DebugHelpWrapper &wrapper = g_DebugHelp.Get();
    TScopedLock lock(wrapper.Lock());
    if (wrapper.IsEnabled()) {
      g_SymbolLookups.fetch_add(1, std::memory_order_relaxed);
      wrapper.Table().FindLine(Address, File, Line);
    }
  }
  LineResolved = true;
}

void TSymbolRecord::FormatLine(char *buffer, std::size_t size) {
  ResolveName();
  ResolveLine();
  std::snprintf(buffer, size, "\"%s\" line %d %s", File.c_str(), Line, Name.c_str());
}

TSymbolRecord GetSymbolRecord(const void *address, uint32_t processId) {
  TScopedLock lock(g_SymbolDumpLock.Get());
  return CachedSymbolRecord(address, processId);
}

uint32_t GetSymbolLookupCount() {
  return g_SymbolLookups.load(std::memory_order_relaxed);
}

void DumpCallStack(std::ostream &stream, const TSimpleCallStack &stack) {
  DumpFrames(stack, stream, [&stream](const char *line) { stream << line << '\n'; });
}

void DumpCallStack(std::wostream &stream, const TSimpleCallStack &stack) {
  DumpFrames(stack, stream, [&stream](const char *line) {
    std::u16string wide;
    DecodeUtf8(line, std::char_traits<char>::length(line), wide);
    std::wstring text;
    AppendUtf16ToWchar(text, wide.data(), wide.size());
    stream << text << L'\n';
  });
}

__attribute__((noinline)) TQelString<char> CaptureCallStackText(uint32_t skip) {
  const TSimpleCallStack stack(skip + 1, TSimpleCallStack::kMaximumFrames,
                               Platform::CurrentThreadId());
  std::ostringstream text;
  DumpCallStack(text, stack);
  return TQelString<char>(text.str());
}

} // namespace Qelvane
