/*
 * Keeps the owner for the representations and does not delete it.
 */
#include <RealIcon.h>


namespace BPrivate {

RealIcon::RealIcon(BIcon* owner)
	:
	fOwner(owner)
{
}


RealIcon::~RealIcon()
{
}

}	// namespace BPrivate
