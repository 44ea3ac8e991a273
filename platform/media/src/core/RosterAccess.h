// Shared steps of the roster's calls.
#ifndef _MEDIA_ROSTER_ACCESS_H
#define _MEDIA_ROSTER_ACCESS_H

#include "MediaServer.h"
#include "NodeAccess.h"

namespace BPrivate {
namespace media {

// B_OK when the server runs (its own nodes made), else
// B_MEDIA_SYSTEM_FAILURE.
inline status_t
ServerReady()
{
	return MediaServer::Get().IsRunning() ? (status_t)B_OK
		: (status_t)B_MEDIA_SYSTEM_FAILURE;
}

}	// namespace media
}	// namespace BPrivate

#endif
