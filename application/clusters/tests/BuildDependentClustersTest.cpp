#include "application/clusters/BuildDependentClusters.h"

#include "application/clusters/ClusterInitialisationWithSubClustersForEditor.h"
#include "application/clusters/tests/ClusterTestClasses.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

namespace Qelvane {

using ClusterTest::Journal;
using ClusterTest::TLoggingCluster;

namespace {

refptr<TLoggingCluster> BuildDependentLogger(const char *name) {
  refptr<TLoggingCluster> cluster(new TLoggingCluster());
  cluster->Name = name;
  return cluster;
}

} // namespace

TEST(BuildDependentClusters, FinalListRunsAndNonFinalListIsDropped) {
  Journal().clear();
  TestSupport::MessageBoxCapture boxes;
  refptr<TClusterInitialisationWithSubClusters_FinalDependant> empty(
      new TClusterInitialisationWithSubClusters_FinalDependant());
  refptr<TLoggingCluster> nonFinal = BuildDependentLogger("n");
  empty->SubClusterListNoFinal.push_back(refptr<TClusterInitialisation>(nonFinal.Get()));
  empty->Run();
  EXPECT_EQ(Journal(), "");
  EXPECT_TRUE(empty->SubClusterListNoFinal.empty());
  EXPECT_FALSE(empty->IsRunDone());

  refptr<TClusterInitialisationWithSubClusters_FinalDependant> final(
      new TClusterInitialisationWithSubClusters_FinalDependant());
  refptr<TLoggingCluster> already = BuildDependentLogger("r");
  already->Run();
  final->SubClusterListFinal.push_back(refptr<TClusterInitialisation>(BuildDependentLogger("a").Get()));
  final->SubClusterListFinal.push_back(refptr<TClusterInitialisation>());
  final->SubClusterListFinal.push_back(refptr<TClusterInitialisation>(already.Get()));
  final->SubClusterListFinal.push_back(refptr<TClusterInitialisation>(BuildDependentLogger("b").Get()));
  final->Run();
  EXPECT_EQ(Journal(), "r+a+b+");
  final->CleanUp();
  EXPECT_EQ(Journal(), "r+a+b+b-r-a-");
  EXPECT_EQ(boxes.Count(), 0u);

  RTTI::TMetaClass *metaClass = TClusterInitialisationWithSubClusters_FinalDependant::StaticMetaClass();
  EXPECT_EQ(metaClass->GetParent(), TClusterInitialisation::StaticMetaClass());
  EXPECT_NE(metaClass->FindProperty("RunFinalSubClustersWhenGenerating"), nullptr);
  EXPECT_NE(metaClass->FindProperty("SubClusterListNoFinal"), nullptr);
}

TEST(BuildDependentClusters, NoEditorListRunsAndSharedClusterSurvives) {
  Journal().clear();
  refptr<TClusterInitialisationWithSubClusters_ModeEditorDependant> cluster(
      new TClusterInitialisationWithSubClusters_ModeEditorDependant());
  TLoggingCluster *shared = nullptr;
  {
    refptr<TLoggingCluster> both = BuildDependentLogger("s");
    shared = both.Get();
    cluster->SubClusterListModeEditor.push_back(refptr<TClusterInitialisation>(both.Get()));
    cluster->SubClusterListModeEditor.push_back(
        refptr<TClusterInitialisation>(BuildDependentLogger("e").Get()));
    cluster->SubClusterListModeNoEditor.push_back(refptr<TClusterInitialisation>(both.Get()));
  }
  cluster->Run();
  EXPECT_EQ(Journal(), "s+");
  EXPECT_TRUE(cluster->SubClusterListModeEditor.empty());
  ASSERT_EQ(cluster->SubClusterListModeNoEditor.size(), 1u);
  EXPECT_EQ(cluster->SubClusterListModeNoEditor[0].Get(), shared);
  EXPECT_TRUE(shared->IsRunDone());
  cluster->CleanUp();
  EXPECT_EQ(Journal(), "s+s-");
}

TEST(BuildDependentClusters, EditorOnlyListRunsNothing) {
  Journal().clear();
  refptr<TClusterInitialisationWithSubClustersForEditor> cluster(
      new TClusterInitialisationWithSubClustersForEditor());
  cluster->AddSubCluster(BuildDependentLogger("e").Get());
  cluster->Run();
  cluster->CleanUp();
  EXPECT_EQ(Journal(), "");
  EXPECT_EQ(TClusterInitialisationWithSubClustersForEditor::StaticMetaClass()->GetParent(),
            TClusterInitialisationWithSubClusters::StaticMetaClass());
}

} // namespace Qelvane
