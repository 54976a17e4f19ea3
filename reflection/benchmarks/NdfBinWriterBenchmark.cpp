// The NDF binary writer on a profile-sized graph: objects with a few numbers, a string and a
// reference to the next one, written with all their records, tables and container, without and
// with compression; beside it what the same bytes cost a plain memcpy and zlib's own compress2 at
// the container's level, the floor and the ceiling of the two forms.
#include "core/files/MemoryStream.h"
#include "core/files/ThreadLocalZLibObject.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/CoreStartup.h"
#include "core/runtime/QelString.h"
#include "reflection/ndf/NdfBinWriter.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/ReflectionModule.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace BenchNdfWriter {

using namespace Qelvane;
using namespace Qelvane::RTTI;

class TBenchUnit : public TBaseClass {
  QEL_DECLARE_CLASS(TBenchUnit, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);

  int Health = 0;
  float Speed = 0.0f;
  TQelString<char> Name;
  refptr<TBaseClass> Next;
};

QEL_IMPLEMENT_CLASS(TBenchUnit, 0, &TBenchUnit::RegisterProperties)

template <class T> void Publish(TMetaClass *metaClass, const char *name, T TBenchUnit::*member) {
  metaClass->RegisterProperty(
      refptr<IAbstractProperty>(TPropertyFastAndDumbReadWriteField<T>::Create(name, member)));
}

void TBenchUnit::RegisterProperties(TMetaClass *metaClass) {
  Publish(metaClass, "Health", &TBenchUnit::Health);
  Publish(metaClass, "Speed", &TBenchUnit::Speed);
  Publish(metaClass, "Name", &TBenchUnit::Name);
  Publish(metaClass, "Next", &TBenchUnit::Next);
}

// A chain of objects, each naming one of a few hundred distinct strings.
refptr<TBaseClass> MakeChain(int count) {
  refptr<TBaseClass> head;
  for (int i = count; i-- > 0;) {
    refptr<TBenchUnit> unit(static_cast<TBenchUnit *>(TBenchUnit::CreateInstanceOfClass()));
    unit->Health = 100 + i;
    unit->Speed = 1.5f * float(i % 7);
    unit->Name = ("Unit" + std::to_string(i % 300)).c_str();
    unit->Next = head;
    head = unit;
  }
  return head;
}

// Dropped link by link: a chain this long would otherwise recurse in its destructors.
void DropChain(refptr<TBaseClass> chain) {
  while (chain != nullptr) {
    refptr<TBaseClass> next = static_cast<TBenchUnit &>(*chain).Next;
    static_cast<TBenchUnit &>(*chain).Next = nullptr;
    chain = next;
  }
}

refptr<TMemoryStream> WriteChainFile(const refptr<TBaseClass> &chain, bool compress) {
  TNdfBinWriter writer;
  writer.AddObject(chain.Get(), TNdfName());
  refptr<TMemoryStream> stream(new TMemoryStream());
  writer.Write(*stream, compress);
  return stream;
}

// Bytes per second are those of the plain file, for both forms.
void WriteChain(benchmark::State &state, bool compress) {
  const int count = int(state.range(0));
  refptr<TBaseClass> chain = MakeChain(count);
  const std::uint64_t bytes = WriteChainFile(chain, false)->GetSize();
  for (auto _ : state) {
    refptr<TMemoryStream> stream = WriteChainFile(chain, compress);
    benchmark::DoNotOptimize(stream->GetSize());
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
  DropChain(chain);
}

void BM_WriteChain(benchmark::State &state) {
  WriteChain(state, false);
}
BENCHMARK(BM_WriteChain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteChainCompressed(benchmark::State &state) {
  WriteChain(state, true);
}
BENCHMARK(BM_WriteChainCompressed)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The plain file of the chain copied, and deflated by zlib in one call.
void CopyOrDeflate(benchmark::State &state, bool deflate) {
  refptr<TBaseClass> chain = MakeChain(int(state.range(0)));
  const refptr<TMemoryStream> file = WriteChainFile(chain, false);
  DropChain(chain);
  const std::size_t bytes = file->GetSize();
  std::vector<unsigned char> out(compressBound(uLong(bytes)));
  for (auto _ : state) {
    if (deflate) {
      uLongf length = uLongf(out.size());
      compress2(out.data(), &length, static_cast<const Bytef *>(file->GetData()), uLong(bytes),
                kContainerCompressionLevel);
      benchmark::DoNotOptimize(length);
    } else {
      std::memcpy(out.data(), file->GetData(), bytes);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}

void BM_MemcpyOfTheChainFile(benchmark::State &state) {
  CopyOrDeflate(state, false);
}
BENCHMARK(BM_MemcpyOfTheChainFile)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_Compress2OfTheChainFile(benchmark::State &state) {
  CopyOrDeflate(state, true);
}
BENCHMARK(BM_Compress2OfTheChainFile)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace BenchNdfWriter

int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  Qelvane::RTTI::RegisterReflectionModule();
  Qelvane::RTTI::RegisterClassesOfList(Qelvane::RTTI::TMetaClassRegistration::DefaultList);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Qelvane::RTTI::UnregisterReflectionModule();
  Qelvane::QelCoreCleanup();
  return 0;
}
