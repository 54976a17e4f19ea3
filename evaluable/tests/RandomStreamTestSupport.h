// Fixture of the random and homogeneous node tests: an evaluation context whose time server is a
// generator of the test, a reference generator seeded alike to read the words the stream should
// have given, and spawn identifiers handed out through the spawn hook from a heap array of their
// exact length (so that reading past them is a sanitizer error).
#pragma once

#include "evaluable/ClusterCountRandom.h"
#include "evaluable/SpawnIdList.h"
#include "evaluable/tests/EvaluatorTestSupport.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Qelvane::Evaluable::TestSupport {

// The ten random shape names, in registration order.
inline constexpr const char *RandomShapeNames[] = {"RandomCircle",
                                                   "RandomDisc",
                                                   "RandomCylinderSurface",
                                                   "RandomCylinderVolume",
                                                   "RandomSphereSurface",
                                                   "RandomSphereVolume",
                                                   "RandomHemisphereSurface",
                                                   "RandomHemisphereVolume",
                                                   "RandomBoxVolume",
                                                   "RandomBoxSurface"};

inline TFourLaneRandomGenerator *RandomStreamTestGenerator(TTimeServer *server) {
  return reinterpret_cast<TFourLaneRandomGenerator *>(server);
}

inline std::unique_ptr<std::uint32_t[]> RandomStreamSpawnIds;
inline std::uint32_t RandomStreamSpawnCount = 0;
inline TSpawnIdList RandomStreamSpawnHook(const TEvaluationContext &) {
  return {RandomStreamSpawnIds.get(), RandomStreamSpawnCount};
}

class RandomStreamNodeTest : public EvaluatorNodeTest {
protected:
  void SetUp() override {
    EvaluatorNodeTest::SetUp();
    SetTimeServerHook(nullptr, &RandomStreamTestGenerator);
    Reseed(0);
  }
  void TearDown() override {
    SetTimeServerHook(nullptr, nullptr);
    SetSpawnIdListHook(nullptr);
    SetClusterCountRandomSource(nullptr);
    RandomStreamSpawnIds.reset();
    RandomStreamSpawnCount = 0;
    EvaluatorNodeTest::TearDown();
  }
  void Reseed(std::uint32_t seed) {
    Generator.Seed(seed);
    Reference.Seed(seed);
  }
  // The next n words of the stream, one at a time from the reference generator.
  std::vector<std::uint32_t> Words(std::uint32_t n) {
    std::vector<std::uint32_t> words(n);
    for (std::uint32_t &w : words) {
      w = Reference.NextWord();
    }
    return words;
  }
  // True when the generator has taken exactly the words taken from the reference.
  bool GeneratorInStep() const {
    std::uint32_t a[4], b[4];
    Generator.GetWords(a);
    Reference.GetWords(b);
    return std::equal(a, a + 4, b);
  }
  void UseSpawnIds(const std::vector<std::uint32_t> &ids) {
    RandomStreamSpawnIds.reset(new std::uint32_t[ids.size()]);
    std::copy(ids.begin(), ids.end(), RandomStreamSpawnIds.get());
    RandomStreamSpawnCount = std::uint32_t(ids.size());
    SetSpawnIdListHook(&RandomStreamSpawnHook);
  }
  // The per-element levels of the drawing context hold n values.
  void SetDrawingBatchSize(std::uint32_t n) {
    SetBatchSize(n);
    Drawing.Variabilities[TVariabilities::Particle] =
        Context.Variabilities[TVariabilities::Particle];
  }

  TFourLaneRandomGenerator Generator;
  TFourLaneRandomGenerator Reference;
  TEvaluationContext Drawing{reinterpret_cast<TTimeServer *>(&Generator)};
};

} // namespace Qelvane::Evaluable::TestSupport
