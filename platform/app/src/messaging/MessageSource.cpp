// Who sent a delivered message, as the transport saw it.
#include <private/AppPrivate.h>

#include <Message.h>

#include "Tokens.h"
#include "../message/MessageData.h"
#include "../transport/Transport.h"

namespace BPrivate {

// The team comes from the connection's peer, not from anything in the message's fields. The result
// is -1 for NULL, for a message not delivered, and for a remote one without a connection.
team_id
MessageSourceTeam(const BMessage* message)
{
	if (message == NULL)
		return -1;
	const DeliveryInfo& delivery = MessageAccess::Delivery(*message);
	if (!delivery.delivered)
		return -1;
	if (!delivery.remoteSource)
		return CurrentTeam();
	return delivery.connection ? delivery.connection->Peer() : -1;
}


bool
MessageSourceConnected(const BMessage* message)
{
	if (message == NULL)
		return false;
	const DeliveryInfo& delivery = MessageAccess::Delivery(*message);
	// A local sender has no connection to lose, so delivery alone is enough.
	if (!delivery.remoteSource)
		return delivery.delivered;
	return delivery.connection && delivery.connection->IsOpen();
}

}
