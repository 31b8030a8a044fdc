#include "app/PointerLog.h"

#include <gtest/gtest.h>

#include <string>

using namespace QEL;

// A recording on a full disk: the first lost event is said once, and remembered for the exit status.
TEST(PointerLogTest, ALostEventIsSaidOnceAndRemembered)
{
    PointerLog log;
    std::string error;
    ASSERT_TRUE(log.OpenForWriting("/dev/full", error)) << error;
    testing::internal::CaptureStderr();
    log.Write(1, Platform::Input::Kind::Press, {10, 20});
    log.WriteKey(2, Platform::Key::Tab);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.LostWrite(),
              "cannot write /dev/full: No space left on device; the recording is cut short here");
    EXPECT_EQ(said, "qel: " + log.LostWrite() + "\n");
}
