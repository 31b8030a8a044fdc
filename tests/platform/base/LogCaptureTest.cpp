/*
 * Checks that log captures nest: the inner one takes lines while it lives, and its end hands
 * logging back to the outer one.
 */
#include "platform/base/LogCapture.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(LogCaptureTest, CapturesLinesAndRestoresThePreviousSink)
{
    LogCapture outer;
    {
        LogCapture inner;
        Log::Debug("Contentdir : /data/content");
        EXPECT_TRUE(inner.Contains("Contentdir : /data/content"));
    }
    Log::Debug("scratch card loaded!!!");
    EXPECT_EQ(outer.Lines(), std::vector<std::string>{"scratch card loaded!!!"});
}
