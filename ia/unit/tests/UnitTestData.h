// Compiled transactions of the build's data, loaded for one test: a fresh NDF database, the
// generated files mounted as "Plovar", the transactions loaded, then unloaded at the end.
#pragma once

#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/TestProgramPaths.h"
#include "reflection/ndf/NDFTransaction.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/MetaClass.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace Qelvane::IA::UnitTest {

class UnitTestData {
public:
  explicit UnitTestData(const char *baseName) : UnitTestData({baseName}) {}
  // Several transactions in one database, loaded in order (none after one that fails).
  explicit UnitTestData(std::initializer_list<const char *> baseNames) {
    delete TNdfDatabase::GetInstance();
    Database = std::make_unique<TNdfDatabase>();
    Files.Mount(TMountAliasToken("Plovar"),
                new TFileSystemComponentRealDisk(
                    Qelvane::TestSupport::PathFromTestProgram(QEL_NDF_OUTPUT_DIR), false));
    Loaded = true;
    for (const char *baseName : baseNames) {
      refptr<TNDFTransaction> transaction(
          static_cast<TNDFTransaction *>(TNDFTransaction::StaticMetaClass()->CreateInstance()));
      transaction->BaseName = TFileName::FromPath(baseName);
      if (!transaction->Load()) {
        Loaded = false;
        break;
      }
      Transactions.push_back(transaction);
    }
  }
  ~UnitTestData() {
    for (auto transaction = Transactions.rbegin(); transaction != Transactions.rend();
         ++transaction) {
      (*transaction)->Unload();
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
  std::vector<refptr<TNDFTransaction>> Transactions;
  bool Loaded = false;
};

} // namespace Qelvane::IA::UnitTest
