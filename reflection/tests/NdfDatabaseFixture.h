// A fresh NDF object database for each test, and the objects the database tests export.
#pragma once

#include "reflection/ndf/NdfDatabase.h"
#include "reflection/tests/NdfTestClasses.h"

#include <gtest/gtest.h>

namespace Qelvane::RTTI::ReflectionTest {

class NdfDatabaseFixture : public testing::Test {
public:
  // A new link object holding the value.
  static refptr<TNdfTestLink> NewLink(int value) {
    refptr<TNdfTestLink> link(static_cast<TNdfTestLink *>(TNdfTestLink::CreateInstanceOfClass()));
    link->Value = value;
    return link;
  }

protected:
  void SetUp() override {
    delete TNdfDatabase::GetInstance();
    Database = new TNdfDatabase();
  }
  void TearDown() override {
    delete Database;
    Database = nullptr;
  }

  TNdfDatabase *Database = nullptr;
};

} // namespace Qelvane::RTTI::ReflectionTest
