#include "application/clusters/tests/ClusterTestClasses.h"

#include "application/clusters/ClusterInitialisationWithOptionalCluster.h"
#include "core/runtime/Exception.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "reflection/rtti/MetaClass.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace Qelvane {

using ClusterTest::Journal;
using ClusterTest::TLoggingCluster;
using ClusterTest::TLoggingOneTimeCluster;
using ClusterTest::TLoggingParentCluster;

namespace {

class ClusterFixture : public ::testing::Test {
protected:
  void SetUp() override { Journal().clear(); }
  template <class T> refptr<T> Make(const char *name = "?") {
    refptr<T> cluster(new T());
    if constexpr (std::is_same_v<T, TLoggingCluster>) {
      cluster->Name = name;
    }
    return cluster;
  }
  TestSupport::MessageBoxCapture Boxes;
};

std::u16string ClusterTestAsciiToWide(const std::string &text) {
  std::u16string wide;
  for (char c : text) {
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  }
  return wide;
}

} // namespace

TEST_F(ClusterFixture, CleanUpOnlyUndoesASuccessfulRun) {
  refptr<TLoggingCluster> cluster = Make<TLoggingCluster>("a");
  cluster->CleanUp();
  EXPECT_EQ(Journal(), "");
  cluster->Run();
  EXPECT_TRUE(cluster->IsRunDone());
  EXPECT_FALSE(cluster->IsCleanedUp());
  cluster->CleanUp();
  cluster->CleanUp();
  EXPECT_EQ(Journal(), "a+a-");
  EXPECT_TRUE(cluster->IsCleanedUp());
  // A cleaned cluster runs again; with LaunchCleanUpAfterRun it is cleaned within Run.
  cluster->LaunchCleanUpAfterRun = true;
  cluster->Run();
  EXPECT_EQ(Journal(), "a+a-a+a-");
  EXPECT_FALSE(cluster->IsRunDone());
  EXPECT_EQ(Boxes.Count(), 0u);
}

TEST_F(ClusterFixture, JustOneTimeRunsForTheFirstUserAndCleansWithTheLast) {
  refptr<TLoggingOneTimeCluster> cluster = Make<TLoggingOneTimeCluster>();
  for (int i = 0; i < 3; ++i) {
    cluster->Run();
  }
  EXPECT_EQ(Journal(), "o+");
  cluster->CleanUp();
  cluster->CleanUp();
  EXPECT_EQ(Journal(), "o+");
  cluster->CleanUp();
  EXPECT_EQ(Journal(), "o+o-");
  cluster->CleanUp();
  EXPECT_EQ(cluster->GetRunCount(), 0);

  refptr<TLoggingOneTimeCluster> failing = Make<TLoggingOneTimeCluster>();
  failing->RunFailure = [] { throw EException("no"); };
  EXPECT_THROW(failing->Run(), EException);
  EXPECT_EQ(failing->GetRunCount(), 0);
}

TEST_F(ClusterFixture, SubClustersRunInOrderAndCleanUpInReverse) {
  refptr<TLoggingParentCluster> parent = Make<TLoggingParentCluster>();
  parent->AddSubCluster(Make<TLoggingCluster>("a").Get());
  parent->SubClusterList.push_back(refptr<TClusterInitialisation>());
  parent->AddSubCluster(Make<TLoggingCluster>("b").Get());
  parent->Run();
  EXPECT_EQ(Journal(), "<a+b+>P+");
  parent->CleanUp();
  EXPECT_EQ(Journal(), "<a+b+>P+P-[b-a-]");

  Journal().clear();
  parent->DisableSubCluster = true;
  parent->Run();
  parent->CleanUp();
  EXPECT_EQ(Journal(), "<>P+P-[]");
  EXPECT_EQ(Boxes.Count(), 0u);
}

TEST_F(ClusterFixture, ClusterListedTwiceRunsOnceAndIsReported) {
  refptr<TLoggingParentCluster> parent = Make<TLoggingParentCluster>();
  refptr<TLoggingCluster> twice = Make<TLoggingCluster>("t");
  parent->AddSubCluster(twice.Get());
  parent->AddSubCluster(Make<TLoggingCluster>("u").Get());
  parent->AddSubCluster(twice.Get());
  parent->Run();
  EXPECT_EQ(Journal(), "<t+u+>P+");
  ASSERT_EQ(Boxes.Count(), 1u);
  const auto box = Boxes.Requests()[0];
  EXPECT_EQ(box.caption, u"Quit game ?");
  EXPECT_EQ(box.text, u"Le 3 ème sous-cluster dans le cluster \"" +
                          ClusterTestAsciiToWide(std::string(parent->GetDebugName().c_str())) +
                          u"\" est déjà en RunDone!");
}

