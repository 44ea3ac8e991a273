// A program for the viewer's tests that stands in for another program under
// its signature (STAND_IN_SIGNATURE): it writes one line for its launch and
// one for each message it gets, with the message's code, to the file
// STAND_IN_RECORD, each time writing the whole file anew.
#include <Application.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>

#include <string>

namespace {

class StandIn : public BApplication {
public:
	StandIn()
		:
		BApplication(STAND_IN_SIGNATURE)
	{
	}

	virtual void ReadyToRun()
	{
		_Record("launched");
	}

	virtual void MessageReceived(BMessage* message)
	{
		char code[5] = {
			(char)(message->what >> 24), (char)(message->what >> 16),
			(char)(message->what >> 8), (char)message->what, '\0'
		};
		_Record(std::string("message:") + code);
		BApplication::MessageReceived(message);
	}

private:
	void _Record(const std::string& line)
	{
		fRecord += line + "\n";
		// Whole or not at all: the tests read the file while it grows.
		std::string part = std::string(STAND_IN_RECORD) + ".part";
		{
			BFile file(part.c_str(),
				B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
			file.Write(fRecord.data(), fRecord.size());
		}
		BEntry(part.c_str()).Rename(STAND_IN_RECORD, true);
	}

	std::string fRecord;
};

}	// namespace


int
main()
{
	StandIn standIn;
	standIn.Run();
	return 0;
}
