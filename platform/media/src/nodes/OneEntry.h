// The listing of a node's inputs or outputs when it has just one.
#ifndef _MEDIA_ONE_ENTRY_H
#define _MEDIA_ONE_ENTRY_H

#include <SupportDefs.h>

namespace BPrivate {
namespace media {

// Hands out entry at cookie 0 and moves the cookie on; any other cookie
// is past the end of the list.
template<typename Entry>
inline status_t
NextOfOne(int32* cookie, Entry* _entry, const Entry& entry)
{
	if (cookie == NULL || _entry == NULL)
		return B_BAD_VALUE;
	if (*cookie != 0)
		return B_BAD_INDEX;
	*_entry = entry;
	(*cookie)++;
	return B_OK;
}

}	// namespace media
}	// namespace BPrivate

#endif
