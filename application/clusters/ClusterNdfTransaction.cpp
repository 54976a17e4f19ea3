#include "application/clusters/ClusterNdfTransaction.h"

#include "core/runtime/NamedCallbackHandle.h"
#include "core/runtime/StringStreamable.h"
#include "reflection/ndf/NDFTransactionFileList.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfNameProperty.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

using ClusterDetail::RegisterField;

namespace {

// Position of the missing sub-cluster report in the ignore-always memory.
constexpr std::int32_t kNdfTransactionMissingSubClusterLine = 22;

void NdfTransactionReportMissing(const TNdfName &name) {
  const TQelString<char> wanted = name.ToText();
  const TStringStreamableImpl<TQelString<char>> p1(wanted);
  const TMessageBoxDescription box =
      ClusterDetail::ClusterErrorBox(kNdfTransactionMissingSubClusterLine);
  evector<TNdfName> near;
  const TNdfDatabase *database = TNdfDatabase::GetInstance();
  if (database != nullptr) {
    database->FindNamesIgnoringCase(near, name);
  }
  if (near.empty()) {
    const TStringStreamable *parameters[] = {&p1};
    box.Show("Sub cluster not found event with another case: %1.", parameters, 1);
    return;
  }
  TQelString<char> suggestion;
  database->SuggestNames(suggestion, name);
  const TStringStreamableImpl<TQelString<char>> p2(suggestion);
  const TStringStreamable *parameters[] = {&p1, &p2};
  box.Show("Sub cluster not found : %1. Could be : %2", parameters, 2);
}

} // namespace

QEL_IMPLEMENT_CLASS(TClusterNdfTransaction, 0, &TClusterNdfTransaction::RegisterProperties)

void TClusterNdfTransaction::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TClusterNdfTransaction;
  RegisterField(metaClass, "NdfTransaction", &Self::NdfTransaction);
  RegisterField(metaClass, "UnloadingCallbacks", &Self::UnloadingCallbacks);
  RegisterField(metaClass, "_AllowNoTransaction", &Self::_AllowNoTransaction);
}

TClusterNdfTransaction::TClusterNdfTransaction(const evector<TFileName> &files,
                                               const TFileName &transactionFileName,
                                               const TNdfName &nameSpace,
                                               bool filesFromCommandLine, bool secondFlag)
    : NdfTransaction(new TNDFTransaction()), FilesFromCommandLine(filesFromCommandLine),
      SecondFlag(secondFlag) {
  refptr<TNDFTransactionFileList> list(new TNDFTransactionFileList());
  list->Files = files;
  NdfTransaction->NdfTransactionFileListList.push_back(refptr<TNDFAbstractTransactionFileList>(list));
  NdfTransaction->BaseName = transactionFileName;
  NdfTransaction->NameSpace = nameSpace;
}

void TClusterNdfTransaction::DoRun() {
  TClusterInitialisationJustOneTime::DoRun();
  LoadedByMe = ShouldLoad();
  if (NdfTransaction && LoadedByMe && !NdfTransaction->IsLoaded()) {
    NdfTransaction->LoadIfNeeded();
  }
}

void TClusterNdfTransaction::DoCleanUp() {
  for (const TQelString<char> &name : UnloadingCallbacks) {
    TNamedCallbackHandle handle(name);
    handle.Invoke();
  }
  if (NdfTransaction && LoadedByMe) {
    NdfTransaction->Unload();
  }
  TClusterInitialisationJustOneTime::DoCleanUp();
}

QEL_IMPLEMENT_CLASS(TClusterNdfTransactionForEditor, 0,
                    &TClusterNdfTransactionForEditor::RegisterProperties)

void TClusterNdfTransactionForEditor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterField(metaClass, "LoadItIfInGenerateAll",
                &TClusterNdfTransactionForEditor::LoadItIfInGenerateAll);
}

QEL_IMPLEMENT_CLASS(TClusterNdfTransactionForIADebug, 0, nullptr)

QEL_IMPLEMENT_CLASS(TClusterNdfTransactionCompilationDependent, 0,
                    &TClusterNdfTransactionCompilationDependent::RegisterProperties)

void TClusterNdfTransactionCompilationDependent::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TClusterNdfTransactionCompilationDependent;
  RegisterField(metaClass, "Final", &Self::Final);
  RegisterField(metaClass, "NotFinal", &Self::NotFinal);
  RegisterField(metaClass, "WithEditor", &Self::WithEditor);
  RegisterField(metaClass, "NotWithEditor", &Self::NotWithEditor);
  RegisterField(metaClass, "QelWinControl", &Self::QelWinControl);
  RegisterField(metaClass, "NotQelWinControl", &Self::NotQelWinControl);
  RegisterField(metaClass, "WithOnlive", &Self::WithOnlive);
  RegisterField(metaClass, "NotWithOnlive", &Self::NotWithOnlive);
}

QEL_IMPLEMENT_CLASS(TClusterWithNDFLoadedSubCluster, 0,
                    &TClusterWithNDFLoadedSubCluster::RegisterProperties)

void TClusterWithNDFLoadedSubCluster::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TClusterWithNDFLoadedSubCluster;
  RegisterField(metaClass, "SubClusterName", &Self::SubClusterName);
  RegisterField(metaClass, "AllowNoSubCluster", &Self::AllowNoSubCluster);
}

TClusterWithNDFLoadedSubCluster::TClusterWithNDFLoadedSubCluster(
    const evector<TFileName> &files, const TFileName &transactionFileName,
    const TNdfName &nameSpace, const TNdfName &subClusterName, bool filesFromCommandLine,
    bool secondFlag, bool allowNoSubCluster)
    : TClusterNdfTransaction(files, transactionFileName, nameSpace, filesFromCommandLine,
                             secondFlag),
      SubClusterName(subClusterName), AllowNoSubCluster(allowNoSubCluster) {}

refptr<TClusterInitialisation> TClusterWithNDFLoadedSubCluster::FindSubCluster() const {
  refptr<TClusterInitialisation> cluster;
  TNdfDatabase::GetObjectAs(SubClusterName, cluster);
  return cluster;
}

void TClusterWithNDFLoadedSubCluster::DoRun() {
  TClusterNdfTransaction::DoRun();
  if (const refptr<TClusterInitialisation> cluster = FindSubCluster()) {
    cluster->Run();
    return;
  }
  if (!AllowNoSubCluster) {
    NdfTransactionReportMissing(SubClusterName);
  }
}

void TClusterWithNDFLoadedSubCluster::DoCleanUp() {
  if (const refptr<TClusterInitialisation> cluster = FindSubCluster()) {
    cluster->CleanUp();
  }
  TClusterNdfTransaction::DoCleanUp();
}

} // namespace Qelvane
