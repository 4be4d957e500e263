/*
 * Checks that a Result holds either a value or an error code with its message, and that Image
 * treats a negative size as empty.
 */
#include "core/Image.h"
#include "core/Result.h"

#include <gtest/gtest.h>

TEST(Result, carriesValueOrError) {
    fp::Result<int> good = 7;
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 7);

    fp::Result<int> bad = fp::makeError(fp::ErrorCode::CorruptData, "truncated");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().code, fp::ErrorCode::CorruptData);
    EXPECT_EQ(bad.error().message, "truncated");
}

TEST(Image, negativeSizeGivesEmptyImage) {
    fp::Image img(-3, 10);
    EXPECT_TRUE(img.empty());
    // A 4 by 2 image holds 8 pixels; the fill of 500 is expected to be read back as 255.
    fp::Image white(4, 2, 500);
    EXPECT_EQ(white.pixels.size(), 8U);
    EXPECT_EQ(white.at(3, 1), 255);
}
