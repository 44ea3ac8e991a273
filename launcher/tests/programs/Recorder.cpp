// A program for the launcher's tests: an application that writes what its
// launch brought (arguments and refs) to "/boot/home/launched", one line
// each after its process id, and quits.
#include <Application.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Path.h>

#include <unistd.h>

#include <string>

namespace {

class Recorder : public BApplication {
public:
	Recorder()
		:
		BApplication("application/x-vnd.vornix-test-recorder")
	{
		fRecord = "pid:" + std::to_string(getpid()) + "\n";
	}

	virtual void ArgvReceived(int32 argc, char** argv)
	{
		for (int32 i = 1; i < argc; i++)
			fRecord += std::string("argv:") + argv[i] + "\n";
	}

	virtual void RefsReceived(BMessage* message)
	{
		entry_ref ref;
		for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
			fRecord += std::string("refs:") + BPath(&ref).Path() + "\n";
	}

	virtual void ReadyToRun()
	{
		// Whole or not at all: the test waits for the file to appear.
		{
			BFile file("/boot/home/launched.part",
				B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
			file.Write(fRecord.data(), fRecord.size());
		}
		BEntry("/boot/home/launched.part").Rename("launched", true);
		PostMessage(B_QUIT_REQUESTED);
	}

private:
	std::string fRecord;
};

}	// namespace


int
main()
{
	Recorder recorder;
	recorder.Run();
	return 0;
}
