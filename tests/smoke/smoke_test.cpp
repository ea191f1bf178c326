#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
TEST(Smoke, RunsOnWindows) { EXPECT_NE(GetCurrentProcessId(), 0u); }
#else
TEST(Smoke, RunsNatively) { SUCCEED(); }
#endif
