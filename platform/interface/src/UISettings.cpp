// The desktop's stored interface settings, changed field by field.
#include <InterfaceDefs.h>

#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <OS.h>

#include <stdio.h>

namespace {

const char* const kSettingsPath = "/boot/home/config/settings/UI_settings";
const char* const kSettingsField = "be:settings";


// The stored settings; a missing or empty file holds none.
status_t
ReadStored(BMessage* stored)
{
	BFile file(kSettingsPath, B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status == B_ENTRY_NOT_FOUND)
		return B_OK;
	if (status != B_OK)
		return status;
	off_t size;
	status = file.GetSize(&size);
	if (status != B_OK || size == 0)
		return status;
	return stored->Unflatten(&file);
}


// Every value of each field of changes replaces the values of that field in
// settings.
status_t
Merge(BMessage* settings, const BMessage& changes)
{
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; changes.GetInfo(B_ANY_TYPE, i, &name, &type, &count)
			== B_OK; i++) {
		bool fixedSize = true;
		changes.GetInfo(name, &type, &fixedSize);
		settings->RemoveName(name);
		for (int32 index = 0; index < count; index++) {
			status_t status;
			if (type == B_MESSAGE_TYPE) {
				BMessage value;
				status = changes.FindMessage(name, index, &value);
				if (status == B_OK)
					status = settings->AddMessage(name, &value);
			} else {
				const void* data;
				ssize_t size;
				status = changes.FindData(name, type, index, &data, &size);
				if (status == B_OK) {
					status = settings->AddData(name, type, data, size,
						fixedSize);
				}
			}
			if (status != B_OK)
				return status;
		}
	}
	return B_OK;
}


// Written beside the file and renamed over it, so that a failed write never
// leaves the desktop with half its settings.
status_t
WriteStored(const BMessage& stored)
{
	char temporary[128];
	snprintf(temporary, sizeof(temporary), "%s.%ld~", kSettingsPath,
		(long)find_thread(NULL));
	status_t status;
	{
		BFile file(temporary, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		status = file.InitCheck();
		if (status == B_OK)
			status = stored.Flatten(&file);
		if (status == B_OK)
			status = file.Sync();
	}
	BEntry entry(temporary);
	if (status == B_OK)
		status = entry.Rename(kSettingsPath, true);
	if (status != B_OK)
		entry.Remove();
	return status;
}

}	// namespace


status_t
update_ui_settings(const BMessage& changes, uint32, BMessage*)
{
	BMessage stored;
	status_t status = ReadStored(&stored);
	if (status != B_OK)
		return status;

	BMessage settings;
	bool hadSettings = stored.FindMessage(kSettingsField, &settings) == B_OK;
	status = Merge(&settings, changes);
	if (status != B_OK)
		return status;
	status = hadSettings
		? stored.ReplaceMessage(kSettingsField, &settings)
		: stored.AddMessage(kSettingsField, &settings);
	if (status != B_OK)
		return status;
	return WriteStored(stored);
}
