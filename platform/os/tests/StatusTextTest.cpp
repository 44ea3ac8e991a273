// strerror() for status codes and for Linux errno values.
#include <SupportDefs.h>

#include <gtest/gtest.h>

#include <errno.h>
#include <string.h>

#include <string>

// Checks the text strerror() gives for negative platform codes and for positive errno values. A
// table pins the exact wording of common codes, a wider list only has to avoid the "Unknown"
// fallback, and the last test compares with strerrordesc_np(), which bypasses strerror(). The
// tests share no state and can run in any order.
TEST(StatusTextTest, PlatformCodesHaveThePlatformsTexts)
{
	struct {
		status_t code;
		const char* text;
	} const cases[] = {
		{ B_OK, "No error" },
		{ B_ERROR, "General system error" },
		{ B_NO_MEMORY, "Out of memory" },
		{ B_BAD_VALUE, "Invalid argument" },
		{ B_TIMED_OUT, "Operation timed out" },
		{ B_INTERRUPTED, "Interrupted system call" },
		{ B_WOULD_BLOCK, "Operation would block" },
		{ B_BAD_SEM_ID, "Bad semaphore ID" },
		{ B_BAD_THREAD_ID, "Bad thread ID" },
		{ B_ENTRY_NOT_FOUND, "No such file or directory" },
		{ B_NAME_NOT_FOUND, "Name not found" },
		{ B_MEDIA_BAD_FORMAT, "Bad media format" },
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(test.code);
		EXPECT_STREQ(strerror(test.code), test.text);
	}
}


TEST(StatusTextTest, EveryCodeHasAText)
{
	const status_t codes[] = {
		B_BAD_PORT_ID, B_NO_MORE_TEAMS, B_MISSING_SYMBOL, B_BAD_REPLY,
		B_LAUNCH_FAILED_FILES_APP_NOT_FOUND, B_LAST_BUFFER_ERROR,
		B_MEDIA_REALTIME_UNAVAILABLE, B_NOT_INITIALIZED, B_PARTITION_TOO_SMALL,
		B_MAIL_INVALID_MAIL, B_NO_PRINT_SERVER, B_DEV_DOOR_OPEN, B_POSIX_EFPOS,
		B_POSIX_ESIGPARM,
	};
	for (status_t code : codes) {
		SCOPED_TRACE(code);
		EXPECT_EQ(std::string(strerror(code)).find("Unknown"), std::string::npos);
	}
	// A code with no text of its own must say "Unknown"; otherwise the search in the loop above
	// would prove nothing.
	EXPECT_NE(std::string(strerror(B_GENERAL_ERROR_BASE + 0x777)).find(
		"Unknown"), std::string::npos);
}


TEST(StatusTextTest, LinuxErrnoValuesKeepTheLibrarysTexts)
{
	// The C library's own text for a positive errno value
	EXPECT_STREQ(strerror(ENOENT), strerrordesc_np(ENOENT));
	EXPECT_STREQ(strerror(EINVAL), strerrordesc_np(EINVAL));
	// Platform codes of POSIX errors Linux also has read as Linux says them
	EXPECT_STREQ(strerror(B_POSIX_ECHILD), strerrordesc_np(ECHILD));
	// The platform code and the errno constant are different numbers for one error, so equal texts
	// show that the code is mapped.
	EXPECT_STREQ(strerror(B_POSIX_ENOSYS), strerrordesc_np(ENOSYS));
}
