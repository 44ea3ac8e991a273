// vx_default_mime_types: fills the MIME database of the root in VORNIX_ROOT
// with the default types. Types already there keep their settings.
#include <stdio.h>
#include <string.h>

#include "mime/DefaultMimeTypes.h"

int
main()
{
	status_t status = BPrivate::InstallDefaultMimeTypes();
	if (status != B_OK) {
		fprintf(stderr, "vx_default_mime_types: %s\n", strerror(status));
		return 1;
	}
	return 0;
}
