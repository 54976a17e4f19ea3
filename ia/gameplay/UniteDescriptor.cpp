#include "ia/gameplay/UniteDescriptor.h"

#include "core/runtime/FastHashMap.h"
#include "ia/GameType.h"
#include "ia/data/FieldRegistration.h"
#include "ia/data/LocalisedTexts.h"
#include "ia/data/SaveReferences.h"
#include "ia/data/TunableConstante.h"
#include "ia/data/UniteBehaviourDescriptor.h"
#include "ia/gameplay/MouvementHandlerDescriptor.h"
#include "ia/gameplay/UnitDescriptorResource.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DataErrorReport.h"
#include "reflection/rtti/DroppedProperty.h"
#include "reflection/rtti/Property.h"

#include <algorithm>
#include <atomic>

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TUniteDescriptor, 0, &TUniteDescriptor::RegisterProperties)

namespace {

// The experience levels' price factors; empty until experience levels exist (every factor 1.0).
evector<float> &UniteLevelPriceFactors() {
  static evector<float> factors;
  return factors;
}

// Kinds by nation. Kinds load and die on the data loader's thread only.
TFastHashMap<std::int32_t, evector<TUniteDescriptor *>> &UniteNationLists() {
  static TFastHashMap<std::int32_t, evector<TUniteDescriptor *>> lists;
  return lists;
}

// The upgrade map: a kind to the kinds whose upgrade chain reaches it, in loading order.
TFastHashMap<const TUniteDescriptor *, evector<TUniteDescriptor *>> &UniteUpgradeMap() {
  static TFastHashMap<const TUniteDescriptor *, evector<TUniteDescriptor *>> map;
  return map;
}

const evector<TUniteDescriptor *> &UniteEmptyList() {
  static const evector<TUniteDescriptor *> empty;
  return empty;
}

// The highest flag number the data uses: the read of "InitialFlagSet" lists bits up to it.
constexpr std::uint32_t kUniteLastFlagInUse = 116;
// Terrain bits that admit only some moving types.
constexpr std::uint32_t kUniteTerrainShallow = 1024;
constexpr std::uint32_t kUniteTerrainDeep = 2048;
constexpr std::int32_t kUniteMovingTypeAmphibious = 5;

std::int32_t UniteFamilyOf(const TArmorDescriptor *armor) {
  return armor != nullptr ? armor->type : -1;
}

bool UniteMaskHolds(std::uint32_t mask, std::int32_t family) {
  return family >= 0 && family < 32 && (mask >> family & 1u) != 0;
}

const TAmmunition *UniteAmmunitionOf(const TMountedWeaponDescriptor *weapon) {
  return weapon != nullptr ? weapon->Ammunition.Get() : nullptr;
}

} // namespace

#define QEL_UNITE_FIELD(name) RegisterFieldProperty(metaClass, #name, &Self::name)

void TUniteDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TUniteDescriptor;
  QEL_UNITE_FIELD(Radius);
  QEL_UNITE_FIELD(Scale);
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TProperty<evector<std::uint32_t>, Self>::Create("InitialFlagSet")
          ->SetGetterMethod(&Self::GetInitialFlagSet)
          ->SetSetterMethodByReference(&Self::SetInitialFlagSet)
          .Get()));
  QEL_UNITE_FIELD(SpeedBonusOnRoad);
  QEL_UNITE_FIELD(StickToGround);
  QEL_UNITE_FIELD(MaxAcceleration);
  QEL_UNITE_FIELD(MaxDeceleration);
  QEL_UNITE_FIELD(VitesseLineaire);
  QEL_UNITE_FIELD(TempsDemiTour);
  QEL_UNITE_FIELD(DetectionBase);
  QEL_UNITE_FIELD(LowAltitudeFlyingAltitude);
  QEL_UNITE_FIELD(NearGroundFlyingAltitude);
  QEL_UNITE_FIELD(LowAltitudeFlyingVariation);
  QEL_UNITE_FIELD(NearGroundFlyingVariation);
  QEL_UNITE_FIELD(WeaponDescriptor);
  QEL_UNITE_FIELD(ArmorDescriptor);
  QEL_UNITE_FIELD(ArmorDescriptorFront);
  QEL_UNITE_FIELD(ArmorDescriptorSides);
  QEL_UNITE_FIELD(ArmorDescriptorRear);
  QEL_UNITE_FIELD(ArmorDescriptorTop);
  QEL_UNITE_FIELD(CompanyDescriptor);
  QEL_UNITE_FIELD(MaxDamages);
  QEL_UNITE_FIELD(HitRollSizeModifier);
  QEL_UNITE_FIELD(SeuilMort);
  QEL_UNITE_FIELD(SeuilPinned);
  QEL_UNITE_FIELD(CrashDistance);
  QEL_UNITE_FIELD(DeathExplosionAmmo);
  RTTI::RegisterDroppedProperty<TQelString<char>, Self>(metaClass, "ClassNameForDebug");
  QEL_UNITE_FIELD(IconeType);
  QEL_UNITE_FIELD(GfxDescriptor);
  QEL_UNITE_FIELD(GfxDescriptorIcone);
  QEL_UNITE_FIELD(GfxDescriptorCadavre);
  QEL_UNITE_FIELD(GfxDescriptorPorteur);
  QEL_UNITE_FIELD(GfxDescriptorSDBWriter);
  QEL_UNITE_FIELD(CombatGroupDescriptor);
  QEL_UNITE_FIELD(SoundMotorDescriptor);
  QEL_UNITE_FIELD(ArmureHint);
  QEL_UNITE_FIELD(PositionInMenu);
  QEL_UNITE_FIELD(EfficaceHintToken);
  QEL_UNITE_FIELD(LongDescriptionUnitHintToken);
  QEL_UNITE_FIELD(DescriptionUnitHintToken);
  QEL_UNITE_FIELD(NameInMenuToken);
  QEL_UNITE_FIELD(Category);
  QEL_UNITE_FIELD(CategorieIA);
  QEL_UNITE_FIELD(AcknowUnitType);
  QEL_UNITE_FIELD(TypeForAcknow);
  QEL_UNITE_FIELD(Nationalite);
  QEL_UNITE_FIELD(MotherCountry);
  QEL_UNITE_FIELD(UpgradeRequire);
  QEL_UNITE_FIELD(Factory);
  QEL_UNITE_FIELD(ProductionPrice);
  QEL_UNITE_FIELD(MaxDeployableAmount);
  QEL_UNITE_FIELD(ShowInMenu);
  QEL_UNITE_FIELD(ProductionTime);
  QEL_UNITE_FIELD(UpgradePrice);
  QEL_UNITE_FIELD(UpgradeTime);
  QEL_UNITE_FIELD(IsUpgrade);
  QEL_UNITE_FIELD(CoutEtoile);
  QEL_UNITE_FIELD(DureeTransitionArmeVersTransport);
  QEL_UNITE_FIELD(DureeTransitionTransportVersArme);
  QEL_UNITE_FIELD(Key);
  QEL_UNITE_FIELD(TextureForInterface);
  QEL_UNITE_FIELD(TextureTransportForInterface);
  QEL_UNITE_FIELD(TextureMotherCountryForInterface);
  QEL_UNITE_FIELD(NbUniteInCompagnieToSpawn);
  QEL_UNITE_FIELD(NbUniteInCompagnieMax);
  QEL_UNITE_FIELD(EspaceEntreMembreCompany);
  QEL_UNITE_FIELD(UnitMovingType);
  RTTI::RegisterDroppedProperty<refptr<RTTI::TBaseClass>, Self>(metaClass,
                                                                "TextureForEndGameScreen");
}

#undef QEL_UNITE_FIELD

TUniteDescriptor::TUniteDescriptor(std::uint32_t descriptorId) {
  DescriptorId = descriptorId;
  CallQelLoaded(nullptr);
}

