// For tests: the media server of this program down (as if it had not come
// up) or running again. Programs started by tests get the same with the
// environment variable VORNIX_MEDIA_SERVER=stopped (launch_media_server()
// starts it) or =unavailable (launching fails too).
#ifndef _MEDIA_SERVER_SWITCH_H
#define _MEDIA_SERVER_SWITCH_H

#include <MediaDefs.h>

class BMediaAddOn;

namespace BPrivate {

void set_media_server_running(bool running);

// For tests: an add-on of the test's own among the dormant nodes, as if the
// server had loaded it; the server keeps it from then on. Its id, or an
// error when the server is down.
media_addon_id add_media_add_on(BMediaAddOn* addOn);

}

#endif
