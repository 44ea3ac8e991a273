/*
 * Keeps a node's parameter web and hands notices to the media server when the web or a parameter
 * changes. SetParameterWeb swaps the web under the lock, then deletes the old one and sends its
 * notice after unlocking. The two broadcast methods need a node that has an id.
 */
#include <Controllable.h>

#include <Message.h>
#include <ParameterWeb.h>

#include <mutex>

#include "MediaServer.h"
#include "NodeAccess.h"

using namespace BPrivate::media;

namespace {

// The lock is kept as an untyped pointer, so it must be deleted through this cast too.
std::recursive_mutex*
lock_of(void* lock)
{
	return (std::recursive_mutex*)lock;
}

}	// namespace


BControllable::BControllable()
	:
	BMediaNode("XXX"),
	fWeb(NULL),
	fWebLock(new std::recursive_mutex)
{
	AddNodeKind(B_CONTROLLABLE);
}


BControllable::~BControllable()
{
	delete fWeb;
	delete lock_of(fWebLock);
}


BParameterWeb*
BControllable::Web()
{
	return fWeb;
}


bool
BControllable::LockParameterWeb()
{
	lock_of(fWebLock)->lock();
	return true;
}


void
BControllable::UnlockParameterWeb()
{
	lock_of(fWebLock)->unlock();
}


// Takes over the web, which is deleted when replaced or with the node. The lock is recursive, so a
// thread already inside LockParameterWeb can call this.
status_t
BControllable::SetParameterWeb(BParameterWeb* web)
{
	BParameterWeb* old;
	{
		std::lock_guard<std::recursive_mutex> locker(*lock_of(fWebLock));
		old = fWeb;
		fWeb = web;
		if (web != NULL)
			NodeAccess::SetWebNode(web, Node());
	}
	// Setting the same web again must not delete it.
	if (old != web)
		delete old;

	if (ID() >= 0) {
		BMessage notice(B_MEDIA_WEB_CHANGED);
		media_node node = Node();
		notice.AddData("be:node", B_RAW_TYPE, &node, sizeof(node));
		MediaServer::Get().Notify(&notice, ID());
	}
	return B_OK;
}


status_t
BControllable::HandleMessage(int32 message, const void* data, size_t size)
{
	return BMediaNode::HandleMessage(message, data, size);
}


status_t
BControllable::BroadcastChangedParameter(int32 id)
{
	if (ID() < 0)
		return B_MEDIA_BAD_NODE;
	BMessage notice(B_MEDIA_PARAMETER_CHANGED);
	media_node node = Node();
	notice.AddData("be:node", B_RAW_TYPE, &node, sizeof(node));
	notice.AddInt32("be:parameter", id);
	MediaServer::Get().Notify(&notice, ID());
	return B_OK;
}


status_t
BControllable::BroadcastNewParameterValue(bigtime_t when, int32 id,
	void* newValue, size_t valueSize)
{
	if (ID() < 0)
		return B_MEDIA_BAD_NODE;
	// NULL is accepted only for a value of size 0.
	if (newValue == NULL && valueSize > 0)
		return B_BAD_VALUE;
	BMessage notice(B_MEDIA_NEW_PARAMETER_VALUE);
	media_node node = Node();
	notice.AddData("be:node", B_RAW_TYPE, &node, sizeof(node));
	notice.AddInt32("be:parameter", id);
	notice.AddInt64("be:when", when);
	notice.AddData("be:value", B_RAW_TYPE, newValue, valueSize);
	MediaServer::Get().Notify(&notice, ID());
	return B_OK;
}
