// The per-listener record and the closing of connections.
#include "ClientHandle.h"

#include <NetEndpoint.h>

#include <string.h>

#include "EncoderWrapper.h"

// The network stack's shutdown(), when it has one; set by the plug-in.
int (*shutdownfunc)(int socket, int how) = NULL;


void
CloseEndpoint(BNetEndpoint* endpoint)
{
	if (endpoint == NULL)
		return;
	if (shutdownfunc != NULL && endpoint->Socket() >= 0)
		shutdownfunc(endpoint->Socket(), 2);
	endpoint->Close();
	delete endpoint;
}


ClientHandle::ClientHandle(EncoderWrapper* owner, BNetEndpoint* endpoint)
	:
	owner(owner),
	endpoint(endpoint),
	connectTime(0),
	row(NULL),
	started(false),
	wantsMetadata(false),
	metadataCount(0),
	titleCounterSent(0),
	blocksWithoutTitle(1000),
	hasUserAgent(false),
	pendingSize(0),
	pendingLength(0),
	pendingOffset(0),
	streamPosition(0),
	lastSend(0),
	unanswered(false),
	counted(false),
	dropped(false)
{
	strcpy(address, "0.0.0.0");
	if (endpoint != NULL)
		endpoint->RemoteAddr().GetAddr(address);
}


ClientHandle::~ClientHandle()
{
	CloseEndpoint(endpoint);
}
