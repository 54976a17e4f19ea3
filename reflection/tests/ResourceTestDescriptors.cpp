#include "reflection/tests/ResourceTestDescriptors.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::RTTI::ReflectionTest {

QEL_IMPLEMENT_CLASS(TTestTextureDescriptor, 0, nullptr)
QEL_IMPLEMENT_CLASS(TTestAnimatedTextureDescriptor, 0, nullptr)
QEL_IMPLEMENT_CLASS(TTestSoundBankDescriptor, 0, nullptr)

} // namespace Qelvane::RTTI::ReflectionTest
