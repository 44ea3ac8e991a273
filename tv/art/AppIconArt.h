// The viewer's application icon, drawn by our own code: a television with
// colour bars on its screen.
#ifndef _HTV_APP_ICON_ART_H
#define _HTV_APP_ICON_ART_H

#include <SupportDefs.h>

#include <vector>

class BBitmap;

// The icon side by side of size pixels in B_RGBA32; NULL on failure.
BBitmap* DrawAppIcon(int32 size);

// The platform's legacy icon form: size x size palette indexes, the
// transparent index where the picture is clear.
std::vector<uint8> IconToCMAP8(const BBitmap* icon);

#endif
