#include "ia/modules/PositionModule.h"

#include "core/math/MatrixBuilders.h"
#include "ia/GameType.h"
#include "ia/data/FieldRegistration.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/CrcSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/unit/UnitCreationParameters.h"
#include "reflection/rtti/ClassImplementation.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TPositionModuleDescriptor, 0, &TPositionModuleDescriptor::RegisterProperties)

namespace {

IPositionWorldServices *PositionWorldServices = nullptr;
TPositionModule::TGfxInstanceMaker PositionGfxInstanceMaker = nullptr;

float PositionGroundHeight(float x, float y) {
  return PositionWorldServices != nullptr ? PositionWorldServices->GetGroundHeight(x, y) : 0.0f;
}

std::int32_t PositionHexagonCell(float x, float y) {
  return PositionWorldServices != nullptr ? PositionWorldServices->GetHexagonCellAt(x, y) : -1;
}

void PositionWriteVector(TSaveWriter &writer, const Vector3 &v) {
  writer.WriteValue<float>(v.x);
  writer.WriteValue<float>(v.y);
  writer.WriteValue<float>(v.z);
}

Vector3 PositionReadVector(TSaveReader &reader) {
  Vector3 v;
  v.x = reader.ReadValue<float>();
  v.y = reader.ReadValue<float>();
  v.z = reader.ReadValue<float>();
  return v;
}

} // namespace

void TPositionModuleDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TPositionModuleDescriptor;
  RegisterFieldProperty(metaClass, "LowAltitudeFlyingAltitude", &Self::LowAltitudeFlyingAltitude);
  RegisterFieldProperty(metaClass, "NearGroundFlyingAltitude", &Self::NearGroundFlyingAltitude);
  RegisterFieldProperty(metaClass, "LowAltitudeFlyingVariation", &Self::LowAltitudeFlyingVariation);
  RegisterFieldProperty(metaClass, "NearGroundFlyingVariation", &Self::NearGroundFlyingVariation);
  RegisterFieldProperty(metaClass, "InGeoDb", &Self::InGeoDb);
  RegisterFieldProperty(metaClass, "AddToHexagonMap", &Self::AddToHexagonMap);
  RegisterFieldProperty(metaClass, "PorteurMustBeVisible", &Self::PorteurMustBeVisible);
  RegisterFieldProperty(metaClass, "MustUpdateZoneIndice", &Self::MustUpdateZoneIndice);
  RegisterFieldProperty(metaClass, "GfxDescriptorPorteur", &Self::GfxDescriptorPorteur);
  RegisterFieldProperty(metaClass, "CampColorTreshold", &Self::CampColorTreshold);
  RegisterFieldProperty(metaClass, "Radius", &Self::Radius);
  RegisterFieldProperty(metaClass, "RelativeScanningPosition", &Self::RelativeScanningPosition);
}

TModuleInstance *TPositionModuleDescriptor::CreateInstance(const TModularUnitId &,
                                                           TModularUnitDynamicParameters &,
                                                           TUnitCreationParameters &) const {
  return new TPositionModule(this);
}

// --- TPositionModule ---

TPositionModule::TPositionModule(const TPositionModuleDescriptor *descriptor)
    : TModuleInstance(descriptor) {}

TPositionModule::~TPositionModule() {
  if (GfxInstance != nullptr) {
    GfxInstance->Release();
  }
}

void TPositionModule::SetWorldServices(IPositionWorldServices *services) {
  PositionWorldServices = services;
}

void TPositionModule::SetGfxInstanceMaker(TGfxInstanceMaker maker) {
  PositionGfxInstanceMaker = maker;
}

float TPositionModule::NormalizeAngle(float angle) {
  angle = std::fmod(angle, kTwoPi);
  if (angle <= -kPi) {
    angle += kTwoPi;
  } else if (angle > kPi) {
    angle -= kTwoPi;
  }
  return angle;
}

const TPositionModuleDescriptor *TPositionModule::PositionDescriptor() const {
  return static_cast<const TPositionModuleDescriptor *>(GetDescriptor());
}

