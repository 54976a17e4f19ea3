#include "application/bootstrap/ClusterBootstrap.h"

#include "application/bootstrap/ModuleHooks.h"
#include "application/clusters/ClusterClassRegistration.h"
#include "application/clusters/ClusterInitDatabase.h"
#include "application/clusters/ClusterInitialisationDirectoryManager.h"
#include "application/clusters/ClusterNdfTransaction.h"
#include "application/clusters/DataOnlyClusters.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/NamedCallBackManager.h"
#include "core/runtime/ValueBlockFastTokenHelper.h"
#include "core/runtime/VirtualNamedCallbackWithParameter.h"
#include "reflection/ndf/NdfDefines.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/QelBBase.h"

namespace Qelvane {

namespace {

using TBootstrapValueMap = TFastHashMap<TQelString<char>, refptr<TQelBBase>>;

// What the constructor made, so that the destructor deletes only that: a registry that already
// existed belongs to whoever made it.
struct TBootstrapRegistries {
  bool Floats = false;
  bool Ints = false;
  bool ValueMaps = false;
  bool FileNames = false;
  bool TokenHelper = false;
  bool Callbacks = false;
};

TBootstrapRegistries BootstrapMade;

template <class T> bool BootstrapMakeIfAbsent() {
  if (T::GetInstance() != nullptr) {
    return false;
  }
  new T();
  return true;
}

template <class T> void BootstrapDeleteIfMade(bool &made) {
  if (made) {
    delete T::GetInstance();
    made = false;
  }
}

} // namespace

QEL_IMPLEMENT_CLASS(TClusterBootstrap, 0, nullptr)

TClusterBootstrap::TClusterBootstrap(const evector<TFileName> &bootstrapFiles,
                                     bool filesFromCommandLine, std::int32_t directoryManagerMode,
                                     const TQelString<char> &programDirectory)
    : BootstrapFiles(bootstrapFiles), FilesFromCommandLine(filesFromCommandLine),
      DirectoryManagerMode(directoryManagerMode), ProgramDirectory(programDirectory) {
  StartEngineModules();
  BootstrapMade.Floats = BootstrapMakeIfAbsent<TNamedCallBackWithParameterManager<float>>();
  BootstrapMade.Ints = BootstrapMakeIfAbsent<TNamedCallBackWithParameterManager<int>>();
  BootstrapMade.ValueMaps =
      BootstrapMakeIfAbsent<TNamedCallBackWithParameterManager<TBootstrapValueMap>>();
  BootstrapMade.FileNames =
      BootstrapMakeIfAbsent<TNamedCallBackWithParameterManager<const TFileName &>>();
  BootstrapMade.TokenHelper = BootstrapMakeIfAbsent<TValueBlockFastTokenHelper>();
  BootstrapMade.Callbacks = BootstrapMakeIfAbsent<TNamedCallBackManager>();
}

TClusterBootstrap::~TClusterBootstrap() {
  BootstrapDeleteIfMade<TNamedCallBackManager>(BootstrapMade.Callbacks);
  BootstrapDeleteIfMade<TValueBlockFastTokenHelper>(BootstrapMade.TokenHelper);
  BootstrapDeleteIfMade<TNamedCallBackWithParameterManager<const TFileName &>>(
      BootstrapMade.FileNames);
  BootstrapDeleteIfMade<TNamedCallBackWithParameterManager<TBootstrapValueMap>>(
      BootstrapMade.ValueMaps);
  BootstrapDeleteIfMade<TNamedCallBackWithParameterManager<int>>(BootstrapMade.Ints);
  BootstrapDeleteIfMade<TNamedCallBackWithParameterManager<float>>(BootstrapMade.Floats);
  // The steps go before the modules that their classes belong to.
  ClearSubClusters();
  ShutdownEngineModules();
}

TFileName TClusterBootstrap::GetTransactionName() const {
  TQelString<char> name(TransactionFolder);
  if (!BootstrapFiles.empty()) {
    name += BootstrapFiles[0].GetNameWithoutExtension();
  }
  return TFileName::FromPath(name);
}

void TClusterBootstrap::BuildSubClusters() {
  TClusterInitialisationDirectoryManager::EnsureMetaClassRegistered(0, nullptr);
  TClusterNdfTransaction::EnsureMetaClassRegistered(0, nullptr);
  TClusterWithNDFLoadedSubCluster::EnsureMetaClassRegistered(0, nullptr);

  evector<TQelString<char>> defines;
  defines.push_back(TQelString<char>(GameDefine));
  SetNdfDefines(defines);

  AddSubCluster(new TClusterInitialisationProfile());
  AddSubCluster(new TClusterInitialisationDirectoryManager(DirectoryManagerMode, ProgramDirectory));
  AddSubCluster(new TClusterInitDatabase());
  AddSubCluster(new TClusterClassRegistration());
  AddSubCluster(new TClusterWithNDFLoadedSubCluster(
      BootstrapFiles, GetTransactionName(), TNdfName(BootstrapNamespace),
      TNdfName(BootstrapObjectName), FilesFromCommandLine, false, false));
}

void TClusterBootstrap::AfterSubClustersCleanUp() {
  SetNdfDefines({});
  TClusterInitialisationWithSubClusters::AfterSubClustersCleanUp();
  ClearSubClusters();
}

} // namespace Qelvane
