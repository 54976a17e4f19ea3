// A compiled transaction of the build's data, loaded for one test: a fresh NDF database, the
// generated files mounted as "Plovar", the transaction loaded, then unloaded at the end.
#pragma once

#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "reflection/ndf/NDFTransaction.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/MetaClass.h"

#include <memory>

namespace Qelvane::IA::UnitTest {

class UnitTestData {
public:
  explicit UnitTestData(const char *baseName) {
    delete TNdfDatabase::GetInstance();
    Database = std::make_unique<TNdfDatabase>();
    Files.Mount(TMountAliasToken("Plovar"),
                new TFileSystemComponentRealDisk(QEL_NDF_OUTPUT_DIR, false));
    Transaction = refptr<TNDFTransaction>(
        static_cast<TNDFTransaction *>(TNDFTransaction::StaticMetaClass()->CreateInstance()));
    Transaction->BaseName = TFileName::FromPath(baseName);
    Loaded = Transaction->Load();
  }
  ~UnitTestData() {
    if (Loaded) {
      Transaction->Unload();
    }
  }
  UnitTestData(const UnitTestData &) = delete;
  UnitTestData &operator=(const UnitTestData &) = delete;

  bool IsLoaded() const { return Loaded; }
  // The object of the path when it is a T; null otherwise.
  template <class T> refptr<T> Named(const char *path) const {
    refptr<T> object;
    TNdfDatabase::GetObjectAs<T>(TNdfName(path), object);
    return object;
  }

private:
  std::unique_ptr<TNdfDatabase> Database;
  TVirtualFileSystem Files;
  refptr<TNDFTransaction> Transaction;
  bool Loaded = false;
};

} // namespace Qelvane::IA::UnitTest
