// The predefined names of value-block channels (particle and mobile data read by expressions):
// interned once when the application boots, so that the hot code compares 32-bit tokens instead
// of texts. Created and deleted by the application's bootstrap step, in static storage.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/FastToken.h"

namespace Qelvane {

class TValueBlockFastTokenHelper : public Meta::TSingleton<TValueBlockFastTokenHelper, 0> {
public:
  // Interns every channel name in table 1.
  TValueBlockFastTokenHelper();
  ~TValueBlockFastTokenHelper() override = default;

  TFastToken1 BatchSize;
  TFastToken1 dt;
  TFastToken1 Duration;
  TFastToken1 DynamicMesh;
  // Two channels without a name; they stay the empty token.
  TFastToken1 Unnamed0;
  TFastToken1 Unnamed1;
  TFastToken1 ElapsedTime;
  TFastToken1 Index;
  TFastToken1 InstanceBiped;
  TFastToken1 LifeRatio;
  TFastToken1 MobileDirection;
  TFastToken1 MobilePosition;
  TFastToken1 MobileWithTextureEvolver;
  TFastToken1 NdfPositionInFile;
  TFastToken1 Particle;
  TFastToken1 ParticleAsSpawner;
  TFastToken1 ParticleDescription;
  TFastToken1 ParticleAsSpawnerDescription;
  TFastToken1 Position;
  TFastToken1 Size;
  TFastToken1 SpawnerInfo;
  TFastToken1 SpawnerParameter;
  TFastToken1 Speed;
  TFastToken1 TimeServerTime;
  TFastToken1 TrailIndex;
  TFastToken1 UniqueIndex;
  TFastToken1 UpVector;
  TFastToken1 MobileWrapper;
  TFastToken1 JobList;
  TFastToken1 Scene;
  TFastToken1 Layer;
};

} // namespace Qelvane