void TPositionModule::SetUnit(TModularUnitInstance *unit) {
  if (!GetUnitId().IsValid()) {
    Unit = unit;
  }
}

TModularUnitInstance *TPositionModule::GetUnit() const {
  return Unit != nullptr ? Unit : GetUnitId().GetUnit();
}

void TPositionModule::ComputeLocalFrame() {
  const Matrix4x4 rotation = MakeRotationFromEuler(-Angles[2], -Angles[1], -Angles[0]);
  const float signs[3] = {1.0f, -1.0f, 1.0f};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      LocalFrame.m[row][column] = rotation.m[row][column] * signs[row];
    }
  }
}

void TPositionModule::ComputeDirection() {
  Direction = Vector3{std::cos(Angles[0]), std::sin(Angles[0]), 0.0f};
}

void TPositionModule::SetOwner(const TModularUnitId &unit, std::int32_t value,
                               TUnitCreationParameters &params) {
  TModuleInstance::SetOwner(unit, value, params);
  const std::int32_t key = TUnitCreationParameters::kAnyModule;
  TCreationFloat3 position;
  params.Get(kTagPosition, key, position);
  Position = Vector3{position.Values[0], position.Values[1], position.Values[2]};
  PreviousPosition = Position;
  TCreationFloat3 direction;
  direction.Values[0] = 1.0f;
  params.Get(kTagDirection, key, direction);
  const float heading = NormalizeAngle(std::atan2(direction.Values[1], direction.Values[0]));
  for (float &angle : Angles) {
    angle = heading;
  }
  ComputeLocalFrame();
  ComputeDirection();
  std::copy(std::begin(Angles), std::end(Angles), PreviousAngles);
  AltitudeAboveGround = Position.z - PositionGroundHeight(Position.x, Position.y);
  if (IsKordane()) {
    RecomputeHexagonCell();
  }
  const TPositionModuleDescriptor *descriptor = PositionDescriptor();
  if (descriptor != nullptr && descriptor->GfxDescriptorPorteur != nullptr &&
      PositionGfxInstanceMaker != nullptr) {
    if (IPositionGfxInstance *instance =
            PositionGfxInstanceMaker(*descriptor->GfxDescriptorPorteur)) {
      instance->SetVisible(false);
      SetGfxInstance(instance);
    }
  }
  bool flag = true;
  RegisterInGeoDb = params.Get(kTagRegisterInGeoDb, key, flag) ? flag : 1;
  flag = true;
  RegisterInHexagonMap = params.Get(kTagRegisterInHexagonMap, key, flag) ? flag : 1;
  flag = true;
  ShowGfx = params.Get(kTagShowGfx, key, flag) ? flag : 1;
}

void TPositionModule::OnAddedToWorld(TModuleActivationContext &) {
  const TPositionModuleDescriptor *descriptor = PositionDescriptor();
  if (descriptor == nullptr) {
    return;
  }
  if (RegisterInGeoDb != 0 && descriptor->InGeoDb && PositionWorldServices != nullptr) {
    PositionWorldServices->RegisterInGeoDb(*this);
    InGeoDb = 1;
  }
  if (RegisterInHexagonMap != 0 && IsKordane() && descriptor->AddToHexagonMap &&
      PositionWorldServices != nullptr) {
    PositionWorldServices->AddToHexagonMap(*this);
  }
  if (GfxInstance != nullptr) {
    SendTransform(kTransformFull);
    if (ShowGfx != 0 && descriptor->PorteurMustBeVisible) {
      GfxInstance->SetVisible(true);
    }
  }
  if (IsKordane()) {
    RecomputeHexagonCell();
  }
  ZoneIndexDirty = 1;
  UpdateZoneIndex();
}

