// Vorn-Server: the login server of the multi-user system.
#include "Server.h"

#include <memory>


int
main()
{
	std::unique_ptr<PServer> server(new PServer());
	if (server->InitCheck() != B_OK)
		return 1;
	server->Run();
	return 0;
}
