#include "GreeterImages.h"

#include <Bitmap.h>
#include <StorageDefs.h>
#include <String.h>
#include <TranslationUtils.h>

#include <string.h>


static const char* const kUsersFolder = "/boot/beos/system/users/";


BBitmap*
get_bitmap(uint32 type, const char* name)
{
	return BTranslationUtils::GetBitmap(type, name);
}


bool
is_folder_name(const char* name)
{
	if (name == NULL || name[0] == '\0' || strcmp(name, ".") == 0
		|| strcmp(name, "..") == 0 || strlen(name) >= B_FILE_NAME_LENGTH) {
		return false;
	}
	for (const char* c = name; *c != '\0'; c++) {
		if (*c == '/' || (unsigned char)*c < 0x20 || *c == 0x7f)
			return false;
	}
	return true;
}


BBitmap*
get_user_bitmap(const char* name)
{
	// The name comes from the user database: it must not lead out of the
	// users' folders.
	if (is_folder_name(name)) {
		BString path(kUsersFolder);
		path << name << "/UserIcon";
		BBitmap* picture = BTranslationUtils::GetBitmapFile(path.String());
		if (picture != NULL)
			return picture;
	}
	return get_bitmap('PNG ', "UserIcon");
}
