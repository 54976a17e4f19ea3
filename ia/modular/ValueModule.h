// Value modules: one typed value (an integer, a float, a two- or three-float vector) for every
// unit whose kind lists the module, kept without any module instance. The module descriptor makes
// no instance; the world controller its "ControllerName" names holds one dense array of values
// indexed by unit slot, fills a unit's entry when the unit's modules are added (from a creation
// parameter, else the module's default when the data gave one, else the controller's default)
// and puts the controller's default back when they are removed. Readers take entry
// (handle & 0xFFFF) of that controller's array. The controllers do nothing in the per-tick passes
// and save nothing: loading rebuilds the values when the units' modules are added again.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/modular/ModuleDescriptor.h"
#include "ia/world/WorldController.h"
#include "ia/world/WorldControllerDescriptor.h"

#include <cstdint>

namespace Qelvane::IA {

// Where a value module finds its creation parameter: identifier 0 means none, n > 0 means
// parameter n - 1; namespace 0 means the unit's general scope (-1), n > 0 scope n - 1.
struct TValueModuleParameter {
  std::int32_t Identifier = 0;
  std::int32_t Namespace = 0;
};

template <class T> class TValueModuleDescriptor : public TModuleDescriptor {
public:
  // No instance, for any unit: the value lives in the controller.
  TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                  TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override;

  T GetDefaultValue() const { return DefaultValue; }
  // Setting a default, even 0, makes it count over the controller's.
  void SetDefaultValue(const T &value) {
    DefaultValue = value;
    HasDefault = true;
  }
  std::int32_t GetParameterIdentifier() const { return Parameter.Identifier; }
  void SetParameterIdentifier(std::int32_t identifier) { Parameter.Identifier = identifier; }
  std::int32_t GetParameterNamespace() const { return Parameter.Namespace; }
  void SetParameterNamespace(std::int32_t scope) { Parameter.Namespace = scope; }
  bool HasDefaultValue() const { return HasDefault; }
  const TValueModuleParameter &GetParameter() const { return Parameter; }

  // "DefaultValue", "ParameterIdentifier", "ParameterNamespace", through the accessors.
  static void RegisterValueProperties(RTTI::TMetaClass *metaClass);

private:
  T DefaultValue{};
  bool HasDefault = false;
  TValueModuleParameter Parameter;
};

template <class T> class TValueModuleWorldControllerDescriptor : public TWorldControllerDescriptor {
public:
  // A value controller with an empty array, bound to this descriptor.
  TWorldController *CreateController(void *creationArgument) const override;
  // Value controllers also join their world's list of value controllers.
  bool JoinsWorldSublist() const override { return true; }

  std::int32_t GetParameterIdentifier() const { return Parameter.Identifier; }
  void SetParameterIdentifier(std::int32_t identifier) { Parameter.Identifier = identifier; }
  std::int32_t GetParameterNamespace() const { return Parameter.Namespace; }
  void SetParameterNamespace(std::int32_t scope) { Parameter.Namespace = scope; }
  const TValueModuleParameter &GetParameter() const { return Parameter; }

  // "DefaultValue" (the field), "ParameterIdentifier", "ParameterNamespace" (accessors).
  static void RegisterValueProperties(RTTI::TMetaClass *metaClass);

  T DefaultValue{};

private:
  TValueModuleParameter Parameter;
};

template <class T> class TValueModuleWorldController : public TWorldController {
public:
  // Fills the unit's entry (growing the array to its slot with the same initial value).
  void OnModuleAdded(TModularUnitId unit, TModuleInstance *instance,
                     const TModuleDescriptor *moduleDescriptor, std::int32_t value,
                     TUnitCreationParameters &params) override;
  // The controller's default back in the unit's entry; a slot never added is left alone.
  void OnModuleRemoved(TModularUnitId unit, TModuleInstance *instance,
                       std::int32_t value) override;

  // The values by unit slot.
  const evector<T> &GetValues() const { return Values; }
  // The unit's value; the controller's default for a slot past the array.
  T GetValue(TModularUnitId unit) const;

private:
  const TValueModuleWorldControllerDescriptor<T> &GetValueDescriptor() const {
    return static_cast<const TValueModuleWorldControllerDescriptor<T> &>(*GetDescriptor());
  }

  evector<T> Values;
};

// The registered classes, one per value type.
#define QEL_VALUE_MODULE_CLASSES(Suffix, Type)                                                     \
  class TModuleDescriptor##Suffix : public TValueModuleDescriptor<Type> {                          \
    QEL_DECLARE_CLASS(TModuleDescriptor##Suffix, TModuleDescriptor)                                \
    static void RegisterProperties(RTTI::TMetaClass *metaClass);                                   \
  };                                                                                               \
  class TWorldControllerDescriptor##Suffix : public TValueModuleWorldControllerDescriptor<Type> {  \
    QEL_DECLARE_CLASS(TWorldControllerDescriptor##Suffix, TWorldControllerDescriptor)              \
    static void RegisterProperties(RTTI::TMetaClass *metaClass);                                   \
  };

QEL_VALUE_MODULE_CLASSES(Int, std::int32_t)
QEL_VALUE_MODULE_CLASSES(Float, float)
QEL_VALUE_MODULE_CLASSES(Float2, Vector2)
QEL_VALUE_MODULE_CLASSES(Float3, Vector3)

#undef QEL_VALUE_MODULE_CLASSES

} // namespace Qelvane::IA
