// Name look-ups in the NDF object database against what one would otherwise write: a
// std::unordered_map keyed by the full path text. The database answers from a parsed name (one
// probe per segment on interned tokens, under its lock); the map hashes and compares the whole
// text. Parsing a name from text is measured apart, since loaders parse each name once.
#include "core/memory/RefPtr.h"
#include "core/runtime/CoreStartup.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/ReflectionModule.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace Qelvane;
using namespace Qelvane::RTTI;

// About the number of exported objects of a loaded game's descriptors.
constexpr int kObjectCount = 10000;

struct TBenchDatabase {
  std::vector<refptr<TBaseClass>> Objects;
  std::vector<std::string> Texts;
  std::vector<TNdfName> Names;
  std::unordered_map<std::string, TBaseClass *> ByText;

  TBenchDatabase() {
    for (int i = 0; i < kObjectCount; ++i) {
      Texts.push_back("$/GameData/Units/Category" + std::to_string(i % 50) + "/Unit" +
                      std::to_string(i));
      Names.emplace_back(Texts.back().c_str());
      Objects.emplace_back(TBaseClass::StaticMetaClass()->CreateInstance());
      TNdfDatabase::GetInstance()->Add(Names.back(), Objects.back().Get());
      ByText.emplace(Texts.back(), Objects.back().Get());
    }
  }
};

TBenchDatabase &Bench() {
  static TBenchDatabase bench;
  return bench;
}

void BM_DatabaseFindNode(benchmark::State &state) {
  TBenchDatabase &bench = Bench();
  const TNdfDatabase &database = *TNdfDatabase::GetInstance();
  std::size_t i = 0;
  for (auto _ : state) {
    std::uint32_t index = 0;
    benchmark::DoNotOptimize(database.FindNode(bench.Names[i], index));
    i = (i + 7919) % bench.Names.size();
  }
}
BENCHMARK(BM_DatabaseFindNode);

void BM_DatabaseGetObjectAtPath(benchmark::State &state) {
  TBenchDatabase &bench = Bench();
  const TNdfDatabase &database = *TNdfDatabase::GetInstance();
  std::size_t i = 0;
  refptr<TBaseClass> object;
  for (auto _ : state) {
    benchmark::DoNotOptimize(database.GetObjectAtPath(bench.Names[i], object));
    i = (i + 7919) % bench.Names.size();
  }
}
BENCHMARK(BM_DatabaseGetObjectAtPath);

void BM_UnorderedMapFullPath(benchmark::State &state) {
  TBenchDatabase &bench = Bench();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.ByText.find(bench.Texts[i]));
    i = (i + 7919) % bench.Texts.size();
  }
}
BENCHMARK(BM_UnorderedMapFullPath);

void BM_ParseName(benchmark::State &state) {
  TBenchDatabase &bench = Bench();
  std::size_t i = 0;
  TNdfName name;
  for (auto _ : state) {
    name.Parse(bench.Texts[i].c_str(), bench.Texts[i].size());
    benchmark::DoNotOptimize(name.size());
    i = (i + 7919) % bench.Texts.size();
  }
}
BENCHMARK(BM_ParseName);

void BM_DatabaseGetName(benchmark::State &state) {
  TBenchDatabase &bench = Bench();
  const TNdfDatabase &database = *TNdfDatabase::GetInstance();
  std::size_t i = 0;
  TNdfName name;
  for (auto _ : state) {
    database.GetName(name, bench.Objects[i].Get());
    benchmark::DoNotOptimize(name.size());
    i = (i + 7919) % bench.Objects.size();
  }
}
BENCHMARK(BM_DatabaseGetName);

} // namespace

int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  Qelvane::RTTI::RegisterReflectionModule();
  auto *database = new Qelvane::TNdfDatabase();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Bench().Objects.clear();
  delete database;
  Qelvane::RTTI::UnregisterReflectionModule();
  Qelvane::QelCoreCleanup();
  return 0;
}
