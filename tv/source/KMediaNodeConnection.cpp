/*
 * Gives each member an explicit value, so an unfilled connection compares equal to the null
 * constants.
 */
#include "KMediaNodeConnection.h"


KMediaNodeConnection::KMediaNodeConnection()
	:
	sourceNode(media_node::null),
	destinationNode(media_node::null),
	source(media_source::null),
	destination(media_destination::null),
	format()
{
}
