// pppconfig <profile> up
// pppconfig <interface> down
//
// Brings a dial-up connection up from the profile of that name in the
// dialer folder "/boot/beos/etc/dialer" on the first free interface ppp0 to
// ppp2, or takes an interface down. This machine has no modem: nothing is
// dialled. Which interface is up for which profile is kept in
// "/boot/var/run/ppp" (one file an interface, holding the profile's name),
// and every call is recorded as one line of "/boot/var/log/pppconfig":
//     up<TAB><profile><TAB><interface>        brought up
//     up<TAB><profile><TAB>failed             no such profile, none free
//     down<TAB><interface><TAB><profile>      taken down
//     down<TAB><interface><TAB>not up
// The profile's script holds the account's password, which is never
// printed nor recorded.
//
// Exit status: 0 done, 1 the profile or the interface is not there (or no
// interface is free), 64 a wrong command line.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <String.h>

#include <stdio.h>
#include <string.h>


static const char* const kDialer = "/boot/beos/etc/dialer/";
static const char* const kStateFolder = "/boot/var/run/ppp";
static const char* const kLogFolder = "/boot/var/log";
static const char* const kLog = "/boot/var/log/pppconfig";
static const char* const kInterfaces[] = { "ppp0", "ppp1", "ppp2" };


// Names as they may stand in one line of the log.
static BString
Printable(const char* text)
{
	BString printable;
	for (const char* c = text; *c != '\0'; c++) {
		unsigned char byte = (unsigned char)*c;
		printable << (byte < 0x20 || byte == 0x7f ? '?' : *c);
	}
	return printable;
}


static void
Record(const char* action, const char* name, const char* result)
{
	create_directory(kLogFolder, 0755);
	BFile log(kLog, B_WRITE_ONLY | B_CREATE_FILE | B_OPEN_AT_END);
	if (log.InitCheck() != B_OK)
		return;
	BString line;
	line << action << "\t" << Printable(name) << "\t" << result << "\n";
	log.Write(line.String(), line.Length());
}


static BString
StatePath(const char* interface)
{
	BString path(kStateFolder);
	path << "/" << interface;
	return path;
}


static BString
ReadAll(BFile& file)
{
	BString text;
	char buffer[1024];
	ssize_t read;
	while ((read = file.Read(buffer, sizeof(buffer))) > 0)
		text.Append(buffer, read);
	return text;
}


// The value of the line that starts with keyword and a blank.
static BString
LineValue(const BString& script, const char* keyword)
{
	BString start(keyword);
	start << " ";
	int32 offset = 0;
	while (offset < script.Length()) {
		int32 end = script.FindFirst('\n', offset);
		if (end < 0)
			end = script.Length();
		if (strncmp(script.String() + offset, start.String(),
				start.Length()) == 0) {
			BString value;
			value.SetTo(script.String() + offset + start.Length(),
				end - offset - start.Length());
			return value;
		}
		offset = end + 1;
	}
	return BString();
}


static int
Up(const char* profile)
{
	// One file of the dialer folder, nothing outside it.
	if (profile[0] == '\0' || strchr(profile, '/') != NULL
		|| strcmp(profile, ".") == 0 || strcmp(profile, "..") == 0) {
		fprintf(stderr, "pppconfig: \"%s\" is no profile name\n",
			Printable(profile).String());
		Record("up", profile, "failed");
		return 1;
	}
	BString path(kDialer);
	path << profile;
	BFile script(path.String(), B_READ_ONLY);
	if (script.InitCheck() != B_OK) {
		fprintf(stderr, "pppconfig: no profile \"%s\"\n",
			Printable(profile).String());
		Record("up", profile, "failed");
		return 1;
	}
	BString text = ReadAll(script);
	BString device = LineValue(text, "device");
	BString phone = LineValue(text, "phone_number");

	create_directory(kStateFolder, 0755);
	for (const char* interface : kInterfaces) {
		// Claimed by creating its file: two calls at once never take the
		// same interface.
		BFile state(StatePath(interface).String(),
			B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS);
		if (state.InitCheck() != B_OK)
			continue;
		state.Write(profile, strlen(profile));
		printf("%s: \"%s\" up on %s", interface, Printable(profile).String(),
			device.Length() > 0 ? Printable(device.String()).String()
				: "no device");
		if (phone.Length() > 0)
			printf(", number %s", Printable(phone.String()).String());
		printf("\n");
		Record("up", profile, interface);
		return 0;
	}
	fprintf(stderr, "pppconfig: no free interface for \"%s\"\n",
		Printable(profile).String());
	Record("up", profile, "failed");
	return 1;
}


static int
Down(const char* interface)
{
	bool known = false;
	for (const char* name : kInterfaces)
		known |= strcmp(name, interface) == 0;

	BString path = StatePath(interface);
	BFile state;
	if (known)
		state.SetTo(path.String(), B_READ_ONLY);
	if (!known || state.InitCheck() != B_OK) {
		printf("%s: not up\n", Printable(interface).String());
		Record("down", interface, "not up");
		return 1;
	}
	BString profile = ReadAll(state);
	state.Unset();
	if (BEntry(path.String()).Remove() != B_OK) {
		// Another call took it down first.
		printf("%s: not up\n", interface);
		Record("down", interface, "not up");
		return 1;
	}
	printf("%s: \"%s\" down\n", interface, Printable(profile.String()).String());
	Record("down", interface, Printable(profile.String()).String());
	return 0;
}


int
main(int argc, char** argv)
{
	if (argc == 3 && strcmp(argv[2], "up") == 0)
		return Up(argv[1]);
	if (argc == 3 && strcmp(argv[2], "down") == 0)
		return Down(argv[1]);
	fprintf(stderr, "usage: %s <profile> up | %s <interface> down\n", argv[0],
		argv[0]);
	return 64;
}
