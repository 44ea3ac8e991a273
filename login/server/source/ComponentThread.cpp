// The component thread: takes codes sent to it with send_data and counts
// them as requests until it is told to end.
#include "Server.h"

#include <OS.h>


int32
PServer::Component(void* serv)
{
	PServer* server = (PServer*)serv;
	for (;;) {
		thread_id sender;
		char buffer[5];
		int32 code = receive_data(&sender, buffer, sizeof(buffer));
		if (code == kComponentQuit)
			return 0;
		atomic_add(&server->fRequests, 1);
		server->fComTask.op_mask = 0;
	}
}
