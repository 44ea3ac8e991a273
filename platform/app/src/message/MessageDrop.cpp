/*
 * Marks a message as dropped and records its drop point and offset; NULL is ignored.
 */
#include <private/AppPrivate.h>

#include <Message.h>

#include "MessageData.h"

namespace BPrivate {

void
SetDropped(BMessage* message, BPoint where, BPoint offset)
{
	if (message == NULL)
		return;
	MessageData& data = MessageAccess::Data(*message);
	data.wasDropped = true;
	data.dropPoint = where;
	data.dropOffset = offset;
}

}
