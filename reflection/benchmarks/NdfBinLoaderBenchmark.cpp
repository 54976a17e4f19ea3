// The NDF binary loader on two generated files, in bytes of file per second, each beside memcpy of
// its bytes as the ceiling any reader of them has: 100,000 small objects (a few numbers, a string
// of a few hundred distinct ones and a reference to the next object), and a file shaped like the
// game's constants, objects of a class of a few hundred properties with every one set; the writer
// on the first graph.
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
#include "reflection/rtti/PropertyMemberOffset.h"
#include "reflection/rtti/ReflectionModule.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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

// Properties of the constants class: the game's constants class has a few hundred.
constexpr int kConstantCount = 320;
// Objects of the constants file.
constexpr int kConstantObjects = 1000;

class TBenchConstants : public TBaseClass {
  QEL_DECLARE_CLASS(TBenchConstants, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);

  int Values[kConstantCount] = {};
};

QEL_IMPLEMENT_CLASS(TBenchConstants, 0, &TBenchConstants::RegisterProperties)

void TBenchConstants::RegisterProperties(TMetaClass *metaClass) {
  const std::int32_t first = GetPropertyMemberOffset(&TBenchConstants::Values);
  for (int i = 0; i < kConstantCount; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "TuningConstant%03d", i);
    metaClass->RegisterProperty(
        refptr<IAbstractProperty>(TPropertyFastAndDumbReadWriteField<int>::Create(
            name, 0, first + std::intptr_t(i * sizeof(int)))));
  }
}

evector<refptr<TBaseClass>> MakeConstants() {
  evector<refptr<TBaseClass>> objects;
  for (int o = 0; o < kConstantObjects; ++o) {
    refptr<TBenchConstants> object(
        static_cast<TBenchConstants *>(TBenchConstants::CreateInstanceOfClass()));
    for (int i = 0; i < kConstantCount; ++i) {
      object->Values[i] = 1 + (o * 7 + i) % 1000;
    }
    objects.push_back(refptr<TBaseClass>(object));
  }
  return objects;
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

void LoadFile(benchmark::State &state, const evector<refptr<TBaseClass>> &roots, bool compress) {
  refptr<TMemoryStream> stream = WriteUnits(roots, compress);
  // Bytes of the body as the loader reads them: the uncompressed file.
  const std::uint64_t bytes = WriteUnits(roots, false)->GetSize();
  for (auto _ : state) {
    stream->SetPosition(0);
    evector<refptr<TBaseClass>> objects;
    TNDFBinLowLevelLoader loader;
    loader.LoadAndTakeTopLevelObjects(*stream, objects, 0, TFileName("bench.ndfbin"));
    if (objects.size() != roots.size()) {
      state.SkipWithError("the file did not load whole");
    }
    benchmark::DoNotOptimize(objects.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
  state.counters["file_bytes"] = double(bytes);
}

void CopyFile(benchmark::State &state, const evector<refptr<TBaseClass>> &roots) {
  refptr<TMemoryStream> stream = WriteUnits(roots, false);
  const std::size_t bytes = stream->GetSize();
  std::vector<unsigned char> copy(bytes);
  for (auto _ : state) {
    std::memcpy(copy.data(), stream->GetData(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}

void BM_LoadUnits(benchmark::State &state) {
  LoadFile(state, MakeUnits(), false);
}
BENCHMARK(BM_LoadUnits)->Unit(benchmark::kMillisecond);

void BM_LoadUnitsCompressed(benchmark::State &state) {
  LoadFile(state, MakeUnits(), true);
}
BENCHMARK(BM_LoadUnitsCompressed)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfTheFile(benchmark::State &state) {
  CopyFile(state, MakeUnits());
}
BENCHMARK(BM_MemcpyOfTheFile)->Unit(benchmark::kMicrosecond);

void BM_LoadConstants(benchmark::State &state) {
  LoadFile(state, MakeConstants(), false);
}
BENCHMARK(BM_LoadConstants)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfTheConstantsFile(benchmark::State &state) {
  CopyFile(state, MakeConstants());
}
BENCHMARK(BM_MemcpyOfTheConstantsFile)->Unit(benchmark::kMicrosecond);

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
