// Each test is a run of its own for the directory listings a run keeps: a directory of an
// earlier test, removed, may leave its number to one of this test.

#include <gtest/gtest.h>

#include "dos/host_directory.h"

namespace natalgen::testing {
namespace {

class FreshListings : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { dos::ForgetHostListings(); }
};

[[maybe_unused]] const bool kFreshListings = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshListings);
  return true;
}();

}  // namespace
}  // namespace natalgen::testing
