// Path data ("M 0 0 L 10 10 Z") into a path.
#ifndef _PICTOR_SVG_PATH_DATA_H
#define _PICTOR_SVG_PATH_DATA_H

class BVPath;

namespace BPrivate {

// Reads the commands up to the end of the text or its first error, as SVG
// does; without the end record. NULL reads as empty data.
void ReadPathData(const char* data, BVPath& path);

}	// namespace BPrivate

#endif
