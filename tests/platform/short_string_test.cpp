/*
 * Fills a ShortString past its 255-character limit, then checks reading beyond the end and cutting
 * it short.
 */
#include "platform/short_string.h"

#include <gtest/gtest.h>

TEST(ShortString, AppendStopsAt255) {
    ShortString s(std::string(300, 'x'));
    EXPECT_EQ(s.length(), 255);
    s.append('y');
    EXPECT_EQ(s.length(), 255);
    EXPECT_EQ(s.at(254), 'x');
    EXPECT_EQ(s.at(255), 0);
    s.cutTo(3);
    EXPECT_EQ(s, "xxx");
}
