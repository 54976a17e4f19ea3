#include "core/runtime/ValueBlockFastTokenHelper.h"

namespace Qelvane {

TValueBlockFastTokenHelper::TValueBlockFastTokenHelper()
    : TSingleton(this), BatchSize("BatchSize"), dt("dt"), Duration("Duration"),
      DynamicMesh("DynamicMesh"), ElapsedTime("ElapsedTime"), Index("Index"),
      InstanceBiped("InstanceBiped"), LifeRatio("LifeRatio"), MobileDirection("MobileDirection"),
      MobilePosition("MobilePosition"), MobileWithTextureEvolver("MobileWithTextureEvolver"),
      NdfPositionInFile("NdfPositionInFile"), Particle("Particle"),
      ParticleAsSpawner("ParticleAsSpawner"), ParticleDescription("ParticleDescription"),
      ParticleAsSpawnerDescription("ParticleAsSpawnerDescription"), Position("Position"),
      Size("Size"), SpawnerInfo("SpawnerInfo"), SpawnerParameter("SpawnerParameter"),
      Speed("Speed"), TimeServerTime("TimeServerTime"), TrailIndex("TrailIndex"),
      UniqueIndex("UniqueIndex"), UpVector("UpVector"), MobileWrapper("MobileWrapper"),
      JobList("JobList"), Scene("Scene"), Layer("Layer") {}

} // namespace Qelvane
