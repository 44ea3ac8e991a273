// Helpers of the layout library for the programs that use it.
#ifndef _ARRANGE_MUTILS_H
#define _ARRANGE_MUTILS_H

class MUtils {
public:
	// The address of a function of a library the program has already
	// loaded, or NULL. The library is named as on the platform ("socket",
	// "root", "be", "media", ...: the library lib<name>.so and the Linux
	// libraries that hold its functions) or by its file name
	// ("libsndfile.so.1"), never by a path. Nothing is loaded that was
	// not.
	static	void*				Function(const char* symbol,
									const char* library);
};

#endif
