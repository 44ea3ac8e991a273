// Guessing passwords at the login server: refusals of one name slow the
// next tries at that name, and only at that name.
#include "LoginThrottle.h"
#include "ServerTestSupport.h"

#include <ServerProtocol.h>

#include <gtest/gtest.h>

#include <string>

using namespace servertest;


namespace {

BMessage
LoginRequest(const char* user, const char* password)
{
	BMessage request(P_SERVER_LOGIN);
	request.AddString(P_FIELD_USER, user);
	request.AddString(P_FIELD_PASSWORD, password);
	return request;
}

}


TEST(LoginGuesses, RepeatedFailuresOfANameAreSlowedAndNoOtherName)
{
	ServerRoot root;
	root.WriteDatabase(root.MakeDatabase({ { "anna", "anna-secret" },
		{ "bert", "bert-secret" } }, "anna"));
	root.MakeActiveHome("anna");
	root.AddUserFolder("bert");
	ASSERT_TRUE(root.Start());
	BMessenger server = root.Server();

	for (int32 i = 0; i < PLoginThrottle::kFreeFailures; i++) {
		BMessage login = LoginRequest("anna", "guess");
		BMessage reply;
		ASSERT_EQ(B_OK, Ask(server, &login, &reply));
		EXPECT_EQ(P_LOGIN_WRONG_PASSWORD, ErrorOf(reply)) << i;
	}

	// Each further try waits, twice as long as the one before; meanwhile
	// another name is answered.
	const bigtime_t kSlack = 100000;
	bigtime_t wait = PLoginThrottle::kFirstWait;
	for (int32 i = 0; i < 2; i++, wait *= 2) {
		ReplyCollector::Running collector;
		BMessage login = LoginRequest("anna", "guess");
		bigtime_t sent = system_time();
		ASSERT_EQ(B_OK, collector->Send(server, &login));

		BMessage other = LoginRequest(i == 0 ? "bert" : "nobody", "guess");
		BMessage reply;
		ASSERT_EQ(B_OK, Ask(server, &other, &reply));
		EXPECT_EQ(P_LOGIN_WRONG_PASSWORD, ErrorOf(reply));
		EXPECT_TRUE(collector->Arrivals().empty()) << i;

		ASSERT_TRUE(collector->WaitFor(1, wait + 30000000));
		auto arrivals = collector->Arrivals();
		EXPECT_EQ(P_LOGIN_WRONG_PASSWORD, ErrorOf(arrivals[0].message));
		EXPECT_GE(arrivals[0].when - sent, wait - kSlack) << i;
	}
}


TEST(LoginGuesses, ThrottleFollowsEachNameOnItsOwn)
{
	PLoginThrottle throttle;
	const bigtime_t start = 1000000000LL;
	bigtime_t now = start;
	for (int32 i = 1; i < PLoginThrottle::kFreeFailures; i++) {
		EXPECT_EQ(0, throttle.Wait("anna", now)) << i;
		throttle.Failed("anna", now);
	}
	EXPECT_EQ(0, throttle.Wait("anna", now));

	struct Step {
		bigtime_t wait;	// after one more refusal
	} steps[] = {
		{ PLoginThrottle::kFirstWait },
		{ 2 * PLoginThrottle::kFirstWait },
		{ 4 * PLoginThrottle::kFirstWait },
	};
	for (const Step& step : steps) {
		throttle.Failed("anna", now);
		EXPECT_EQ(step.wait, throttle.Wait("anna", now));
		EXPECT_EQ(0, throttle.Wait("bert", now));
		now += step.wait;
		EXPECT_EQ(0, throttle.Wait("anna", now));
	}
	for (int32 i = 0; i < 40; i++)
		throttle.Failed("anna", now);
	EXPECT_EQ(PLoginThrottle::kMaxWait, throttle.Wait("anna", now));

	// A success clears the name; a long quiet while too.
	throttle.Succeeded("anna");
	throttle.Failed("anna", now);
	EXPECT_EQ(0, throttle.Wait("anna", now));
	for (int32 i = 0; i < PLoginThrottle::kFreeFailures; i++)
		throttle.Failed("cleo", now);
	EXPECT_GT(throttle.Wait("cleo", now), 0);
	now += PLoginThrottle::kForgetAfter + PLoginThrottle::kMaxWait + 1;
	throttle.Failed("cleo", now);
	EXPECT_EQ(0, throttle.Wait("cleo", now));

	// Many names keep the records bounded, the name under attack among
	// the newest.
	for (size_t i = 0; i < PLoginThrottle::kMaxNames + 10; i++)
		throttle.Failed(("name" + std::to_string(i)).c_str(), now + i);
	for (int32 i = 0; i < PLoginThrottle::kFreeFailures; i++)
		throttle.Failed("dora", now + 3 * PLoginThrottle::kMaxNames);
	EXPECT_GT(throttle.Wait("dora", now + 3 * PLoginThrottle::kMaxNames), 0);
}
