// A client that guesses passwords at the login server, for the tests:
//   login_test_guesser USER PASSWORD COUNT IN_FLIGHT [numbered]
// sends COUNT login tries (at USER, or at USER0, USER1, ... when
// "numbered"), never more than IN_FLIGHT unanswered at a time, each without
// waiting for its answer. Prints "sent" once all are sent and
// "reply ERROR TIME" for every answer (its "error", and system_time() when
// it came), and stays until its standard input closes.
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <ServerProtocol.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>


namespace {

class Guesser : public BLooper {
public:
	Guesser(const char* user, const char* password, int32 count,
		int32 inFlight, bool numbered)
		:
		BLooper("guesser"),
		fServer(P_SERVER_SIGNATURE),
		fUser(user),
		fPassword(password),
		fCount(count),
		fInFlight(inFlight),
		fNumbered(numbered),
		fSent(0),
		fAnswered(0)
	{
	}

	// Called with the looper locked.
	void SendMore()
	{
		while (fSent < fCount && fSent - fAnswered < fInFlight) {
			std::string user = fUser;
			if (fNumbered)
				user += std::to_string(fSent);
			BMessage login(P_SERVER_LOGIN);
			login.AddString(P_FIELD_USER, user.c_str());
			login.AddString(P_FIELD_PASSWORD, fPassword.c_str());
			if (fServer.SendMessage(&login, this) != B_OK) {
				printf("send failed\n");
				fflush(stdout);
				exit(1);
			}
			fSent++;
			if (fSent == fCount) {
				printf("sent\n");
				fflush(stdout);
			}
		}
	}

	virtual void MessageReceived(BMessage* message)
	{
		if (message->what != P_SERVER_LOGIN) {
			BLooper::MessageReceived(message);
			return;
		}
		int32 error = -1;
		message->FindInt32(P_FIELD_ERROR, &error);
		printf("reply %d %lld\n", (int)error, (long long)system_time());
		fflush(stdout);
		// The first of an accepted login's two answers leaves it waiting.
		if (error != P_LOGIN_IN_PROGRESS)
			fAnswered++;
		SendMore();
	}

private:
	BMessenger	fServer;
	std::string	fUser;
	std::string	fPassword;
	int32		fCount;
	int32		fInFlight;
	bool		fNumbered;
	int32		fSent;
	int32		fAnswered;
};

}


int
main(int argc, char** argv)
{
	if (argc < 5) {
		fprintf(stderr, "usage: %s USER PASSWORD COUNT IN_FLIGHT [numbered]\n",
			argv[0]);
		return 2;
	}
	Guesser* guesser = new Guesser(argv[1], argv[2], atoi(argv[3]),
		atoi(argv[4]), argc > 5 && strcmp(argv[5], "numbered") == 0);
	guesser->Run();
	if (guesser->Lock()) {
		guesser->SendMore();
		guesser->Unlock();
	}

	char buffer[64];
	while (read(0, buffer, sizeof(buffer)) > 0)
		;
	if (guesser->Lock())
		guesser->Quit();
	return 0;
}
