// The icons shown for nodes that have none of their own and whose types
// have none either. They are drawn here from simple shapes, in the system
// colour map, so that there is always an icon.
#ifndef _VX_GENERIC_ICONS_H
#define _VX_GENERIC_ICONS_H

#include <Mime.h>

#include <vector>

namespace BPrivate {

enum generic_icon {
	kGenericFileIcon,
	kGenericFolderIcon,
	kGenericVolumeIcon,
	kGenericApplicationIcon
};

// size x size colour map indices, B_TRANSPARENT_8_BIT around the shape.
std::vector<uint8> DrawGenericIcon(generic_icon which, icon_size size);

}

#endif
