#include "LPrefs.h"

#include <File.h>
#include <FileOperations.h>
#include <Path.h>
#include <String.h>
#include <TypeConstants.h>

#include <stdio.h>

#include <vector>


BMessage* lDataMsg = NULL;
bool PrintDebug = false;


namespace {

// Marks a preferences message that started empty, so that it is never
// written as an empty file.
const char* const kMarkerName = "LPrefs:created_by";
const char* const kMarkerValue = "libqarvick LPrefs";

const char* const kRectParts[] = { "_left", "_top", "_right", "_bottom" };
const char* const kPointParts[] = { ".x", ".y" };
const char* const kColorParts[] = { ".red", ".green", ".blue", ".alpha" };
const char* const kWholeKey[] = { "" };

// Messages replaced by a later one: callers may still hold pointers into
// them (LoadData's result, ReadString's texts), so they are kept until the
// program ends. Reachable through this list, they are no leak.
std::vector<BMessage*>* sRetired = NULL;


void
Retire(BMessage* message)
{
	if (message == NULL)
		return;
	if (sRetired == NULL)
		sRetired = new std::vector<BMessage*>;
	sRetired->push_back(message);
}


BString
Part(const char* name, const char* suffix)
{
	BString field(name != NULL ? name : "");
	field << suffix;
	return field;
}


// One value of a field to be written; the message decides nothing until
// every part has been checked.
struct PartValue {
	type_code	type;
	float		floatValue;
	int32		int32Value;
	bool		boolValue;
	const char*	stringValue;
};


status_t
WritePart(BMessage* message, const char* field, const PartValue& value,
	bool replace)
{
	switch (value.type) {
		case B_FLOAT_TYPE:
			return replace ? message->ReplaceFloat(field, 0, value.floatValue)
				: message->AddFloat(field, value.floatValue);
		case B_INT32_TYPE:
			return replace ? message->ReplaceInt32(field, 0, value.int32Value)
				: message->AddInt32(field, value.int32Value);
		case B_BOOL_TYPE:
			return replace ? message->ReplaceBool(field, 0, value.boolValue)
				: message->AddBool(field, value.boolValue);
		case B_STRING_TYPE:
			return replace
				? message->ReplaceString(field, 0, value.stringValue)
				: message->AddString(field, value.stringValue);
	}
	return B_BAD_TYPE;
}


// Writes all parts of one value, or none: a part field of another type, or
// a part missing from a value being replaced, would leave the parts' value
// lists out of step with each other.
status_t
WriteValue(const char* name, const char* const* suffixes,
	const PartValue* values, int32 count, bool overwrite)
{
	BMessage* message = lDataMsg;
	bool replace = false;
	if (overwrite) {
		type_code type;
		int32 found = 0;
		replace = message->GetInfo(Part(name, suffixes[0]).String(), &type,
				&found) == B_OK
			&& type == values[0].type && found > 0;
	}

	for (int32 i = 0; i < count; i++) {
		BString field = Part(name, suffixes[i]);
		type_code type;
		int32 found = 0;
		status_t status = message->GetInfo(field.String(), &type, &found);
		if (status == B_OK && type != values[i].type)
			return B_BAD_TYPE;
		if (replace && (status != B_OK || found < 1))
			return B_NAME_NOT_FOUND;
	}

	status_t result = B_OK;
	for (int32 i = 0; i < count; i++) {
		status_t status = WritePart(message, Part(name, suffixes[i]).String(),
			values[i], replace);
		if (status != B_OK && result == B_OK)
			result = status;
	}
	return result;
}


float
ReadFloat(const char* name, const char* suffix, int32 indx)
{
	float value = 0;
	if (lDataMsg->FindFloat(Part(name, suffix).String(), indx, &value)
			!= B_OK)
		return 0;
	return value;
}

}	// namespace


LPrefs::LPrefs(const char* f, bool a, bool debug)
	:
	lSaveAuto(a)
{
	PrintDebug = debug;
	lEntry.SetTo(f, false);

	Retire(lDataMsg);
	lDataMsg = new BMessage();
	LoadData();
	if (lDataMsg->IsEmpty()) {
		lDataMsg->AddString(kMarkerName, kMarkerValue);
		AutoSave();
	}
}


BMessage*
LPrefs::LoadData()
{
	char name[B_FILE_NAME_LENGTH] = "";
	lEntry.GetName(name);

	BFile file(&lEntry, B_READ_ONLY);
	BMessage loaded;
	// Read into a message of its own, so a file that holds no message
	// leaves the data as it was.
	if (file.InitCheck() != B_OK || loaded.Unflatten(&file) != B_OK) {
		if (PrintDebug)
			printf("LPrefs :: Failure while reading from %s %s\n", name, "");
		return lDataMsg;
	}
	*lDataMsg = loaded;
	return lDataMsg;
}


status_t
LPrefs::SaveData()
{
	char name[B_FILE_NAME_LENGTH] = "";
	lEntry.GetName(name);

	// The file is replaced whole: a save that fails or is cut off leaves
	// the old one in place.
	BPath path;
	status_t status = lEntry.GetPath(&path);
	if (status == B_OK && lDataMsg->FlattenedSize() <= 0)
		status = B_ERROR;
	if (status == B_OK) {
		status = ReplaceFile(path.Path(), [](BFile& file) {
			return lDataMsg->Flatten(&file);
		});
	}
	if (status != B_OK) {
		if (PrintDebug)
			printf("LPrefs :: Failure while writing to %s %s\n", name, "");
		return B_ERROR;
	}
	return B_OK;
}