void TPositionModule::OnRemovedFromWorld(TModuleActivationContext &) {
  const TPositionModuleDescriptor *descriptor = PositionDescriptor();
  if (descriptor != nullptr) {
    if (InGeoDb != 0 && PositionWorldServices != nullptr) {
      PositionWorldServices->UnregisterFromGeoDb(*this);
    }
    InGeoDb = 0;
    if (GfxInstance != nullptr && ShowGfx != 0 && descriptor->PorteurMustBeVisible) {
      GfxInstance->SetVisible(false);
    }
    if (RegisterInHexagonMap != 0 && IsKordane() && descriptor->AddToHexagonMap &&
        PositionWorldServices != nullptr) {
      PositionWorldServices->RemoveFromHexagonMap(*this);
    }
  }
  InvalidateZoneIndex();
}

void TPositionModule::DetachOwner() {
  TModuleInstance::DetachOwner();
  LeaveWorld();
}

void TPositionModule::LeaveWorld() {
  if (GfxInstance != nullptr) {
    GfxInstance->Release();
    GfxInstance = nullptr;
  }
}

// --- Saves ---

void TPositionModule::WritePayload(TSaveWriter &writer) const {
  writer.WriteValue<std::uint8_t>(InGeoDb);
  PositionWriteVector(writer, PreviousPosition);
  PositionWriteVector(writer, Vector3{PreviousAngles[0], PreviousAngles[1], PreviousAngles[2]});
  PositionWriteVector(writer, Position);
  PositionWriteVector(writer, Vector3{Angles[0], Angles[1], Angles[2]});
  writer.WriteValue<float>(AltitudeAboveGround);
  PositionWriteVector(writer, Direction);
  writer.WriteValue<std::uint8_t>(RegisterInGeoDb);
  writer.WriteValue<std::uint8_t>(RegisterInHexagonMap);
  writer.WriteValue<std::uint8_t>(ShowGfx);
  writer.WriteValue<std::int32_t>(HexagonCell);
  writer.WriteValue<std::int32_t>(DisplayStage);
}

bool TPositionModule::ReadPayload(TSaveReader &reader) {
  const auto inGeoDb = reader.ReadValue<std::uint8_t>();
  const Vector3 previousPosition = PositionReadVector(reader);
  const Vector3 previousAngles = PositionReadVector(reader);
  const Vector3 position = PositionReadVector(reader);
  const Vector3 angles = PositionReadVector(reader);
  const float altitude = reader.ReadValue<float>();
  const Vector3 direction = PositionReadVector(reader);
  const auto registerInGeoDb = reader.ReadValue<std::uint8_t>();
  const auto registerInHexagonMap = reader.ReadValue<std::uint8_t>();
  const auto showGfx = reader.ReadValue<std::uint8_t>();
  const auto cell = reader.ReadValue<std::int32_t>();
  const auto stage = reader.ReadValue<std::int32_t>();
  // A cut state leaves the module as it was.
  if (reader.HasFailed()) {
    return false;
  }
  InGeoDb = inGeoDb;
  PreviousPosition = previousPosition;
  PreviousAngles[0] = previousAngles.x;
  PreviousAngles[1] = previousAngles.y;
  PreviousAngles[2] = previousAngles.z;
  Position = position;
  Angles[0] = angles.x;
  Angles[1] = angles.y;
  Angles[2] = angles.z;
  AltitudeAboveGround = altitude;
  Direction = direction;
  RegisterInGeoDb = registerInGeoDb;
  RegisterInHexagonMap = registerInHexagonMap;
  ShowGfx = showGfx;
  HexagonCell = cell;
  DisplayStage = stage;
  ComputeLocalFrame();
  return true;
}

void TPositionModule::FillCrcState(TCrcSaveWriter &writer, TSaveLoadContext *context) {
  TModuleInstance::FillCrcState(writer, context);
  WritePayload(writer);
}

void TPositionModule::FillState(TChunkSaveWriter &writer, TSaveLoadContext *context) {
  TModuleInstance::FillState(writer, context);
  WritePayload(writer);
}

void TPositionModule::LoadState(TChunkSaveReader &reader, TSaveLoadContext *context) {
  TModuleInstance::LoadState(reader, context);
  ReadPayload(reader);
}

void TPositionModule::FillState(TPhysicalSaveWriter &writer, TSaveLoadContext *context) {
  TChunkSaveWriter chunk(writer);
  TModuleInstance::FillState(chunk, context);
  WritePayload(chunk);
}

