// The NDF binary loader on a generated file of 100,000 objects (a few numbers, a string of a few
// hundred distinct ones and a reference to the next object), in bytes of file per second; the
// writer on the same graph; and memcpy of the file's bytes as the ceiling any reader of them has.
#include "core/files/MemoryStream.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/CoreStartup.h"
#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "reflection/ndf/NDFBinLowLevelLoader.h"
#include "reflection/ndf/NdfBinWriter.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/ReflectionModule.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace BenchNdfLoader {

using namespace Qelvane;
using namespace Qelvane::RTTI;

// Objects of the generated file.
constexpr int kObjectCount = 100000;

class TBenchLoadUnit : public TBaseClass {
  QEL_DECLARE_CLASS(TBenchLoadUnit, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);

  int Health = 0;
  float Speed = 0.0f;
  TQelString<char> Name;
  refptr<TBaseClass> Next;
};

QEL_IMPLEMENT_CLASS(TBenchLoadUnit, 0, &TBenchLoadUnit::RegisterProperties)

template <class T>
void PublishLoadUnit(TMetaClass *metaClass, const char *name, T TBenchLoadUnit::*member) {
  metaClass->RegisterProperty(
      refptr<IAbstractProperty>(TPropertyFastAndDumbReadWriteField<T>::Create(name, member)));
}

void TBenchLoadUnit::RegisterProperties(TMetaClass *metaClass) {
  PublishLoadUnit(metaClass, "Health", &TBenchLoadUnit::Health);
  PublishLoadUnit(metaClass, "Speed", &TBenchLoadUnit::Speed);
  PublishLoadUnit(metaClass, "Name", &TBenchLoadUnit::Name);
  PublishLoadUnit(metaClass, "Next", &TBenchLoadUnit::Next);
}

// Every object a root, each referring to the next one: released front to back, no object's
// release cascades down the whole list.
evector<refptr<TBaseClass>> MakeUnits() {
  evector<refptr<TBaseClass>> units;
  units.Reserve(kObjectCount);
  for (int i = 0; i < kObjectCount; ++i) {
    refptr<TBenchLoadUnit> unit(
        static_cast<TBenchLoadUnit *>(TBenchLoadUnit::CreateInstanceOfClass()));
    unit->Health = 100 + i;
    unit->Speed = 1.5f * float(i % 7 + 1);
    unit->Name = ("Unit" + std::to_string(i % 300)).c_str();
    units.push_back(refptr<TBaseClass>(unit));
  }
  for (int i = 0; i + 1 < kObjectCount; ++i) {
    static_cast<TBenchLoadUnit &>(*units[i]).Next = units[i + 1];
  }
  return units;
}

refptr<TMemoryStream> WriteUnits(const evector<refptr<TBaseClass>> &units, bool compress) {
  TNdfBinWriter writer;
  writer.AddObjects(units);
  refptr<TMemoryStream> stream(new TMemoryStream());
  writer.Write(*stream, compress);
  return stream;
}

void BM_WriteUnits(benchmark::State &state) {
  const evector<refptr<TBaseClass>> units = MakeUnits();
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    refptr<TMemoryStream> stream = WriteUnits(units, false);
    bytes = stream->GetSize();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
  state.counters["file_bytes"] = double(bytes);
}
BENCHMARK(BM_WriteUnits)->Unit(benchmark::kMillisecond);

void LoadUnits(benchmark::State &state, bool compress) {
  refptr<TMemoryStream> stream = WriteUnits(MakeUnits(), compress);
  // Bytes of the body as the loader reads them: the uncompressed file.
  const std::uint64_t bytes = WriteUnits(MakeUnits(), false)->GetSize();
  for (auto _ : state) {
    stream->SetPosition(0);
    evector<refptr<TBaseClass>> objects;
    TNDFBinLowLevelLoader loader;
    loader.LoadAndTakeTopLevelObjects(*stream, objects, 0, TFileName("bench.ndfbin"));
    if (objects.size() != std::uint32_t(kObjectCount)) {
      state.SkipWithError("the file did not load whole");
    }
    benchmark::DoNotOptimize(objects.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
  state.counters["file_bytes"] = double(bytes);
}

void BM_LoadUnits(benchmark::State &state) {
  LoadUnits(state, false);
}
BENCHMARK(BM_LoadUnits)->Unit(benchmark::kMillisecond);

void BM_LoadUnitsCompressed(benchmark::State &state) {
  LoadUnits(state, true);
}
BENCHMARK(BM_LoadUnitsCompressed)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfTheFile(benchmark::State &state) {
  refptr<TMemoryStream> stream = WriteUnits(MakeUnits(), false);
  const std::size_t bytes = stream->GetSize();
  std::vector<unsigned char> copy(bytes);
  for (auto _ : state) {
    std::memcpy(copy.data(), stream->GetData(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_MemcpyOfTheFile)->Unit(benchmark::kMicrosecond);

} // namespace BenchNdfLoader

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