status_t
LPrefs::WriteRect(const char* name, BRect rect, bool overwrite)
{
	if (PrintDebug) {
		printf("WriteRect: %s %s\n", name != NULL ? name : "",
			overwrite ? "will be replaced." : "will NOT be replaced!");
	}
	PartValue values[4] = {};
	float sides[4] = { rect.left, rect.top, rect.right, rect.bottom };
	for (int32 i = 0; i < 4; i++) {
		values[i].type = B_FLOAT_TYPE;
		values[i].floatValue = sides[i];
	}
	status_t status = WriteValue(name, kRectParts, values, 4, overwrite);
	AutoSave();
	return status;
}


status_t
LPrefs::WritePoint(const char* name, BPoint p, bool overwrite)
{
	PartValue values[2] = {};
	values[0].type = values[1].type = B_FLOAT_TYPE;
	values[0].floatValue = p.x;
	values[1].floatValue = p.y;
	status_t status = WriteValue(name, kPointParts, values, 2, overwrite);
	AutoSave();
	return status;
}


status_t
LPrefs::WriteRGB(const char* name, rgb_color col, bool overwrite)
{
	PartValue values[4] = {};
	uint8 parts[4] = { col.red, col.green, col.blue, col.alpha };
	for (int32 i = 0; i < 4; i++) {
		values[i].type = B_INT32_TYPE;
		values[i].int32Value = parts[i];
	}
	status_t status = WriteValue(name, kColorParts, values, 4, overwrite);
	AutoSave();
	return status;
}


status_t
LPrefs::WriteBool(const char* name, bool val, bool overwrite)
{
	PartValue value = {};
	value.type = B_BOOL_TYPE;
	value.boolValue = val;
	status_t status = WriteValue(name, kWholeKey, &value, 1, overwrite);
	AutoSave();
	return status;
}


status_t
LPrefs::WriteString(const char* name, const char* val, bool overwrite)
{
	PartValue value = {};
	value.type = B_STRING_TYPE;
	value.stringValue = val != NULL ? val : "";
	status_t status = WriteValue(name, kWholeKey, &value, 1, overwrite);
	AutoSave();
	return status;
}


status_t
LPrefs::RemoveRect(const char* name, int32 indx)
{
	status_t status = _RemoveParts(name, kRectParts, 4, B_FLOAT_TYPE, indx);
	AutoSave();
	return status;
}


status_t
LPrefs::RemovePoint(const char* name, int32 indx)
{
	status_t status = _RemoveParts(name, kPointParts, 2, B_FLOAT_TYPE, indx);
	AutoSave();
	return status;
}


status_t
LPrefs::RemoveRGB(const char* name, int32 indx)
{
	status_t status = _RemoveParts(name, kColorParts, 4, B_INT32_TYPE, indx);
	AutoSave();
	return status;
}


status_t
LPrefs::RemoveBool(const char* name, int32 indx)
{
	return _remove(name, indx, B_BOOL_TYPE);
}


status_t
LPrefs::RemoveString(const char* name, int32 indx)
{
	return _remove(name, indx, B_STRING_TYPE);
}


BRect
LPrefs::ReadRect(const char* name, int32 indx)
{
	return BRect(ReadFloat(name, kRectParts[0], indx),
		ReadFloat(name, kRectParts[1], indx),
		ReadFloat(name, kRectParts[2], indx),
		ReadFloat(name, kRectParts[3], indx));
}


BPoint
LPrefs::ReadPoint(const char* name, int32 indx)
{
	BPoint point(ReadFloat(name, kPointParts[0], indx),
		ReadFloat(name, kPointParts[1], indx));
	AutoSave();
	return point;
}


rgb_color
LPrefs::ReadRGB(const char* name, int32 indx)
{
	uint8 parts[4];
	for (int32 i = 0; i < 4; i++) {
		int32 value = 0;
		if (lDataMsg->FindInt32(Part(name, kColorParts[i]).String(), indx,
				&value) != B_OK)
			value = 0;
		parts[i] = (uint8)(value & 0xff);
	}
	rgb_color color = { parts[0], parts[1], parts[2], parts[3] };
	return color;
}


bool
LPrefs::ReadBool(const char* name, int32 indx)
{
	bool value = false;
	if (lDataMsg->FindBool(name, indx, &value) != B_OK)
		return false;
	return value;
}


const char*
LPrefs::ReadString(const char* name, int32 indx)
{
	const char* value = NULL;
	if (lDataMsg->FindString(name, indx, &value) != B_OK || value == NULL)
		return "";
	return value;
}


void
LPrefs::ReplaceData(BMessage* msg, bool writeNOW)
{
	// The data message handed back (what LoadData gives) stays as it is.
	if (msg != lDataMsg) {
		lDataMsg->MakeEmpty();
		if (msg != NULL) {
			Retire(lDataMsg);
			lDataMsg = msg;
		}
	}
	if (writeNOW) {
		SaveData();
		LoadData();
	}
}


void
LPrefs::AutoSave()
{
	if (lSaveAuto)
		SaveData();
}


status_t
LPrefs::_remove(const char* name, int32 indx, type_code type)
{
	status_t status = _RemoveParts(name, kWholeKey, 1, type, indx);
	AutoSave();
	return status;
}


status_t
LPrefs::_RemoveParts(const char* name, const char* const* suffixes,
	int32 count, type_code type, int32 indx)
{
	status_t result = B_OK;
	for (int32 i = 0; i < count; i++) {
		BString field = Part(name, suffixes[i]);
		type_code found;
		int32 values = 0;
		status_t status = lDataMsg->GetInfo(field.String(), &found, &values);
		// A value of another kind under the same name is not this one to
		// remove.
		if (status == B_OK && found != type)
			status = B_BAD_TYPE;
		else if (status == B_OK)
			status = lDataMsg->RemoveData(field.String(), indx);
		if (status != B_OK && result == B_OK)
			result = status;
	}
	return result;
}