void TPositionModule::LoadState(TPhysicalSaveReader &reader, TSaveLoadContext *context) {
  TChunkSaveReader chunk(reader);
  TModuleInstance::LoadState(chunk, context);
  ReadPayload(chunk);
}

// --- Place ---

void TPositionModule::SetPositionAndAngles(const Vector3 &position, const Vector3 &angles) {
  PreviousPosition = Position;
  std::copy(std::begin(Angles), std::end(Angles), PreviousAngles);
  Position = position;
  Angles[0] = NormalizeAngle(angles.x);
  Angles[1] = NormalizeAngle(angles.y);
  Angles[2] = NormalizeAngle(angles.z);
  ComputeLocalFrame();
  ComputeDirection();
  if (IsKordane()) {
    RecomputeHexagonCell();
  }
  UpdateZoneIndex();
}

std::uint16_t TPositionModule::SetPosition(const Vector3 &position) {
  SetPositionAndAngles(position, Vector3{Angles[0], Angles[1], Angles[2]});
  AltitudeAboveGround = Position.z - PositionGroundHeight(Position.x, Position.y);
  if (GfxInstance == nullptr) {
    return 0;
  }
  SendTransform(kTransformFull);
  return ZoneCode;
}

std::uint16_t TPositionModule::SetPositionKeepAngles(const Vector3 &position,
                                                     const Vector3 &angles) {
  SetPositionAndAngles(position, angles);
  AltitudeAboveGround = Position.z - PositionGroundHeight(Position.x, Position.y);
  if (GfxInstance == nullptr) {
    return 0;
  }
  SendTransform(kTransformKeepAngles);
  return ZoneCode;
}

void TPositionModule::SetPositionWithAltitude(const Vector3 &position, const Vector3 &angles,
                                              float groundHeight, bool send) {
  SetPositionAndAngles(position, angles);
  AltitudeAboveGround = Position.z - groundHeight;
  if (GfxInstance != nullptr) {
    ZoneCode = kZoneCodeWithAltitude;
    if (send) {
      (void)GfxInstance->SendTransform(*this, kTransformWithAltitude);
    }
  }
}

void TPositionModule::SetAngles(const Vector3 &angles) {
  std::copy(std::begin(Angles), std::end(Angles), PreviousAngles);
  Angles[0] = NormalizeAngle(angles.x);
  Angles[1] = NormalizeAngle(angles.y);
  Angles[2] = NormalizeAngle(angles.z);
  ComputeLocalFrame();
  ComputeDirection();
}

void TPositionModule::SetAngle(std::uint32_t index, float angle) {
  if (index >= 3) {
    return;
  }
  Angles[index] = NormalizeAngle(angle);
  ComputeLocalFrame();
  if (index == 0) {
    ComputeDirection();
  }
}

std::uint16_t TPositionModule::TurnTowards(const Vector3 &vector) {
  const float target = NormalizeAngle(std::atan2(vector.y, vector.x));
  const float current = Angles[0];
  const float bound = kPi;
  float difference = current - target;
  float step = bound;
  if (difference < 0.0f) {
    difference = -difference;
    step = -bound;
  }
  if (difference - bound <= 0.0f || difference + bound >= kTwoPi) {
    step = target - current;
  } else if (difference <= kPi) {
    step = -step;
  }
  Angles[0] = NormalizeAngle(current + step);
  ComputeLocalFrame();
  ComputeDirection();
  if (GfxInstance == nullptr) {
    return 0;
  }
  SendTransform(kTransformTurn);
  return ZoneCode;
}

void TPositionModule::SetGfxInstance(IPositionGfxInstance *instance) {
  if (instance == GfxInstance) {
    return;
  }
  if (GfxInstance != nullptr) {
    GfxInstance->Release();
  }
  GfxInstance = instance;
  if (GfxInstance != nullptr) {
    const TPositionModuleDescriptor *descriptor = PositionDescriptor();
    const Vector4 neutral{0.0f, 0.0f, 0.0f, 1.0f};
    GfxInstance->SetParameters(neutral, neutral,
                               descriptor != nullptr ? descriptor->CampColorTreshold : 0.0f);
    SendTransform(kTransformFull);
  }
}

