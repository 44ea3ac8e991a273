// A program's preferences in one message, kept in a flattened message file.
// Values are stored under fields named after a key: a rectangle as the
// floats "<key>_left", "<key>_top", "<key>_right" and "<key>_bottom", a point
// as the floats "<key>.x" and "<key>.y", a colour as the int32s "<key>.red",
// "<key>.green", "<key>.blue" and "<key>.alpha", bools and strings under the
// key itself. A field may hold several values, chosen by index.
//
// The data message is one per program: every LPrefs constructed loads its
// file into a new message that then serves all LPrefs objects. It is not
// locked; callers that share it between threads lock around it themselves.
#ifndef _L_PREFS_H
#define _L_PREFS_H

#include <Entry.h>
#include <GraphicsDefs.h>
#include <Message.h>
#include <Point.h>
#include <Rect.h>
#include <SupportDefs.h>

// The program's data message. A message replaced by a later constructor or
// by ReplaceData stays allocated (emptied in the latter case) until the
// program ends, so a pointer taken from it never dangles.
extern BMessage* lDataMsg;
// Whether LPrefs prints its failures and overwrites to standard output; set
// by every constructor.
extern bool PrintDebug;

class LPrefs {
public:
	// f is the file's path (a link there is not followed); a is the
	// auto-save switch: every change is then written to the file at once.
								LPrefs(const char* f, bool a, bool debug);

	// Loads the file into the data message, which stays unchanged when the
	// file cannot be opened or holds no message. Never NULL.
			BMessage*			LoadData();
	// Replaces the file whole with the data message (ReplaceFile): B_OK,
	// or B_ERROR, the file as it was, when it cannot be written.
			status_t			SaveData();

	// With overwrite, a value already under the key (its first field
	// decides) has its index 0 replaced; otherwise one value is appended.
	// A value of several fields is written whole or not at all: the result
	// is B_OK or the first failure (B_BAD_TYPE for a field of another type,
	// B_NAME_NOT_FOUND for a part missing from an overwritten value).
			status_t			WriteRect(const char* name, BRect rect,
									bool overwrite);
			status_t			WritePoint(const char* name, BPoint p,
									bool overwrite);
			status_t			WriteRGB(const char* name, rgb_color col,
									bool overwrite);
			status_t			WriteBool(const char* name, bool val,
									bool overwrite);
			status_t			WriteString(const char* name,
									const char* val, bool overwrite);

	// Remove the value at indx from each field of the value: B_OK or the
	// first failure (B_NAME_NOT_FOUND, B_BAD_INDEX, B_BAD_TYPE for a field
	// of another type, which is left alone).
			status_t			RemoveRect(const char* name, int32 indx);
			status_t			RemovePoint(const char* name, int32 indx);
			status_t			RemoveRGB(const char* name, int32 indx);
			status_t			RemoveBool(const char* name, int32 indx);
			status_t			RemoveString(const char* name, int32 indx);

	// A missing field or value reads as 0, false or the empty string.
			BRect				ReadRect(const char* name, int32 indx);
	// Saves the file too when auto-save is on.
			BPoint				ReadPoint(const char* name, int32 indx);
			rgb_color			ReadRGB(const char* name, int32 indx);
			bool				ReadBool(const char* name, int32 indx);
	// Points into the data message: valid until that field changes or the
	// data message is replaced. Never NULL.
			const char*			ReadString(const char* name, int32 indx);

	// Makes msg (taken over) the data message, the current one emptied;
	// with writeNOW it is then saved and loaded back. A NULL msg only
	// empties the current message; the data message itself is kept as it
	// is.
			void				ReplaceData(BMessage* msg, bool writeNOW);

private:
			void				AutoSave();
			status_t			_remove(const char* name, int32 indx,
									type_code type);
			status_t			_RemoveParts(const char* name,
									const char* const* suffixes,
									int32 count, type_code type,
									int32 indx);

private:
			BEntry				lEntry;
			bool				lSaveAuto;
};

#endif
