// Read options for the tests: a Snowflake epoch as --snowflake takes it.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "reading/families.hpp"

// The options with `epoch` given, or none when it is empty.
inline ReadOptions with_snowflake(std::string_view epoch) {
    ReadOptions options;
    if (!epoch.empty()) {
        EXPECT_TRUE(parse_snowflake_layout(epoch, options.snowflake)) << epoch;
    }
    return options;
}
