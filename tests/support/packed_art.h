#pragma once
// The shipped art as the game packs it, loaded once for a suite of tests that
// check it against what the code addresses.

#include <gtest/gtest.h>

#include "assets/loader.h"
#include "core/runtime.h"

namespace fixture {

class PackedArtTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    runtime_ = new rt::Runtime();
    rt::loadAssets(runtime_->library(), ER_ASSET_DIR, 1);
  }
  static void TearDownTestSuite() {
    delete runtime_;
    runtime_ = nullptr;
  }
  static inline rt::Runtime* runtime_ = nullptr;
};

}  // namespace fixture
