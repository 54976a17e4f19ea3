#pragma once
// Loading-time profiling of the start-up tree: a profiler step wraps a part of the tree, measures
// how long its sub-clusters take to run and adds the time to a named total of a container shared
// through the NDF database, so that every profiler naming the same container (and every run of the
// same one) accumulates into one table of seconds per "section/cluster".
#include "application/clusters/ClusterInitialisationWithSubClusters.h"

#include <cstdint>
#include <map>

namespace Qelvane {

class TLoadingTimePerClusterContainer : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TLoadingTimePerClusterContainer, RTTI::TBaseClass)

  // Adds the seconds to the key's total (a new key starts at 0).
  void AddTime(const TQelString<char16_t> &key, double seconds) { Times[key] += seconds; }
  // The accumulated seconds by key.
  const std::map<TQelString<char16_t>, double> &GetTimes() const { return Times; }

private:
  std::map<TQelString<char16_t>, double> Times;
};

class TClusterLoadingTimeProfiler : public TClusterInitialisationWithSubClusters {
  QEL_DECLARE_CLASS(TClusterLoadingTimeProfiler, TClusterInitialisationWithSubClusters)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Section filed when "ClusterSectionName" is empty.
  static constexpr const char16_t *DefaultSection = u"Misc";

  // Finds the container named "LoadingTimeContainerName" or makes and registers one; an empty
  // section becomes "Misc".
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // Stores the performance counter.
  void BeforeSubClustersRun() override;
  // Adds the elapsed seconds under "ClusterSectionName/ClusterName".
  void AfterSubClustersRun() override;

  TLoadingTimePerClusterContainer *GetContainer() const { return Container.Get(); }

  TQelString<char16_t> ClusterName;
  TQelString<char16_t> ClusterSectionName;
  TQelString<char> LoadingTimeContainerName;

private:
  std::uint64_t StartTime = 0;
  refptr<TLoadingTimePerClusterContainer> Container;
};

} // namespace Qelvane
