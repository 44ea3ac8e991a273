// The display name of a device, from the hardware-name file.
#include "Server.h"

#include "RequestFields.h"
#include "ServerProtocol.h"

#include <DeviceHelpers.h>
#include <Message.h>
#include <String.h>


void
PServer::_DeviceName(BMessage* msg)
{
	// Without a device there is nothing to look up: an empty key would
	// match the start of the file.
	const char* device = RequestString(msg, P_FIELD_DEVICE);
	BString name;
	if (device[0] != '\0')
		name = GetUserDeviceName(device);

	// The answer is the request itself with the name added; a "name" the
	// client put in does not stand in its way.
	msg->RemoveName(P_FIELD_NAME);
	msg->AddString(P_FIELD_NAME, name.String());
	msg->SendReply(msg);
	atomic_add(&fRequests, 1);
}
