// The exported C functions, over the program's one store.
#include <GFLocale.h>

#include "LocaleShared.h"

namespace GFPrivate {

std::recursive_mutex&
LocaleLock()
{
	static std::recursive_mutex sLock;
	return sLock;
}


// The store is made and published under the library's lock; its filter is
// added afterwards, outside it (see GFLocale::_InstallFilter()).
GFLocale*
SharedLocale()
{
	GFLocale* made = NULL;
	{
		std::lock_guard<std::recursive_mutex> locker(LocaleLock());
		if (GFLocale::sInstance != NULL)
			return GFLocale::sInstance;
		made = GFLocale::sInstance = new GFLocale(false);
	}
	made->_InstallFilter();
	return made;
}

}	// namespace GFPrivate


using GFPrivate::SharedLocale;


const char*
get_local_string(const char* key)
{
	return SharedLocale()->getTextByKey(key);
}


const char*
get_preferred_language()
{
	return SharedLocale()->getPreferredLanguages();
}


status_t
set_preferred_language(int32 /*unused*/, const char* code)
{
	return SharedLocale()->setPreferredLanguages(code, true);
}


status_t
get_available_language(int32 index, char* name, char* code)
{
	return SharedLocale()->getAvailableLanguage(code, name, index);
}