IPositionGfxInstance *TPositionModule::TakeGfxInstance() {
  IPositionGfxInstance *instance = GfxInstance;
  GfxInstance = nullptr;
  return instance;
}

void TPositionModule::SendTransform(std::uint32_t flags) {
  if (GfxInstance != nullptr) {
    ZoneCode = GfxInstance->SendTransform(*this, flags);
  }
}

QelMatrix<float, 4, 3> TPositionModule::GetWorldMatrix(float factor) const {
  auto blend = [factor](float current, float previous) {
    return factor == 0.0f   ? current
           : factor == 1.0f ? previous
                            : previous + (current - previous) * factor;
  };
  const float yaw = blend(Angles[0], PreviousAngles[0]);
  const float pitch = blend(Angles[1], PreviousAngles[1]);
  const float roll = blend(Angles[2], PreviousAngles[2]);
  float r[3][3] = {{std::cos(yaw), -std::sin(yaw), 0.0f},
                   {std::sin(yaw), std::cos(yaw), 0.0f},
                   {0.0f, 0.0f, 1.0f}};
  auto multiply = [&r](const float b[3][3]) {
    float out[3][3];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        out[i][j] = r[i][0] * b[0][j] + r[i][1] * b[1][j] + r[i][2] * b[2][j];
      }
    }
    std::copy(&out[0][0], &out[0][0] + 9, &r[0][0]);
  };
  if (pitch != 0.0f) {
    const float c = std::cos(pitch), s = std::sin(pitch);
    const float aboutY[3][3] = {{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}};
    multiply(aboutY);
  }
  if (roll != 0.0f) {
    const float c = std::cos(roll), s = std::sin(roll);
    const float aboutX[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, c, -s}, {0.0f, s, c}};
    multiply(aboutX);
  }
  const float position[3] = {blend(Position.x, PreviousPosition.x),
                             blend(Position.y, PreviousPosition.y),
                             blend(Position.z, PreviousPosition.z)};
  QelMatrix<float, 4, 3> matrix{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      matrix.m[i][j] = r[i][j];
    }
    matrix.m[i][3] = position[i];
  }
  return matrix;
}

Vector3 TPositionModule::GetScanningPosition() const {
  Vector3 point = Position;
  AddScanningOffset(point);
  return point;
}

void TPositionModule::AddScanningOffset(Vector3 &point) const {
  if (const TPositionModuleDescriptor *descriptor = PositionDescriptor()) {
    point.x += descriptor->RelativeScanningPosition.x;
    point.y += descriptor->RelativeScanningPosition.y;
    point.z += descriptor->RelativeScanningPosition.z;
  }
}

float TPositionModule::GetRadius() const {
  const TPositionModuleDescriptor *descriptor = PositionDescriptor();
  return descriptor != nullptr ? descriptor->Radius : 0.0f;
}

void TPositionModule::SetDisplayStage(std::int32_t stage) {
  // The unit's secondary graphic item follows the stage through the unit; the module keeps the
  // stage it is told.
  DisplayStage = stage;
}

void TPositionModule::UpdateZoneIndex() {
  const TPositionModuleDescriptor *descriptor = PositionDescriptor();
  if (descriptor == nullptr || !descriptor->MustUpdateZoneIndice) {
    return;
  }
  const bool moved = Position.x != PreviousPosition.x || Position.y != PreviousPosition.y ||
                     Position.z != PreviousPosition.z;
  if (moved || ZoneIndexDirty != 0) {
    ZoneIndexDirty = 0;
    ZoneIndex =
        PositionWorldServices != nullptr ? PositionWorldServices->GetZoneIndexAt(Position) : -1;
  }
}

void TPositionModule::InvalidateZoneIndex() {
  ZoneIndex = -1;
  ZoneIndexDirty = 1;
}

void TPositionModule::RecomputeHexagonCell() {
  HexagonCell = PositionHexagonCell(Position.x, Position.y);
}

} // namespace Qelvane::IA
