#include "ModemConnection.h"

#include <File.h>
#include <FileOperations.h>
#include <Path.h>

#include <string.h>


const char* const kDialerFolder = "/boot/beos/etc/dialer";

namespace {

struct value_words {
	uint32		value;
	const char*	word;
	const char*	label;
	// A second text that reads as the value ("on" and "1" read as 1).
	const char*	other;
};

// In the order EnumString tries them.
const value_words kValueWords[] = {
	{ 115200, "115200", "", NULL },
	{ 57600, "57600", "", NULL },
	{ 38400, "38400", "", NULL },
	{ 19200, "19200", "", NULL },
	{ 9600, "9600", "", NULL },
	{ kTypeSerial, "serial", "Serial", NULL },
	{ kTypePPPoE, "pppoe", "PPPOE", NULL },
	{ kTypePPTP, "pptp", "PPTP", NULL },
	{ kFlowHardware, "hw", "RTS / CTS (Hardware)", NULL },
	{ kFlowSoftware, "sw", "XON/XOFF (Software)", NULL },
	{ kFlowNone, "none", "None", NULL },
	{ kTypeSerial, "on", NULL, "1" },
};

const char* const kReservedNames[] = {
	"boneyard-ppp", "defaultscript", "example-ppp", "example-pppoe", "ppp"
};

const mode_t kProfileMode = 0600;


bool
HasControlCharacter(const BString& text)
{
	for (int32 i = 0; i < text.Length(); i++) {
		unsigned char c = (unsigned char)text[i];
		if (c < 0x20 || c == 0x7f)
			return true;
	}
	return false;
}


// The value of the first line that starts with keyword and a blank or tab
// (or holds the keyword alone): the rest of that line. False when no line
// starts so.
bool
FindLineValue(const BString& text, const char* keyword, BString* _value)
{
	// Byte by byte to the text's length: a NUL in a file hides no line.
	const char* bytes = text.String();
	int32 size = text.Length();
	int32 length = strlen(keyword);
	int32 start = 0;
	while (start <= size) {
		const char* lineFeed = (const char*)memchr(bytes + start, '\n',
			size - start);
		int32 end = lineFeed != NULL ? lineFeed - bytes : size;
		if (end - start >= length
			&& memcmp(bytes + start, keyword, length) == 0) {
			int32 after = start + length;
			if (after == end) {
				_value->SetTo("");
				return true;
			}
			if (bytes[after] == ' ' || bytes[after] == '\t') {
				_value->SetTo(bytes + after + 1, end - after - 1);
				return true;
			}
		}
		start = end + 1;
	}
	return false;
}


// A script word or a number: blanks around it mean nothing.
BString
Word(BString value)
{
	value.RemoveAll(" ");
	value.RemoveAll("\t");
	return value;
}

}	// namespace


PCModemConnection::PCModemConnection()
	:
	type(kValueUnset),
	portspeed(0),
	autodial(false),
	flow_control(kValueUnset),
	pulse_dial(false),
	filled(false)
{
}


BString
PCModemConnection::CreateScript() const
{
	BString script("#Generated file, do not edit\n");
	script << "#NAME=\"" << name << "\"\n";
	script << "ppp_type " << StringEnum(type) << "\n";
	script << "device " << device << "\n";
	if (user.Length() > 0)
		script << "user " << user << "\n";
	if (password.Length() > 0)
		script << "password " << password << "\n";
	if (phone.Length() > 0)
		script << "phone_number " << phone << "\n";
	if (modeminit.Length() > 0)
		script << "modeminit " << modeminit << "\n";
	if (portspeed != 0)
		script << "portspeed " << portspeed << "\n";
	if (flow_control != kValueUnset)
		script << "flow_control " << StringEnum(flow_control) << "\n";
	if (autodial)
		script << "autodial 1\n";
	if (pulse_dial)
		script << "pulse_dial 1\n";
	return script;
}


void
PCModemConnection::ParseScript(BString text)
{
	if (text.Length() == 0)
		return;

	if (ref.name != NULL)
		name = ref.name;

	BString value;
	type = FindLineValue(text, "ppp_type", &value)
		? EnumString(Word(value)) : kValueUnset;
	portspeed = FindLineValue(text, "portspeed", &value)
		? (int32)EnumString(Word(value)) : 115200;
	modeminit = FindLineValue(text, "modeminit", &value) ? value : BString();
	device = FindLineValue(text, "device", &value) ? value : BString("oops");
	phone = FindLineValue(text, "phone_number", &value) ? value : BString();
	autodial = FindLineValue(text, "autodial", &value)
		&& EnumString(Word(value)) != 0;
	pulse_dial = FindLineValue(text, "pulse_dial", &value)
		&& EnumString(Word(value)) != 0;
	flow_control = FindLineValue(text, "flow_control", &value)
		? EnumString(Word(value)) : kValueUnset;
	user = FindLineValue(text, "user", &value) ? value : BString();
	password = FindLineValue(text, "password", &value) ? value : BString();
	filled = true;
}


const char*
PCModemConnection::UnwritableField() const
{
	const struct {
		const BString& value;
		const char* label;
	} fields[] = {
		{ name, "Name" },
		{ device, "Ports" },
		{ user, "User" },
		{ password, "Password" },
		{ phone, "Phone" },
		{ modeminit, "Init" },
	};
	for (const auto& field : fields) {
		if (HasControlCharacter(field.value))
			return field.label;
	}
	return NULL;
}


const char*
StringEnum(uint32 value)
{
	if (value == kValueUnset)
		return "unset";
	for (const value_words& words : kValueWords) {
		if (words.value == value && words.label != NULL)
			return words.word;
	}
	return "";
}


const char*
StringEnum(uint32 value, bool)
{
	if (value < kTypeSerial || value > kFlowNone)
		return "";
	for (const value_words& words : kValueWords) {
		if (words.value == value && words.label != NULL)
			return words.label;
	}
	return "";
}


uint32
EnumString(BString word)
{
	for (const value_words& words : kValueWords) {
		if (word == words.word
			|| (words.label != NULL && words.label[0] != '\0'
				&& word == words.label)
			|| (words.other != NULL && word == words.other)) {
			return words.value;
		}
	}
	return kValueUnset;
}


bool
Filter(BString name)
{
	for (const char* reserved : kReservedNames) {
		if (name == reserved)
			return true;
	}
	return false;
}


const char*
ProfileNameProblem(const char* name)
{
	if (name == NULL || name[0] == '\0')
		return "You must first enter a name to save\xE2\x80\xA6";
	if (strchr(name, '/') != NULL || strcmp(name, ".") == 0
		|| strcmp(name, "..") == 0) {
		return "** Error occured while trying to save! **";
	}
	if (HasControlCharacter(name))
		return "** A name cannot hold line breaks or control characters **";
	if (Filter(name))
		return "** That name is the system's own, please choose another **";
	if (name[0] == '-')
		return "** A name cannot begin with \"-\" **";
	return NULL;
}


status_t
WriteProfileScript(const PCModemConnection& profile, const char* path)
{
	BString script = profile.CreateScript();
	// Replaced whole, and private from the moment the new file is made: at
	// no moment does a password lie in a file that others can read, and a
	// write cut off leaves the old script.
	return ReplaceFile(path, [&script](BFile& file) -> status_t {
		ssize_t written = file.Write(script.String(), script.Length());
		if (written < 0)
			return (status_t)written;
		return written == script.Length() ? B_OK : B_IO_ERROR;
	}, kProfileMode);
}
