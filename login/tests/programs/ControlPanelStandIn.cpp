// Stands in for the control panel under its signature: every start and
// every later launch appends its arguments, one line each (joined by "|",
// the program's path left out), to "/boot/var/log/controlpanel.args".
#include <Application.h>
#include <File.h>
#include <String.h>

#include <stdio.h>


static const char* const kSignature = "application/x-vnd.wenk-ControlPanel";
static const char* const kLogPath = "/boot/var/log/controlpanel.args";


class StandIn : public BApplication {
public:
	StandIn()
		:
		BApplication(kSignature)
	{
	}

	virtual void ArgvReceived(int32 argc, char** argv)
	{
		BString line;
		for (int32 i = 1; i < argc; i++) {
			if (i > 1)
				line << "|";
			line << argv[i];
		}
		line << "\n";

		BFile log(kLogPath, B_WRITE_ONLY | B_CREATE_FILE | B_OPEN_AT_END);
		if (log.InitCheck() != B_OK
			|| log.Write(line.String(), line.Length()) != line.Length()) {
			fprintf(stderr, "control panel stand-in: cannot write %s\n",
				kLogPath);
		}
	}
};


int
main()
{
	StandIn app;
	if (app.InitCheck() != B_OK)
		return 1;
	app.Run();
	return 0;
}
