// gmock's matchers under the tests' own namespace, so a substring check reads
// EXPECT_THAT(out, testing::HasSubstr("...")) and a failure prints the text.
#pragma once

#include <gmock/gmock.h>

namespace mox::testing {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

}  // namespace mox::testing
