// Stands in for a desktop program in the login window's tests: installed
// under a desktop program's name ("Tracker", "Deskbar", "BeMail") or any
// other, it runs under the matching signature until asked to quit.
#include <Application.h>

#include <string.h>

#include <string>


static std::string
SignatureFor(const char* path)
{
	const char* slash = strrchr(path, '/');
	std::string name = slash != NULL ? slash + 1 : path;
	if (name == "Tracker")
		return "application/x-vnd.Be-TRAK";
	if (name == "Deskbar")
		return "application/x-vnd.Be-TSKB";
	if (name == "BeMail")
		return "application/x-vnd.Be-POST";
	return "application/x-vnd.vornix-test-" + name;
}


int
main(int, char** argv)
{
	BApplication app(SignatureFor(argv[0]).c_str());
	if (app.InitCheck() != B_OK)
		return 1;
	app.Run();
	return 0;
}
