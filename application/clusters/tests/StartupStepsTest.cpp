#include "application/clusters/ClusterChooseSubClusterLoop.h"
#include "application/clusters/ClusterConfigForm.h"
#include "application/clusters/ClusterInitDatabase.h"
#include "application/clusters/FindOption.h"
#include "application/clusters/tests/ClusterTestClasses.h"
#include "application/clusters/tests/StartupTestSupport.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "reflection/rtti/QelBValues.h"

#include <gtest/gtest.h>

namespace Qelvane {

using ClusterTest::Journal;
using ClusterTest::TLoggingCluster;

namespace {

class StartupLoopFixture : public ::testing::Test {
protected:
  void SetUp() override { Journal().clear(); }
  refptr<TLoggingCluster> Named(const char *name) {
    refptr<TLoggingCluster> cluster(new TLoggingCluster());
    cluster->Name = name;
    return cluster;
  }
  StartupTest::FakeFormApplication Form;
  TestSupport::MessageBoxCapture Boxes;
};

} // namespace

TEST_F(StartupLoopFixture, AQuitRequestRaisedBeforehandRunsNothing) {
  refptr<TClusterChooseSubClusterLoop> loop(new TClusterChooseSubClusterLoop());
  loop->SubClusters.push_back(refptr<TClusterInitialisation>(Named("front")));
  Form.RequestQuit();
  loop->Run();
  EXPECT_EQ(Journal(), "");
  EXPECT_EQ(TClusterChooseSubClusterLoop::GetCurrent(), loop.Get());
  loop->CleanUp();
  EXPECT_EQ(TClusterChooseSubClusterLoop::GetCurrent(), nullptr);
  EXPECT_EQ(loop->GetTypeName(), TQelString<char>("TClusterChooseSubClusterLoop"));
}

TEST_F(StartupLoopFixture, LeavingTheBattleRunsTheFrontEndNext) {
  refptr<TClusterChooseSubClusterLoop> loop(new TClusterChooseSubClusterLoop());
  refptr<TLoggingCluster> front = Named("front");
  refptr<TLoggingCluster> battle = Named("battle");
  front->RunFailure = [this] { Form.RequestQuit(); };
  battle->RunFailure = [this] {
    SetCurrentSubClusterIndex(0);
    Form.RequestRestart();
  };
  loop->SubClusters.push_back(refptr<TClusterInitialisation>(front));
  loop->SubClusters.push_back(refptr<TClusterInitialisation>(battle));
  loop->SubClusterIndex = 1;
  loop->Run();
  EXPECT_EQ(Journal(), "battle+battle-front+front-");
  EXPECT_EQ(loop->SubClusterIndex, 0u);
  // Each turn takes the restart request.
  EXPECT_FALSE(Form.IsRestartRequested());
  EXPECT_EQ(Boxes.Count(), 0u);
}

TEST_F(StartupLoopFixture, AnIndexPastTheListOrAnEmptyEntryIsReportedAndEndsTheLoop) {
  for (const bool emptyEntry : {false, true}) {
    Journal().clear();
    TestSupport::MessageBoxCapture boxes;
    refptr<TClusterChooseSubClusterLoop> loop(new TClusterChooseSubClusterLoop());
    loop->SubClusters.push_back(refptr<TClusterInitialisation>(Named("front")));
    loop->SubClusters.push_back(emptyEntry ? refptr<TClusterInitialisation>()
                                           : refptr<TClusterInitialisation>(Named("battle")));
    loop->SubClusterIndex = emptyEntry ? 1 : 5;
    loop->Run();
    EXPECT_EQ(Journal(), "");
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Requests()[0].caption.find(u"Quit game ?") != std::u16string::npos, true);
  }
}

TEST_F(StartupLoopFixture, AConfigurationFormCleansUpOnlyASubClusterItRan) {
  refptr<TClusterConfigForm> form(new TClusterConfigForm());
  form->SubCluster = Named("config");
  form->CleanUp();
  EXPECT_EQ(Journal(), "");
  form->Run();
  form->CleanUp();
  EXPECT_EQ(Journal(), "config+config-");
}

TEST_F(StartupLoopFixture, TheDatabaseExistsFromTheStepsRunToItsCleanUp) {
  refptr<TClusterInitDatabase> step(new TClusterInitDatabase());
  ASSERT_EQ(TNdfDatabase::GetInstance(), nullptr);
  step->Run();
  EXPECT_NE(TNdfDatabase::GetInstance(), nullptr);
  step->CleanUp();
  EXPECT_EQ(TNdfDatabase::GetInstance(), nullptr);
}

namespace {

class StartupLookUpFixture : public ::testing::Test {
protected:
  StartupLookUpFixture() {
    Volume = refptr<TQelBInteger>(new TQelBInteger(7));
    Gamma = refptr<TQelBFloat>(new TQelBFloat(2.2f));
    TNdfDatabase::GetInstance()->Add(TNdfName("$/Options/Volume"), Volume.Get());
    TNdfDatabase::GetInstance()->Add(TNdfName("$/Options/Gamma"), Gamma.Get());
  }
  StartupTest::DatabaseScope Database;
  refptr<TQelBInteger> Volume;
  refptr<TQelBFloat> Gamma;
  TestSupport::MessageBoxCapture Boxes;
};

} // namespace

TEST_F(StartupLookUpFixture, GetObjectAsAnswersByWhatThePathDesignates) {
  refptr<TQelBFloat> untouched(new TQelBFloat(1.0f));
  refptr<TQelBFloat> out = untouched;
  EXPECT_FALSE(TNdfDatabase::GetObjectAs(TNdfName("$/Options/Missing"), out));
  EXPECT_EQ(out, untouched);

  EXPECT_TRUE(TNdfDatabase::GetObjectAs(TNdfName("$/Options/Volume"), out));
  EXPECT_EQ(out, nullptr) << "an object of another class";

  EXPECT_TRUE(TNdfDatabase::GetObjectAs(TNdfName("$/Options/Gamma"), out));
  EXPECT_EQ(out, Gamma);

  // A value property is never the object asked for.
  out = untouched;
  EXPECT_TRUE(TNdfDatabase::GetObjectAs(TNdfName("$/Options/Volume.Value"), out));
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(Boxes.Count(), 0u);
}

TEST_F(StartupLookUpFixture, AMissingOrMistypedOptionIsReportedOncePerLookUp) {
  EXPECT_EQ(FindOption<TQelBFloat>("$/Options/Gamma"), Gamma);
  EXPECT_EQ(Boxes.Count(), 0u);
  for (const char *path : {"$/Options/Missing", "$/Options/Volume", "$/Options/Volume.Value"}) {
    const std::size_t before = Boxes.Count();
    EXPECT_EQ(FindOption<TQelBFloat>(path), nullptr) << path;
    ASSERT_EQ(Boxes.Count(), before + 1) << path;
    const Platform::MessageBoxRequest box = Boxes.Requests().back();
    std::u16string expected = u"Unable to find option ";
    for (const char *c = path; *c != '\0'; ++c) {
      expected.push_back(static_cast<char16_t>(*c));
    }
    EXPECT_EQ(box.text, expected);
    EXPECT_NE(box.caption.find(u"Quit game ?"), std::u16string::npos);
    EXPECT_EQ(box.icon, static_cast<std::uint32_t>(MBI_Error));
  }
}

} // namespace Qelvane
