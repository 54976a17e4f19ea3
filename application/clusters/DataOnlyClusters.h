#pragma once
// Steps and holders that the start-up data names for what they carry: their Run and CleanUp are
// the base's (the break-on-event test only), and the parts of the program that hold a reference
// to them read their properties. They must load from data with every property they publish.
#include "application/clusters/ClusterInitialisation.h"
#include "application/clusters/ClusterInitialisationJustOneTime.h"
#include "core/runtime/FileName.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/QelBValues.h"

namespace Qelvane {

// The first step the bootstrap queues: a named place for profiling the start-up, with no
// meta-class of its own (it reports as its base).
class TClusterInitialisationProfile : public TClusterInitialisationJustOneTime {};

// The configuration files and option set of the configuration form.
class TClusterConfig : public TClusterInitialisationJustOneTime {
  QEL_DECLARE_CLASS(TClusterConfig, TClusterInitialisationJustOneTime)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TFileName DefaultConfigFileName;
  TFileName CurrentConfigFileName;
  TNdfName LoadOptionNDFName;
  evector<TQelString<char>> SaveOtherOptionCommandName;
};

// The free-space check of the installation, carried with the command run after it.
class TClusterCheckHDDFreeSpace : public TClusterInitialisationJustOneTime {
  QEL_DECLARE_CLASS(TClusterCheckHDDFreeSpace, TClusterInitialisationJustOneTime)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TQelString<char> CommandExecuteWhenFinished;
};

// The editor's place in the tree; the game has no editor.
class TClusterLaunchEditor : public TClusterInitialisationJustOneTime {
  QEL_DECLARE_CLASS(TClusterLaunchEditor, TClusterInitialisationJustOneTime)
};

// The unit-test place in the tree.
class TClusterUnitTest : public TClusterInitialisationJustOneTime {
  QEL_DECLARE_CLASS(TClusterUnitTest, TClusterInitialisationJustOneTime)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  bool DoNotCheck = false;
};

// The resource check's place in the tree with its report settings.
class TClusterResourceCheck : public TClusterInitialisationJustOneTime {
  QEL_DECLARE_CLASS(TClusterResourceCheck, TClusterInitialisationJustOneTime)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TFileName OutputReportFileName;
  bool AutoOpenReportAtEnd = false;
  bool ShowWindowOnError = false;

private:
  evector<TQelString<char>> ReportLines;
};

// The simulation constants' place in the tree.
class TClusterInitialisationIAConstantes : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TClusterInitialisationIAConstantes, TClusterInitialisation)
};

// The end of the game-specific simulation set-up.
class TClusterFinalizeInitialisationIAKordane : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TClusterFinalizeInitialisationIAKordane, TClusterInitialisation)
};

// The default graphics option cells, for the options system.
class TDefaultOptionGraphicSetter : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TDefaultOptionGraphicSetter, RTTI::TBaseClass)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  refptr<TQelBMutableInt2> Resolution;
  refptr<TQelBMutableBoolean> TrapMouse;
  refptr<TQelBMutableInteger> DesktopWidth;
  refptr<TQelBMutableInteger> DesktopHeight;
  refptr<TQelBMutableInteger> GAdapterVendorID;
  refptr<TQelBMutableString> GAdapterDesc;
  refptr<TQelBMutableInteger> WindowFormStyle;
  refptr<TQelBMutableInteger> DefaultMonitor;
  refptr<TQelBMutableInteger> GraphicAPI;
  bool LaunchAutoSettings = false;
  TQelString<char> UpdateMouseTrapCommandName;
};

} // namespace Qelvane