TUniteDescriptor::~TUniteDescriptor() {
  if (InNationList) {
    if (auto *entry = UniteNationLists().Find(Nationalite)) {
      evector<TUniteDescriptor *> &list = entry->second;
      auto found = std::find(list.begin(), list.end(), this);
      if (found != list.end()) {
        *found = list[list.size() - 1];
        list.pop_back();
      }
    }
  }
  // A kind that dies leaves the upgrade map, as key and as member, so no list names it.
  auto &upgrades = UniteUpgradeMap();
  upgrades.Erase(this);
  for (auto &entry : upgrades) {
    evector<TUniteDescriptor *> &list = entry.second;
    list.Erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

// --- Flags ---

bool TUniteDescriptor::HasFlag(std::uint32_t bit) const {
  return bit < kFlagCount && (InitialFlags[bit / 32] >> (bit % 32) & 1u) != 0;
}

evector<std::uint32_t> TUniteDescriptor::GetInitialFlagSet() const {
  evector<std::uint32_t> bits;
  for (std::uint32_t bit = 0; bit <= kUniteLastFlagInUse; ++bit) {
    if (HasFlag(bit)) {
      bits.push_back(bit);
    }
  }
  return bits;
}

void TUniteDescriptor::SetInitialFlagSet(const evector<std::uint32_t> &bits) {
  std::fill(std::begin(InitialFlags), std::end(InitialFlags), 0u);
  for (std::uint32_t bit : bits) {
    if (bit >= kFlagCount) {
      RTTI::ReportDataError(__LINE__,
                            u"TUniteDescriptor.InitialFlagSet: a flag number of 128 or "
                            u"more lies outside the flag set",
                            {});
      continue;
    }
    InitialFlags[bit / 32] |= 1u << (bit % 32);
  }
}

// --- After loading ---

void TUniteDescriptor::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  LowAltitudeFlyingVariation = 0.0f;
  NearGroundFlyingVariation = 0.0f;
  if (DescriptorId != 0 && !InNationList) {
    evector<TUniteDescriptor *> &list = UniteNationLists().FindOrInsert(Nationalite).Item->second;
    if (list.capacity() < kNationListReserve) {
      list.Reserve(kNationListReserve);
    }
    list.push_back(this);
    InNationList = true;
  }
  for (TGfxDescriptor *graphic :
       {GfxDescriptor.Get(), GfxDescriptorIcone.Get(), GfxDescriptorCadavre.Get()}) {
    if (graphic != nullptr) {
      graphic->CallQelLoaded(context);
      graphic->BindOwner(this);
    }
  }
  RegisterInUpgradeMap();
  DeriveSpeedAndWeaponManager();
  if (WeaponDescriptor != nullptr) {
    DeriveWeapons();
  }
  EffectiveWeaponManager = WeaponDescriptor;
  UnitFamily = ComputeUnitFamily();
  if (MaxDeployableAmount == 0) {
    MaxDeployableAmount = -1;
  }
  DepictionFacade =
      dynamic_cast<const TGfxDescriptorDepictionFacade *>(GfxDescriptor.Get()) != nullptr;
}

void TUniteDescriptor::RegisterInUpgradeMap() {
  auto &upgrades = UniteUpgradeMap();
  (void)upgrades.FindOrInsert(nullptr);
  // A chain that comes back to a kind already met loops: the data is wrong, and the walk stops
  // there instead of running forever.
  evector<const TUniteDescriptor *> met;
  met.push_back(this);
  for (TUniteDescriptor *ancestor = UpgradeRequire.Get(); ancestor != nullptr;
       ancestor = ancestor->UpgradeRequire.Get()) {
    if (met.Contains(ancestor)) {
      RTTI::ReportDataError(__LINE__, u"TUniteDescriptor.UpgradeRequire: the upgrade chain loops",
                            {});
      break;
    }
    met.push_back(ancestor);
    ancestor->CallQelLoaded(nullptr);
    upgrades.FindOrInsert(ancestor).Item->second.push_back(this);
  }
}

void TUniteDescriptor::DeriveSpeedAndWeaponManager() {
  for (const TModuleEntry &entry : Modules) {
    if (const auto *handler =
            dynamic_cast<const TMouvementHandlerDescriptor *>(entry.second.Get())) {
      VitesseLineaire = handler->Maxspeed;
      break;
    }
  }
  const TUnitDescriptorResource *resource = TUnitDescriptorResource::GetInstance();
  if (VitesseLineaire > 0.0f) {
    SpeedCategory = 0;
    if (resource != nullptr) {
      const float factor =
          HasFlag(kFlagAvion) ? resource->SpeedPlaneFakeFactor : resource->SpeedFakeFactor;
      SpeedCategory =
          std::int32_t(VitesseLineaire * kMapUnitsToMetres * kMetresPerSecondToKmh / factor);
    }
  }
  ArmorThickness = 0;
  if (resource != nullptr) {
    const auto *thickness =
        resource->UnitArmorThicknessMap.Find(refptr<TArmorDescriptor>(GetArmorDescriptor()));
    ArmorThickness = thickness != nullptr ? thickness->second : 0;
    DeriveWarmode();
  }
  const TModuleNameToken weaponManager("WeaponManager");
  for (const TModuleEntry &entry : Modules) {
    if (entry.first != weaponManager) {
      continue;
    }
    const auto *manager = dynamic_cast<const TWeaponManagerModuleDescriptor *>(entry.second.Get());
    if (manager != nullptr && manager != WeaponDescriptor.Get()) {
      WeaponDescriptor = refptr<const TWeaponManagerModuleDescriptor>(manager);
    }
  }
}

void TUniteDescriptor::DeriveWarmode() {
  const TUnitDescriptorResource *resource = TUnitDescriptorResource::GetInstance();
  auto shown = [this](std::uint32_t entry) {
    return entry < ShowInMenu.size() && ShowInMenu[entry];
  };
  std::uint32_t index = 0;
  if (!ShowInMenu.empty() && !shown(2)) {
    if (shown(1)) {
      index = 1;
    } else if (shown(0) || shown(kIgnoredMenuEntry)) {
      index = 2;
    }
  }
  WarmodeValue = resource->GetWarmode(index);
}

void TUniteDescriptor::DeriveWeapons() {
  const TUnitDescriptorResource *resource = TUnitDescriptorResource::GetInstance();
  const auto shooterSize = std::int32_t(MaxDamages);
  float sums[kArmorFamilyCount] = {};
  evector<TAmmunition *> ammunitions;
  for (const refptr<TTurretDescriptor> &turret : WeaponDescriptor->TurretDescriptorList) {
    if (turret == nullptr) {
      continue;
    }
    for (const refptr<TMountedWeaponDescriptor> &weapon : turret->MountedWeaponDescriptorList) {
      TAmmunition *ammunition = weapon != nullptr ? weapon->Ammunition.Get() : nullptr;
      if (ammunition == nullptr) {
        continue;
      }
      ammunition->CallQelLoaded(nullptr);
      for (std::int32_t family = 0; family < kArmorFamilyCount; ++family) {
        sums[family] += ammunition->GetDamageRate(family, shooterSize);
      }
      if (ammunition->Arme >= kFirstPiercingArme && ammunition->Arme <= kLastPiercingArme) {
        std::int32_t piercing = ammunition->Arme - (kFirstPiercingArme - 1);
        if (HasFlag(kFlagHalfArmorPiercing)) {
          piercing /= 2;
        }
        MaxArmorPiercing = std::max(MaxArmorPiercing, piercing);
      }
      ammunitions.push_back(ammunition);
    }
  }
  if (MaxArmorPiercing == 0 && sums[6] != 0.0f) {
    MaxArmorPiercing = 1;
  }
  if (resource == nullptr) {
    return;
  }
  for (const auto &entry : resource->WeaponDetailArmorStarInfosMap) {
    const std::int32_t family = UniteFamilyOf(entry.first.Get());
    const evector<std::int32_t> &thresholds = entry.second;
    // Short threshold lists were reported when the resource loaded.
    if (family < 0 || family >= kArmorFamilyCount ||
        thresholds.size() < TUnitDescriptorResource::kStarThresholds) {
      continue;
    }
    float value = sums[family];
    if (family == 0 && HasFlag(kFlagTwoThirdsAgainstFamily0)) {
      value *= kTwoThirds;
    }
    std::int32_t stars = value > 0.0f ? 1 : 0;
    for (std::int32_t level = 3; level >= 0; --level) {
      if (value >= float(thresholds[std::uint32_t(level)])) {
        stars = level + 2;
        break;
      }
    }
    FirepowerStars[family] = stars;
  }
  const bool kordane = IsKordane();
  auto damage = [kordane](const TAmmunition *ammunition) {
    return kordane ? ammunition->PhysicalDamages : ammunition->Puissance;
  };
  std::stable_sort(
      ammunitions.begin(), ammunitions.end(),
      [&damage](const TAmmunition *a, const TAmmunition *b) { return damage(a) > damage(b); });
  while (!ammunitions.empty()) {
    refptr<TWeaponDetail> detail(new TWeaponDetail);
    TAmmunition *leader = ammunitions[0];
    detail->WeaponDetailAmmunitions.push_back(refptr<TAmmunition>(leader));
    const evector<refptr<TAmmunition>> *mergeList = nullptr;
    for (const evector<refptr<TAmmunition>> &list : resource->WeaponDetailWeaponsToMerge) {
      if (std::any_of(list.begin(), list.end(),
                      [leader](const refptr<TAmmunition> &a) { return a.Get() == leader; })) {
        mergeList = &list;
        break;
      }
    }
    ammunitions.EraseAt(0);
    if (mergeList != nullptr) {
      for (std::uint32_t i = 0; i < ammunitions.size();) {
        TAmmunition *candidate = ammunitions[i];
        if (std::any_of(
                mergeList->begin(), mergeList->end(),
                [candidate](const refptr<TAmmunition> &a) { return a.Get() == candidate; })) {
          detail->WeaponDetailAmmunitions.push_back(refptr<TAmmunition>(candidate));
          ammunitions.EraseAt(i);
        } else {
          ++i;
        }
      }
    }
    float range = 0.0f;
    for (const refptr<TAmmunition> &ammunition : detail->WeaponDetailAmmunitions) {
      for (std::int32_t family = 0; family < kArmorFamilyCount; ++family) {
        detail->WeaponDetailDamageRates[family] += ammunition->GetDamageRate(family, shooterSize);
      }
      range = std::max(range, ammunition->PorteeMaximale);
    }
    for (std::int32_t family = 0; family < kArmorFamilyCount; ++family) {
      detail->WeaponDetailDamagesFamily[family] = detail->WeaponDetailDamageRates[family] > 0.0f;
    }
    if (range != 0.0f) {
      range = range * kMapUnitsToMetres / resource->WeaponDetailRangeFakeFactor;
    }
    detail->WeaponDetailRange = range;
    WeaponDetails.push_back(detail);
  }
}

std::int32_t TUniteDescriptor::ComputeUnitFamily() const {
  if (!IsKordane()) {
    return 0;
  }
  if (HasFlag(1) || HasFlag(kFlagAnyWeaponTarget)) {
    return 3;
  }
  if (HasFlag(67)) {
    return 5;
  }
  if (HasFlag(101)) {
    return 4;
  }
  std::int32_t family = 4;
  if (const TArmorDescriptor *armor = GetArmorDescriptor()) {
    family = armor->type;
  }
  if (family >= 4 && !HasFlag(68)) {
    return 3;
  }
  if (HasFlag(kFlagHalfArmorPiercing)) {
    return 1;
  }
  return family == 3 ? 2 : 0;
}

// --- Kinds by id and saves ---

TUniteDescriptor *TUniteDescriptor::GetFromID(std::int32_t descriptorId) {
  return dynamic_cast<TUniteDescriptor *>(
      TModularUnitDescriptor::FindById(std::uint32_t(descriptorId)));
}

void TUniteDescriptor::SaveReference(const TUniteDescriptor *descriptor, TSaveWriter &writer) {
  SaveDescriptorReference(writer, descriptor);
}

TUniteDescriptor *TUniteDescriptor::LoadFromSave_IFP(TSaveReader &reader) {
  return dynamic_cast<TUniteDescriptor *>(LoadDescriptorReference(reader));
}

const evector<TUniteDescriptor *> &TUniteDescriptor::GetDescriptorsOfNation(std::int32_t nation) {
  const auto *entry = UniteNationLists().Find(nation);
  return entry != nullptr ? entry->second : UniteEmptyList();
}

const evector<TUniteDescriptor *> &
TUniteDescriptor::GetUpgradesOf(const TUniteDescriptor *descriptor) {
  const auto *entry = UniteUpgradeMap().Find(descriptor);
  return entry != nullptr ? entry->second : UniteEmptyList();
}

// --- Prices ---

float TUniteDescriptor::GetLevelPriceFactor(std::uint32_t level) {
  const evector<float> &factors = UniteLevelPriceFactors();
  if (!IsKordane() || level >= factors.size()) {
    return 1.0f;
  }
  return factors[level];
}

void TUniteDescriptor::SetLevelPriceFactors(const evector<float> &factors) {
  UniteLevelPriceFactors() = factors;
}

std::int32_t TUniteDescriptor::GetActualProductionPrice(std::uint32_t level,
                                                        const TUniteDescriptor *other) const {
  const std::uint32_t base =
      std::atomic_ref<const std::uint32_t>(ActualProductionPrice).load(std::memory_order_relaxed);
  float price = float(base) * GetLevelPriceFactor(level);
  if (other != nullptr) {
    price += float(other->GetActualProductionPrice(level, nullptr));
  }
  return std::int32_t(price);
}

void TUniteDescriptor::SetActualProductionPrice(std::int32_t price) {
  std::atomic_ref<std::uint32_t>(ActualProductionPrice)
      .exchange(std::uint32_t(price), std::memory_order_relaxed);
}

std::int32_t TUniteDescriptor::GetProductionPrice(std::int32_t index, std::uint32_t level,
                                                  const TUniteDescriptor *other) const {
  if (std::uint32_t(index) >= ProductionPrice.size()) {
    return 0;
  }
  float price = float(ProductionPrice[std::uint32_t(index)]) * GetLevelPriceFactor(level);
  if (other != nullptr) {
    price += float(other->GetProductionPrice(index, level, nullptr));
  }
  return std::int32_t(price);
}

std::int32_t TUniteDescriptor::GetDefaultProductionPrice(const TUniteDescriptor *other) const {
  return GetProductionPrice(TunableStatics::DefaultGameType, 0, other);
}

std::int32_t TUniteDescriptor::GetPriceForLevel(std::uint32_t level,
                                                const TUniteDescriptor *other) const {
  float price = float(GetBaseProductionPrice()) * GetLevelPriceFactor(level);
  if (other != nullptr) {
    price += float(other->GetPriceForLevel(level, nullptr));
  }
  return std::int32_t(price);
}

// --- Life, size, detection ---

float TUniteDescriptor::GetMaxLife() const {
  return IsKordane() ? MaxDamages : SeuilMort;
}

float TUniteDescriptor::GetPinnedThreshold() const {
  return IsKordane() ? MaxDamages * 0.5f : SeuilPinned;
}

float TUniteDescriptor::GetDetectionBase() const {
  return std::max(DetectionBase, float(TunableStatics::DistanceMinimumVision));
}

// --- Armour ---

TArmorDescriptor *TUniteDescriptor::GetArmorByIndex(std::int32_t index) const {
  switch (index) {
  case 0:
    return ArmorDescriptor.Get();
  case 1:
    return ArmorDescriptorFront.Get();
  case 2:
    return ArmorDescriptorSides.Get();
  case 3:
    return ArmorDescriptorRear.Get();
  case 4:
    return ArmorDescriptorTop.Get();
  default:
    return nullptr;
  }
}

TArmorDescriptor *TUniteDescriptor::GetWeakestArmor() const {
  TArmorDescriptor *weakest = nullptr;
  for (std::int32_t index = 0; index < 5; ++index) {
    TArmorDescriptor *armor = GetArmorByIndex(index);
    if (armor != nullptr && (weakest == nullptr || armor->type < weakest->type)) {
      weakest = armor;
    }
  }
  return weakest;
}

TArmorDescriptor *TUniteDescriptor::GetArmorDescriptor() const {
  return IsKordane() ? GetWeakestArmor() : ArmorDescriptor.Get();
}

std::int32_t TUniteDescriptor::GetArmorFamily() const {
  return UniteFamilyOf(GetArmorDescriptor());
}

void TUniteDescriptor::GetArmorTypes(std::int32_t out[5]) const {
  const std::int32_t family = GetArmorFamily();
  for (std::int32_t i = 0; i < 5; ++i) {
    out[i] = family;
    if (IsKordane()) {
      if (const TArmorDescriptor *armor = GetArmorByIndex(i)) {
        out[i] = armor->type;
      }
    }
  }
}

// --- Menus and other queries ---

bool TUniteDescriptor::IsShownInMenu(std::int32_t index) const {
  return std::uint32_t(index) < ShowInMenu.size() && ShowInMenu[std::uint32_t(index)];
}

TQelString<char16_t> TUniteDescriptor::GetNameInMenu(const TUniteDescriptor *other,
                                                    const TQelString<char16_t> &separator) const {
  static const TLocalisationToken kUnitesDictionary("UNITES");
  TQelString<char16_t> name = ILocalisedTexts::Find(kUnitesDictionary, NameInMenuToken);
  if (other != nullptr) {
    name += separator;
    name += other->GetNameInMenu(nullptr, separator);
  }
  return name;
}

bool TUniteDescriptor::IsShownInAnyMenu() const {
  for (std::uint32_t i = 0; i < ShowInMenu.size(); ++i) {
    if (i != kIgnoredMenuEntry && ShowInMenu[i]) {
      return true;
    }
  }
  return false;
}

bool TUniteDescriptor::CanMoveOnTerrain(std::uint32_t terrainBit) const {
  if (terrainBit == kUniteTerrainShallow) {
    return UnitMovingType == 0 || UnitMovingType == kUniteMovingTypeAmphibious;
  }
  if (terrainBit == kUniteTerrainDeep) {
    return UnitMovingType == kUniteMovingTypeAmphibious;
  }
  return true;
}

bool TUniteDescriptor::GetActualShowInMenu() const {
  return std::atomic_ref<const bool>(ActualShowInMenu).load(std::memory_order_relaxed);
}
void TUniteDescriptor::SetActualShowInMenu(bool shown) {
  std::atomic_ref<bool>(ActualShowInMenu).store(shown, std::memory_order_relaxed);
}
std::int32_t TUniteDescriptor::GetUpgradePrice() const {
  return std::atomic_ref<const std::int32_t>(UpgradePrice).load(std::memory_order_relaxed);
}
void TUniteDescriptor::SetUpgradePrice(std::int32_t price) {
  std::atomic_ref<std::int32_t>(UpgradePrice).store(price, std::memory_order_relaxed);
}

// --- Weapon capability and ranges ---

float TUniteDescriptor::MaxRangeOf(const TMountedWeaponDescriptor *weapon) {
  const TAmmunition *ammunition = UniteAmmunitionOf(weapon);
  return ammunition != nullptr ? ammunition->PorteeMaximale : 0.0f;
}

const TAmmunition *
TUniteDescriptor::ChosenAmmunition(const TShotTarget &target, std::int32_t mode,
                                   TWeaponManagerModuleDescriptor::EBest table) const {
  if (WeaponDescriptor == nullptr) {
    return nullptr;
  }
  return UniteAmmunitionOf(IsKordane()
                               ? WeaponDescriptor->SelectWeapon(target, mode)
                               : WeaponDescriptor->GetBestWeapon(target.ArmorFamily, table));
}

bool TUniteDescriptor::CanShootOnUnit(const TShotTarget &target) const {
  if (target.AnyWeaponTarget) {
    return WeaponDescriptor != nullptr;
  }
  if (WeaponDescriptor == nullptr) {
    return GetGameType() == kGameTypeSettlement;
  }
  return UniteMaskHolds(WeaponDescriptor->GetDamageMask(), target.ArmorFamily) &&
         WeaponDescriptor->SelectWeapon(target, 5) != nullptr;
}

bool TUniteDescriptor::CanShootIndirectOnUnit(const TShotTarget &target) const {
  if (target.AnyWeaponTarget) {
    return WeaponDescriptor != nullptr;
  }
  return WeaponDescriptor != nullptr &&
         UniteMaskHolds(WeaponDescriptor->GetIndirectDamageMask(), target.ArmorFamily);
}

bool TUniteDescriptor::CanShootOnDescriptor(const TUniteDescriptor *target) const {
  if (target == nullptr || target->HasFlag(kFlagAnyWeaponTarget)) {
    return WeaponDescriptor != nullptr;
  }
  const TArmorDescriptor *armor = target->GetArmorDescriptor();
  if (WeaponDescriptor != nullptr && armor != nullptr) {
    return UniteMaskHolds(WeaponDescriptor->GetDamageMask(), armor->type);
  }
  return GetGameType() == kGameTypeSettlement;
}

bool TUniteDescriptor::CanShootIndirectOnDescriptor(const TUniteDescriptor *target) const {
  if (target != nullptr && target->HasFlag(kFlagAnyWeaponTarget)) {
    return true;
  }
  const TArmorDescriptor *armor = target != nullptr ? target->GetArmorDescriptor() : nullptr;
  return WeaponDescriptor != nullptr && armor != nullptr &&
         UniteMaskHolds(WeaponDescriptor->GetIndirectDamageMask(), armor->type);
}

bool TUniteDescriptor::CanShootDirectOnUnit(const TShotTarget &target) const {
  if (WeaponDescriptor == nullptr) {
    return false;
  }
  if (IsKordane()) {
    return WeaponDescriptor->SelectWeapon(target, 2) != nullptr;
  }
  return WeaponDescriptor->GetBestWeapon(
             target.ArmorFamily, TWeaponManagerModuleDescriptor::EBest::LongestDirectRange) !=
         nullptr;
}

bool TUniteDescriptor::CanDamageArmorFamily1() const {
  return WeaponDescriptor != nullptr && UniteMaskHolds(WeaponDescriptor->GetDamageMask(), 1);
}

bool TUniteDescriptor::CanShootInMotion() const {
  return WeaponDescriptor != nullptr &&
         (IsKordane() || WeaponDescriptor->HasWeaponFiringInMotion());
}

bool TUniteDescriptor::HasIndirectFireWeapon() const {
  return WeaponDescriptor != nullptr && WeaponDescriptor->HasIndirectFireWeapon();
}

bool TUniteDescriptor::HasIndirectFireSupportWeapon() const {
  return WeaponDescriptor != nullptr && WeaponDescriptor->HasIndirectFireSupportWeapon();
}

bool TUniteDescriptor::IsFlaggedOrIndirectSupport() const {
  return HasFlag(kFlagHalfArmorPiercing) || HasFlag(kFlagAvion) || HasIndirectFireSupportWeapon();
}

float TUniteDescriptor::GetFirepowerAgainstFamily(std::int32_t family) const {
  return WeaponDescriptor != nullptr ? WeaponDescriptor->GetFirepowerAgainstFamily(family) : 0.0f;
}

float TUniteDescriptor::GetMaxRange() const {
  return WeaponDescriptor != nullptr ? WeaponDescriptor->GetMaxRange() : 0.0f;
}

float TUniteDescriptor::GetIndirectFireMinRange() const {
  if (WeaponDescriptor == nullptr) {
    return 0.0f;
  }
  const TAmmunition *ammunition =
      UniteAmmunitionOf(WeaponDescriptor->GetIndirectSupportMinRangeWeapon());
  return ammunition != nullptr ? ammunition->PorteeMinimale : 0.0f;
}

float TUniteDescriptor::GetMinRangeAgainst(const TShotTarget &target) const {
  const TAmmunition *ammunition =
      ChosenAmmunition(target, 1, TWeaponManagerModuleDescriptor::EBest::SmallestMinRange);
  return ammunition != nullptr ? ammunition->GetMinRangeAgainst(target) : 0.0f;
}

float TUniteDescriptor::GetMinRangeAgainstFamily(std::int32_t family) const {
  if (WeaponDescriptor == nullptr) {
    return 0.0f;
  }
  const TAmmunition *ammunition = UniteAmmunitionOf(WeaponDescriptor->GetBestWeapon(
      family, TWeaponManagerModuleDescriptor::EBest::SmallestMinRange));
  return ammunition != nullptr ? ammunition->PorteeMinimale : 0.0f;
}

float TUniteDescriptor::GetIndirectMinRangeAgainst(const TShotTarget &target) const {
  const TAmmunition *ammunition =
      ChosenAmmunition(target, 4, TWeaponManagerModuleDescriptor::EBest::IndirectSmallestMinRange);
  return ammunition != nullptr ? ammunition->GetMinRangeAgainst(target) : 0.0f;
}

void TUniteDescriptor::GetMaxRanges(float &indirect, float &direct) const {
  indirect = WeaponDescriptor != nullptr ? WeaponDescriptor->GetMaxIndirectRange() : 0.0f;
  direct = WeaponDescriptor != nullptr ? WeaponDescriptor->GetMaxDirectRange() : 0.0f;
}

float TUniteDescriptor::GetLongestRangeWeapon(bool &indirect) const {
  indirect = false;
  if (WeaponDescriptor == nullptr) {
    return 0.0f;
  }
  const TAmmunition *ammunition =
      UniteAmmunitionOf(WeaponDescriptor->GetLongestRangeSupportWeapon());
  if (ammunition == nullptr) {
    return 0.0f;
  }
  indirect = ammunition->TirIndirect;
  return ammunition->PorteeMaximale;
}

float TUniteDescriptor::GetRangeAgainstFamily1() const {
  return GetMaxRangeAgainstFamily(1);
}

float TUniteDescriptor::GetMaxRangeAgainst(const TShotTarget &target) const {
  const TAmmunition *ammunition =
      ChosenAmmunition(target, 0, TWeaponManagerModuleDescriptor::EBest::LongestRange);
  return ammunition != nullptr ? ammunition->GetRangeAgainst(target) : 0.0f;
}

float TUniteDescriptor::GetMaxRangeAgainstDescriptor(const TUniteDescriptor *target) const {
  return target != nullptr ? GetMaxRangeAgainstFamily(target->GetArmorFamily()) : 0.0f;
}

float TUniteDescriptor::GetDirectRangeAgainst(const TShotTarget &target) const {
  const TAmmunition *ammunition =
      ChosenAmmunition(target, 2, TWeaponManagerModuleDescriptor::EBest::LongestDirectRange);
  return ammunition != nullptr ? ammunition->GetRangeAgainst(target) : 0.0f;
}

float TUniteDescriptor::GetDirectRangeAgainstDescriptor(const TUniteDescriptor *target) const {
  return target != nullptr ? GetDirectRangeAgainstFamily(target->GetArmorFamily()) : 0.0f;
}

float TUniteDescriptor::GetShortestDamagingRange(const TUniteDescriptor *target) const {
  if (WeaponDescriptor == nullptr || target == nullptr) {
    return 0.0f;
  }
  const std::int32_t family = target->GetArmorFamily();
  if (family < 0 || family >= kArmorFamilyCount) {
    return 0.0f;
  }
  const auto shooterSize = std::int32_t(MaxDamages);
  float shortest = 0.0f;
  bool found = false;
  for (const refptr<TTurretDescriptor> &turret : WeaponDescriptor->TurretDescriptorList) {
    if (turret == nullptr) {
      continue;
    }
    for (const refptr<TMountedWeaponDescriptor> &weapon : turret->MountedWeaponDescriptorList) {
      const TAmmunition *ammunition = UniteAmmunitionOf(weapon.Get());
      if (ammunition == nullptr || ammunition->GetDamageRate(family, shooterSize) <= 0.0f) {
        continue;
      }
      if (!found || ammunition->PorteeMaximale < shortest) {
        shortest = ammunition->PorteeMaximale;
        found = true;
      }
    }
  }
  return shortest;
}

float TUniteDescriptor::GetMaxRangeAgainstFamily(std::int32_t family) const {
  if (WeaponDescriptor == nullptr) {
    return 0.0f;
  }
  return MaxRangeOf(
      WeaponDescriptor->GetBestWeapon(family, TWeaponManagerModuleDescriptor::EBest::LongestRange));
}

float TUniteDescriptor::GetDirectRangeAgainstFamily(std::int32_t family) const {
  if (WeaponDescriptor == nullptr) {
    return 0.0f;
  }
  return MaxRangeOf(WeaponDescriptor->GetBestWeapon(
      family, TWeaponManagerModuleDescriptor::EBest::LongestDirectRange));
}

float TUniteDescriptor::GetIndirectRangeAgainst(const TShotTarget &target) const {
  const TAmmunition *ammunition =
      ChosenAmmunition(target, 3, TWeaponManagerModuleDescriptor::EBest::LongestIndirectRange);
  return ammunition != nullptr ? ammunition->GetRangeAgainst(target) : 0.0f;
}

} // namespace Qelvane::IA
