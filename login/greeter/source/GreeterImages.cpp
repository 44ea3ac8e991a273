#include "GreeterImages.h"

#include <Bitmap.h>
#include <StorageDefs.h>
#include <String.h>
#include <TranslationUtils.h>

#include <string.h>

#include <mutex>
#include <string>
#include <thread>


static const char* const kUsersFolder = "/boot/beos/system/users/";


namespace {

// A picture read ahead in a thread of its own, until get_bitmap() takes it.
class ReadAhead {
public:
	// The thread ends before the program does; a picture nobody took goes
	// with the program.
	~ReadAhead()
	{
		if (fThread.joinable())
			fThread.join();
	}

	void Start(uint32 type, const char* name)
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (fThread.joinable() || fTaken)
			return;
		fType = type;
		fName = name;
		fThread = std::thread([this] {
			fBitmap = BTranslationUtils::GetBitmap(fType, fName.c_str());
		});
	}

	// The picture read ahead when it is that one (the caller owns it).
	bool Take(uint32 type, const char* name, BBitmap** bitmap)
	{
		std::lock_guard<std::mutex> guard(fLock);
		if (!fThread.joinable() || fTaken || type != fType || fName != name)
			return false;
		fThread.join();
		*bitmap = fBitmap;
		fBitmap = NULL;
		fTaken = true;
		return true;
	}

private:
	std::mutex fLock;
	std::thread fThread;
	uint32 fType = 0;
	std::string fName;
	BBitmap* fBitmap = NULL;
	bool fTaken = false;
};

ReadAhead sReadAhead;

}


void
read_bitmap_ahead(uint32 type, const char* name)
{
	sReadAhead.Start(type, name);
}


BBitmap*
get_bitmap(uint32 type, const char* name)
{
	BBitmap* bitmap;
	if (sReadAhead.Take(type, name, &bitmap))
		return bitmap;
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
