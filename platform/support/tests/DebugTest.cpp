// The checks of Debug.h in a build that turns them on.
#undef DEBUG
#define DEBUG 1
#include <Debug.h>

#include <gtest/gtest.h>


namespace {

TEST(DebugMacrosDeathTest, FailedAssertStopsWithTheExpression)
{
	int value = 1;
	ASSERT(value == 1);
	EXPECT_DEATH(ASSERT(value == 2), "Assertion failed at .*value == 2");
}


TEST(DebugMacros, PrintWritesToStandardError)
{
	testing::internal::CaptureStderr();
	PRINT(("%d items\n", 3));
	EXPECT_EQ("3 items\n", testing::internal::GetCapturedStderr());
}

}
