// Dial-up profiles: one profile is one script in the dialer folder, named
// after the profile, which the platform's pppconfig dials. PCModemConnection
// is a profile in memory with the script writer and reader; the word
// helpers turn the profile's numbers into script words and menu labels and
// back.
#ifndef _MODEM_CONNECTION_H
#define _MODEM_CONNECTION_H

#include <Entry.h>
#include <String.h>

// The dialer folder; the platform also names it "/etc/dialer".
extern const char* const kDialerFolder;

// Connection types, flow controls and port speeds share one value space.
const uint32 kValueUnset = 0;
const uint32 kTypeSerial = 1;
const uint32 kTypePPPoE = 2;
const uint32 kTypePPTP = 3;
const uint32 kFlowHardware = 4;
const uint32 kFlowSoftware = 5;
const uint32 kFlowNone = 6;

class PCModemConnection {
public:
								PCModemConnection();

	// The profile's script text. The record and the disk stay as they are.
			BString				CreateScript() const;
	// Fills the record from a script text; name comes from ref. An empty
	// text changes nothing. A keyword counts only at the start of a line
	// and is followed by a blank (or ends the line); its value is the
	// rest of the line, blanks and "#" included.
			void				ParseScript(BString text);

	// The first field, as the panel labels it, whose value holds a line
	// break or another control character that would change the script's
	// lines; NULL when every value can be written.
			const char*			UnwritableField() const;

public:
			BString				name;
			entry_ref			ref;
			uint32				type;
			BString				device;
			BString				user;
			BString				password;
			BString				modeminit;
			BString				phone;
			int32				portspeed;
			bool				autodial;
			uint32				flow_control;
			bool				pulse_dial;
			bool				filled;
};

// The script word of a value ("unset" for 0, "" for a value without one).
const char* StringEnum(uint32 value);
// The menu label of a value 1 to 6, "" for any other; the flag only picks
// this form.
const char* StringEnum(uint32 value, bool menuLabel);
// The value of a script word or menu label, 0 for any other text.
uint32 EnumString(BString word);

// True for the platform's own scripts in the dialer folder, which are not
// profiles.
bool Filter(BString name);

// Why a name cannot be a profile's: NULL when it can. Reserved names would
// replace the platform's scripts, a leading "-" would reach pppconfig as
// an option, and "/", ".", ".." or control characters would not name one
// file of the dialer folder.
const char* ProfileNameProblem(const char* name);

// Writes a profile's script as the whole file path, readable and writable
// by its owner only (the script holds the password).
status_t WriteProfileScript(const PCModemConnection& profile,
	const char* path);

#endif
