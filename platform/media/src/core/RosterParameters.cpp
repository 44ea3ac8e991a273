// The roster: parameter webs and the watchers of notices.
#include <MediaRoster.h>

#include <Controllable.h>
#include <ParameterWeb.h>

#include "RosterAccess.h"

using namespace BPrivate::media;


// Hands out a copy of the node's web, made on the node's side, so the caller can use it without
// holding the node's web lock. The copy is the caller's to delete.
status_t
BMediaRoster::GetParameterWebFor(const media_node& node, BParameterWeb** _web)
{
	if (_web == NULL)
		return B_BAD_VALUE;
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	NodeReference live(MediaServer::Get().AcquireNode(node.node));
	if (!live)
		return B_MEDIA_BAD_NODE;
	if (AsControllable(live.Get()) == NULL)
		return B_MEDIA_BAD_NODE;

	BParameterWeb* copy = NULL;
	status = CallForResult(NodeAccess::Port(live.Get()), &copy,
		[](BMediaNode* target, BParameterWeb*& result) {
			BControllable* controllable = AsControllable(target);
			// Held until the copy is complete, so the web cannot change under the lock halfway
			// through. The unlock is reached with or without a web.
			controllable->LockParameterWeb();
			BParameterWeb* web = controllable->Web();
			if (web != NULL)
				result = NodeAccess::CopyWeb(web, target->Node());
			controllable->UnlockParameterWeb();
			return web != NULL ? B_OK : B_NAME_NOT_FOUND;
		});
	if (status != B_OK) {
		// Still NULL when the node has no web; deleting NULL does nothing.
		delete copy;
		return status;
	}
	*_web = copy;
	return B_OK;
}


status_t
BMediaRoster::StartWatching(const BMessenger& target)
{
	return StartWatching(target, B_MEDIA_WILDCARD);
}


status_t
BMediaRoster::StartWatching(const BMessenger& target, int32 notificationType)
{
	if (!target.IsValid())
		return B_BAD_VALUE;
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	// The -1 marks a watcher that is not tied to one node.
	MediaServer::Get().AddWatcher(Watcher{target, -1, notificationType});
	return B_OK;
}


status_t
BMediaRoster::StartWatching(const BMessenger& target, const media_node& node,
	int32 notificationType)
{
	// A negative id is refused because -1 would turn this into a watcher for all nodes.
	if (!target.IsValid() || node.node < 0)
		return B_BAD_VALUE;
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	if (!MediaServer::Get().IsRegistered(node.node))
		return B_MEDIA_BAD_NODE;
	MediaServer::Get().AddWatcher(Watcher{target, node.node,
		notificationType});
	return B_OK;
}


status_t
BMediaRoster::StopWatching(const BMessenger& target)
{
	return StopWatching(target, B_MEDIA_WILDCARD);
}


// Describes the watcher by the same three values as StartWatching(), so pass the notification type
// that was used there.
status_t
BMediaRoster::StopWatching(const BMessenger& target, int32 notificationType)
{
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	return MediaServer::Get().RemoveWatcher(Watcher{target, -1,
		notificationType});
}


status_t
BMediaRoster::StopWatching(const BMessenger& target, const media_node& node,
	int32 notificationType)
{
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	// Unlike in StartWatching(), the node need not be registered, so a watch can still be given up
	// after its node has gone.
	return MediaServer::Get().RemoveWatcher(Watcher{target, node.node,
		notificationType});
}
