// The names of status codes and the reports of a failed status: in the
// table, printed on standard error, and in an alert.
#include <gtest/gtest.h>

#include <Errors.h>
#include <private/TestAlerts.h>
#include <private/TestDisplay.h>

#include <string.h>

#include <string>
#include <thread>

#include "KErrors.h"
#include "TVTestSupport.h"

using BPrivate::TestAlerts;

namespace {

struct NameCase {
	status_t	code;
	const char*	name;
};

// Where several constants share a value, the name that sorts first.
const NameCase kNames[] = {
	{0, "B_NO_ERROR"},
	{B_POSIX_EACCES, "B_PERMISSION_DENIED"},
	{B_POSIX_EWOULDBLOCK, "B_WOULD_BLOCK"},
	{B_POSIX_EAGAIN, "B_WOULD_BLOCK"},
	{B_POSIX_EPIPE, "B_BUSTED_PIPE"},
	{B_ERROR, "B_ERROR"},
	{B_ERRORS_END, "B_ERRORS_END"},
	{B_MAIL_INVALID_MAIL, "B_MAIL_INVALID_MAIL"},
	{B_DEV_NO_MEDIA, "B_DEV_NO_MEDIA"},
	{B_POSIX_ECHILD, "ECHILD"},
	{B_POSIX_ESIGPARM, "ESIGPARM"},
	{B_POSIX_ENOTSOCK, "ENOTSOCK"},
	{B_LAUNCH_FAILED_NO_RESOLVE_LINK, "B_LAUNCH_FAILED_NO_RESOLVE_LINK"},
};

}


TEST(ErrorsTest, NamesOfCodes)
{
	KErrors* errors = KErrors::Instance();
	ASSERT_NE(errors, nullptr);
	EXPECT_EQ(KErrors::Instance(), errors);
	for (const NameCase& row : kNames) {
		SCOPED_TRACE(row.name);
		EXPECT_STREQ(errors->Code(row.code), row.name);
	}

	// A code without a row gives the platform's text, every time.
	status_t unnamed = B_GENERAL_ERROR_BASE + 0x7fff;
	std::string text = strerror(unnamed);
	EXPECT_EQ(errors->Code(unnamed), text);
	EXPECT_EQ(errors->Code(unnamed), text);
	EXPECT_STREQ(errors->Code(B_POSIX_EACCES), "B_PERMISSION_DENIED");
}


TEST(ErrorsTest, PrintedReport)
{
	testing::internal::CaptureStderr();
	KErrors::Print(B_BAD_VALUE, "Source.cpp", 7);
	std::string printed = testing::internal::GetCapturedStderr();
	EXPECT_EQ(printed, std::string("***ERROR*** ") + strerror(B_BAD_VALUE)
		+ " (0x80000005: B_BAD_VALUE)\n            in Source.cpp at line 7\n");
}


TEST(ErrorsTest, AlertReport)
{
	BPrivate::TestDisplay::UseHeadless(800, 600, 1);
	// A file name far longer than the alert's text takes is cut.
	std::string longName(3000, 'f');
	std::thread report([&] {
		KErrors::Alert(B_BAD_VALUE, "Source.cpp", 7);
		KErrors::Alert(B_NO_ERROR, longName.c_str(), 12);
	});
	ASSERT_TRUE(TestAlerts::WaitForAlert());
	EXPECT_EQ(TestAlerts::Title(), "Error");
	EXPECT_EQ(std::string(TestAlerts::Text().String()),
		std::string(strerror(B_BAD_VALUE))
			+ "\n(0x80000005: B_BAD_VALUE)\nin Source.cpp at line 7");
	ASSERT_EQ(TestAlerts::CountButtons(), 1);
	EXPECT_EQ(TestAlerts::ButtonLabel(0), "OK");
	EXPECT_EQ(TestAlerts::Press(0), B_OK);
	// The report returns once the alert is gone; the next one follows.
	ASSERT_TRUE(tvtest::WaitUntil([] { return TestAlerts::CountShown() >= 2
		&& TestAlerts::CountOpen() == 1
		&& TestAlerts::Text() == TestAlerts::ShownText(1); }));
	std::string text = TestAlerts::Text().String();
	EXPECT_EQ(text.rfind(std::string(strerror(B_OK))
		+ "\n(0x00000000: B_NO_ERROR)\nin fff", 0), 0u) << text.substr(0, 80);
	EXPECT_LT(text.size(), 1024u);
	EXPECT_EQ(TestAlerts::Press(0), B_OK);
	report.join();
}
