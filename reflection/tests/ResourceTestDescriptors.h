// Concrete resource descriptors for the resource tests: a texture (one file, kind 1), an
// animated texture (file list, kind 1) and a file map, each recording its fills and unfills.
// Registered by the test environment (default list).
#pragma once

#include "reflection/resources/ResourceDescriptorFileList.h"
#include "reflection/resources/ResourceDescriptorFileMap.h"
#include "reflection/resources/ResourceDescriptorOneFile.h"

#include <cstdint>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {

// The kind the engine gives textures.
inline constexpr std::int32_t TestTextureKind = 1;

// What a test descriptor was asked to do, in order: +parameter for Fill, -1000 - parameter for
// Unfill.
struct TResourceCallLog {
  std::vector<std::int32_t> Calls;
  void Fill(std::int32_t parameter) { Calls.push_back(parameter); }
  void Unfill(std::int32_t parameter) { Calls.push_back(-1000 - parameter); }
};

class TTestTextureDescriptor : public TResourceDescriptorOneFile {
  QEL_DECLARE_CLASS(TTestTextureDescriptor, TResourceDescriptorOneFile)
  TTestTextureDescriptor() : TResourceDescriptorOneFile(TestTextureKind) {}
  void Fill(std::int32_t parameter) override { Log.Fill(parameter); }
  void Unfill(std::int32_t parameter) override { Log.Unfill(parameter); }
  TResourceCallLog Log;
};

class TTestAnimatedTextureDescriptor : public TResourceDescriptorFileList {
  QEL_DECLARE_CLASS(TTestAnimatedTextureDescriptor, TResourceDescriptorFileList)
  TTestAnimatedTextureDescriptor() : TResourceDescriptorFileList(TestTextureKind) {}
  void Fill(std::int32_t parameter) override { Log.Fill(parameter); }
  void Unfill(std::int32_t parameter) override { Log.Unfill(parameter); }
  TResourceCallLog Log;
};

class TTestSoundBankDescriptor : public TResourceDescriptorFileMap {
  QEL_DECLARE_CLASS(TTestSoundBankDescriptor, TResourceDescriptorFileMap)
  void Fill(std::int32_t parameter) override { Log.Fill(parameter); }
  void Unfill(std::int32_t parameter) override { Log.Unfill(parameter); }
  TResourceCallLog Log;
};

} // namespace Qelvane::RTTI::ReflectionTest
