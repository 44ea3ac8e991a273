#include <NetworkInfo.h>

#include "NetworkConf.h"
#include "NetworkPaths.h"
#include "RunProgram.h"

#include <FileOperations.h>

#include <Entry.h>
#include <File.h>

#include <stdio.h>
#include <string.h>


PNetworkDevice::PNetworkDevice()
	:
	system_index(0),
	type(P_UNSET)
{
	memset(&info, 0, sizeof(info));
}


PNetworkDevice::PNetworkDevice(const PNetworkDevice& other)
	:
	system_index(other.system_index),
	name(other.name),
	devpath(other.devpath),
	if_name(other.if_name),
	type(other.type),
	info(other.info)
{
}


PNetworkDevice::~PNetworkDevice()
{
}


PNetworkDevice&
PNetworkDevice::operator=(const PNetworkDevice& other)
{
	system_index = other.system_index;
	name = other.name;
	devpath = other.devpath;
	if_name = other.if_name;
	type = other.type;
	info = other.info;
	return *this;
}


bool
PNetworkDevice::operator&(BString& s)
{
	return name.FindFirst(s) >= 0 || devpath.FindFirst(s) >= 0;
}


// The configuration file's text; false when the file is there but cannot
// be read, so that its other settings are never written over with nothing.
static bool
ReadConfiguration(BString* text)
{
	BEntry entry(kNetworkConfToRewrite, true);
	if (entry.InitCheck() == B_OK && !entry.Exists()) {
		*text = "";
		return true;
	}
	BFile file(kNetworkConfToRewrite, B_READ_ONLY);
	off_t size = 0;
	if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK)
		return false;
	if (size == 0) {
		*text = "";
		return true;
	}

	*text = ReadFile(kNetworkConfToRewrite);
	// The reader's failure texts, unless the file holds just that.
	if ((*text == "ERROR0" || *text == "ERROR1" || *text == "ERROR2")
		&& size != text->Length()) {
		return false;
	}
	return true;
}


bool
PNetworkDevice::ApplyChanges()
{
	// A quote or a line break in either would forge lines of the file.
	BString refused;
	if (!ValidConfigurationNames(*this, &refused)) {
		printf("PNetworkDevice: the interface name or device path \"%s\" "
			"cannot stand in %s; nothing is changed.\n", refused.String(),
			kNetworkConfToRewrite);
		fflush(stdout);
		info = PNetworkInfo::CallForUpdate(system_index, this);
		return false;
	}

	bool written = false;
	BString text;
	if (ReadConfiguration(&text)) {
		text = RewriteInterfaceLines(text, *this);
		printf("%s\n", text.String());
		fflush(stdout);
		// Replaced in one step: a reader sees the old file or the new one.
		written = WriteFile(text, kNetworkConf) == B_OK;
	} else {
		printf("PNetworkDevice: %s cannot be read; it is left as it is.\n",
			kNetworkConfToRewrite);
		fflush(stdout);
	}

	// The network restarts with the file as it is now, written or not.
	const char* argv[] = { kNetworkRestart, "restart", NULL };
	RunAndWait(2, argv, NULL);

	info = PNetworkInfo::CallForUpdate(system_index, this);
	return written;
}
