// The types a new root's MIME database starts with.
#ifndef _VX_DEFAULT_MIME_TYPES_H
#define _VX_DEFAULT_MIME_TYPES_H

#include <SupportDefs.h>

namespace BPrivate {

// Installs folders, volumes, applications, links and the common file types
// with their descriptions, extensions and the generic icons. Types already
// installed keep what they have; missing parts are added.
status_t InstallDefaultMimeTypes();

}

#endif
