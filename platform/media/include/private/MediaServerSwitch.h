// For tests: the media server of this program down (as if it had not come
// up) or running again. Programs started by tests get the same with the
// environment variable VORNIX_MEDIA_SERVER=stopped (launch_media_server()
// starts it) or =unavailable (launching fails too).
#ifndef _MEDIA_SERVER_SWITCH_H
#define _MEDIA_SERVER_SWITCH_H

namespace BPrivate {

void set_media_server_running(bool running);

}

#endif
