#include <kivra/FindDirectory.h>

#include <Path.h>


status_t
find_directory_r(directory_which which, BPath* path, bool create,
	BVolume* volume)
{
	if (path == NULL)
		return B_BAD_VALUE;
	// The platform's look-up keeps no shared state: every call builds its
	// path anew, so it serves any thread as it is.
	return find_directory(which, path, create, volume);
}
