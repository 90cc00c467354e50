// The unit tests fork children that take the program's ending signals, and a signal the
// test program inherited as ignored (nohup's SIGHUP) would stay ignored in them by the
// program's own rule. So the test program starts its tests as ctest starts it: every
// signal at its default. A test of an ignored signal ignores it itself.

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace natalgen::testing {
namespace {

class SignalsAtDefault : public ::testing::Environment {
 public:
  void SetUp() override { DefaultEverySignal(); }
};

[[maybe_unused]] ::testing::Environment* const kSignalsAtDefault =
    ::testing::AddGlobalTestEnvironment(new SignalsAtDefault);

}  // namespace
}  // namespace natalgen::testing
