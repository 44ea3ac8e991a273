// The position a Seek() asks for, shared by the memory streams.
#ifndef _VX_SEEK_TARGET_H
#define _VX_SEEK_TARGET_H

#include <SupportDefs.h>

#include <stdio.h>

namespace vx_io {

// The new position, or B_BAD_VALUE for an unknown mode, a position before
// the start or one that does not fit an off_t.
inline off_t
SeekTarget(off_t offset, uint32 seekMode, off_t current, off_t end)
{
	off_t base;
	switch (seekMode) {
		case SEEK_SET:
			base = 0;
			break;
		case SEEK_CUR:
			base = current;
			break;
		case SEEK_END:
			base = end;
			break;
		default:
			return B_BAD_VALUE;
	}
	off_t target;
	if (__builtin_add_overflow(base, offset, &target) || target < 0)
		return B_BAD_VALUE;
	return target;
}

}

#endif