TEST_F(ClusterFixture, RunFailuresAreShownAndPassedOn) {
  refptr<TLoggingCluster> cluster = Make<TLoggingCluster>("f");
  cluster->RunFailure = [] { throw EException("le disque est plein"); };
  EXPECT_THROW(cluster->Run(), EException);
  EXPECT_TRUE(cluster->IsRunning());
  EXPECT_FALSE(cluster->IsRunDone());
  ASSERT_EQ(Boxes.Count(), 1u);
  const std::u16string text = Boxes.Requests()[0].text;
  EXPECT_EQ(text.rfind(u"Une exception Qelvane::EException@", 0), 0u);
  const std::u16string middle =
      u" non catchée a été lancée dans le Run du cluster Qelvane::ClusterTest::TLoggingCluster@";
  EXPECT_NE(text.find(middle), std::u16string::npos);
  EXPECT_EQ(text.substr(text.size() - 21), u"!\nle disque est plein");
  EXPECT_EQ(Boxes.Requests()[0].caption, u"Quit game ?");

  refptr<TLoggingCluster> hungry = Make<TLoggingCluster>("m");
  hungry->RunFailure = [] { throw std::bad_alloc(); };
  EXPECT_THROW(hungry->Run(), std::bad_alloc);
  ASSERT_EQ(Boxes.Count(), 2u);
  EXPECT_EQ(Boxes.Requests()[1].text,
            u"OUT OF MEMORY!\nIl n'y a pas grand chose à faire, mais vous pouvez tenter de "
            u"relancer le jeu en désactivant des fonctionnalités.\n");

  // A failing sub-cluster stops its parent's run.
  Journal().clear();
  refptr<TLoggingParentCluster> parent = Make<TLoggingParentCluster>();
  refptr<TLoggingCluster> failing = Make<TLoggingCluster>("x");
  failing->RunFailure = [] { throw std::runtime_error("boom"); };
  parent->AddSubCluster(failing.Get());
  parent->AddSubCluster(Make<TLoggingCluster>("y").Get());
  EXPECT_THROW(parent->Run(), std::runtime_error);
  EXPECT_EQ(Journal(), "<");
  EXPECT_FALSE(parent->IsRunDone());
}

TEST_F(ClusterFixture, CleanUpFailuresAreShownAndPassedOn) {
  refptr<TLoggingCluster> cluster = Make<TLoggingCluster>("c");
  cluster->CleanUpFailure = [] { throw std::logic_error("x"); };
  cluster->Run();
  const std::string expected = "Une std::logic_error non catchée a été lancée dans le CleanUp du "
                               "cluster Qelvane::ClusterTest::TLoggingCluster!";
  try {
    cluster->CleanUp();
    FAIL() << "no exception";
  } catch (const std::exception &failure) {
    EXPECT_EQ(std::string(failure.what()), expected);
  }
  ASSERT_EQ(Boxes.Count(), 1u);
  EXPECT_EQ(Boxes.Requests()[0].text,
            u"Une std::logic_error non catchée a été lancée dans le CleanUp du cluster "
            u"Qelvane::ClusterTest::TLoggingCluster!");
  EXPECT_FALSE(cluster->IsCleanedUp());

  refptr<TLoggingCluster> second = Make<TLoggingCluster>("d");
  second->CleanUpFailure = [] { throw EException("y"); };
  second->Run();
  EXPECT_THROW(second->CleanUp(), EException);
  ASSERT_EQ(Boxes.Count(), 2u);
  EXPECT_EQ(Boxes.Requests()[1].text.rfind(u"Une exception de type Qelvane::EException non catchée "
                                           u"a été lancée dans le CleanUp du cluster ",
                                           0),
            0u);
}

TEST_F(ClusterFixture, OptionalClusterKeepsItsRunDecisionForCleanUp) {
  refptr<TClusterInitialisationWithOptionalCluster> optional(
      new TClusterInitialisationWithOptionalCluster());
  refptr<TQelBMutableBoolean> disable(new TQelBMutableBoolean());
  disable->SetValue(false);
  optional->DynamicDisableCluster = disable;
  optional->SubCluster = Make<TLoggingCluster>("s");
  optional->Run();
  disable->SetValue(true);
  optional->CleanUp();
  EXPECT_EQ(Journal(), "s+s-");

  Journal().clear();
  optional->Run();
  disable->SetValue(false);
  optional->CleanUp();
  EXPECT_EQ(Journal(), "");
  EXPECT_EQ(Boxes.Count(), 0u);

  // A sub-cluster already run elsewhere is reported and not run again.
  disable->SetValue(false);
  optional->SubCluster->Run();
  Journal().clear();
  optional->Run();
  EXPECT_EQ(Journal(), "");
  ASSERT_EQ(Boxes.Count(), 1u);
  EXPECT_EQ(Boxes.Requests()[0].text,
            u"Le sous-cluster dans le cluster \"" +
                ClusterTestAsciiToWide(std::string(optional->GetDebugName().c_str())) +
                u"\" est déjà en RunDone!");
}

TEST_F(ClusterFixture, ReflectedPropertiesReachTheFields) {
  RTTI::TMetaClass *metaClass = TClusterInitialisationWithSubClusters::StaticMetaClass();
  EXPECT_EQ(TClusterInitialisationJustOneTime::StaticMetaClass()->GetParent(),
            TClusterInitialisation::StaticMetaClass());
  EXPECT_EQ(metaClass->GetParent(), TClusterInitialisation::StaticMetaClass());
  for (const char *name : {"BreakOnEvent", "LaunchCleanUpAfterRun", "_ShortDatabaseName",
                           "_Filename", "_Line", "_Column", "SubClusterList",
                           "DisableSubCluster"}) {
    EXPECT_NE(metaClass->FindProperty(name), nullptr) << name;
  }
}

} // namespace Qelvane
