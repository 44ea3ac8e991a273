// The per-representation callbacks the icon runs over its map.
#ifndef _PICTOR_ICON_CALLBACKS_H
#define _PICTOR_ICON_CALLBACKS_H

#include <SupportDefs.h>

class BMallocIO;
class BIcon;
class BNode;

namespace BPrivate {

class RealIcon;

void _IconPartDoHeader(RealIcon* icon, BMallocIO& buffer, uint8 slot);

// Builds the representations an index attribute lists, and the legacy ones
// when there is no usable index.
status_t ReadIconFromNode(BIcon* icon, const BNode& node, const char* prefix,
	const char* name);

}	// namespace BPrivate

status_t _SaveEach(BPrivate::RealIcon* icon, BNode& node, const char* prefix,
	const char* name);
void _RemoveEachAttr(BPrivate::RealIcon* icon);

#endif
