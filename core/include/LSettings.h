// Settings kept as typed attributes of one file, one attribute per key; the
// file's own data is left alone. Rectangles, points and colours are split
// into one int32 attribute per part, named by the key followed by
// ".left"/".top"/".right"/".bottom", ".x"/".y" or
// ".red"/".green"/".blue"/".alpha".
//
// Writes open the file by its path each time and report nothing: a file that
// does not exist takes no writes (CreateFile makes it). Reads go through the
// node opened at construction, ChangeFile or CreateFile; a missing key, or
// one of a type other than bool, int32 or string, reads as empty (false, 0,
// "", a zero rectangle, point or colour).
//
// The trailing "encrypt"/"encrypted" arguments are accepted for the callers'
// sake and change nothing: values are stored as they are.
#ifndef _L_SETTINGS_H
#define _L_SETTINGS_H

#include <GraphicsDefs.h>
#include <Node.h>
#include <Point.h>
#include <Rect.h>
#include <String.h>
#include <SupportDefs.h>

class LSettings {
public:
								LSettings(const char* file);

			void				ChangeFile(const char* newFile);
			bool				FileExists();
	// Makes "file" (the kept path when it is empty) when it is missing, or
	// touches it; then reopens the kept path. Returns FileExists().
			bool				CreateFile(const char* file);

			status_t			RenameAttribute(BString name,
									BString new_name);

			void				WriteBool(const char* name, bool value,
									bool encrypt = false);
			void				WriteInt32(const char* name, int32 value,
									bool encrypt = false);
			void				WriteString(const char* name,
									const char* value, bool encrypt = false);
	// Coordinates keep their integer part (toward zero).
			void				WriteRect(const char* name, BRect value,
									bool encrypt = false);
			void				WritePoint(const char* name, BPoint value,
									bool encrypt = false);
			void				WriteRGB(const char* name, rgb_color value,
									bool encrypt = false);

			bool				ReadBool(const char* name,
									bool encrypted = false);
			int32				ReadInt32(const char* name,
									bool encrypted = false);
	// The whole text, up to its first zero byte.
			BString				ReadString(const char* name,
									bool encrypted = false);
			BRect				ReadRect(const char* name,
									bool encrypted = false);
			BPoint				ReadPoint(const char* name,
									bool encrypted = false);
			rgb_color			ReadRGB(const char* name,
									bool encrypted = false);

			void				WriteWindowFrame(BRect rect);
			BRect				ReadWindowFrame();

private:
	// The attribute as text: a bool's byte or an int32 in decimal, a
	// string as it is; empty when missing or of another type.
			BString				r_attr(const char* name);
			void				_WriteAttr(const char* name, type_code type,
									const void* data, size_t size);
			void				_WriteInt32(const BString& name,
									int32 value);
			int32				_ReadInt32(const BString& name);

private:
			BString				CurFile;
			BNode				pref_file;
};

#endif
