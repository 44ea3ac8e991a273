// Enlarging by bilinear interpolation in integer arithmetic: the corner
// pixels of both pictures coincide and positions step by exact fractions.
#include "scaling/ScalingStages.h"


namespace BPrivate {

namespace {

struct RGBAPixel {
	uint8	channel[4];
};


// Rows of 4-byte B_RGBA32 pixels, bytesPerRow apart.
template<typename Byte>
class RGBA32PixelBuffer {
public:
	RGBA32PixelBuffer(Byte* bits, uint32 bytesPerRow)
		:
		fBits(bits),
		fBytesPerRow(bytesPerRow)
	{
	}

	// The row offset is widened to size_t before the multiplication, so where size_t is 64 bits a
	// large picture's offset does not wrap at 32. Nothing is bounds-checked: callers keep x and y
	// inside the picture.
	Byte* PixelAt(uint32 x, uint32 y) const
	{
		return fBits + (size_t)y * fBytesPerRow + (size_t)x * 4;
	}

private:
	Byte*	fBits;
	uint32	fBytesPerRow;
};


// Walks the destination row by row while (column + fx / nx, row + fy / ny) tracks the matching
// source position. nx and ny must not be zero, and the steps may reach the last source column or
// row only at the last destination one, so that column + 1 and row + 1 exist before it. Channels,
// alpha included, are weighted independently and quotients are truncated.
template<typename Source, typename Destination>
void
scale_buffer_bilinear_work(const Source& source, Destination& destination,
	uint32 sourceWidth, uint32 sourceHeight, uint32 destinationWidth,
	uint32 destinationHeight, uint32 nx, uint32 dx, uint32 ny, uint32 dy)
{
	// The four weights of an inner pixel add up to nx * ny, so dividing by it leaves a flat colour
	// unchanged.
	const int64 area = (int64)nx * ny;
	uint32 row = 0;
	uint32 fy = 0;
	for (uint32 j = 0; j < destinationHeight; j++) {
		bool lastRow = j == destinationHeight - 1;
		uint32 column = 0;
		uint32 fx = 0;
		for (uint32 i = 0; i < destinationWidth; i++) {
			bool lastColumn = i == destinationWidth - 1;
			uint8* out = destination.PixelAt(i, j);
			// At the last column or row the position falls exactly on the source's edge, where
			// column + 1 or row + 1 would lie outside the picture. The edge cases therefore read
			// along the edge only, and the corner is a plain copy.
			if (lastRow && lastColumn) {
				const uint8* corner = source.PixelAt(sourceWidth - 1,
					sourceHeight - 1);
				for (int c = 0; c < 4; c++)
					out[c] = corner[c];
			} else if (lastRow) {
				const uint8* left = source.PixelAt(column, sourceHeight - 1);
				const uint8* right = source.PixelAt(column + 1,
					sourceHeight - 1);
				// With left 10, right 21, nx 2 and fx 1 this gives (10 * 1 + 21 * 1) / 2 = 15, the
				// half being dropped.
				for (int c = 0; c < 4; c++) {
					out[c] = (uint8)(((int64)left[c] * (nx - fx)
						+ (int64)right[c] * fx) / nx);
				}
			} else if (lastColumn) {
				const uint8* top = source.PixelAt(sourceWidth - 1, row);
				const uint8* bottom = source.PixelAt(sourceWidth - 1, row + 1);
				for (int c = 0; c < 4; c++) {
					out[c] = (uint8)(((int64)top[c] * (ny - fy)
						+ (int64)bottom[c] * fy) / ny);
				}
			} else {
				const uint8* tl = source.PixelAt(column, row);
				const uint8* tr = source.PixelAt(column + 1, row);
				const uint8* bl = source.PixelAt(column, row + 1);
				const uint8* br = source.PixelAt(column + 1, row + 1);
				int64 wx0 = nx - fx;
				int64 wx1 = fx;
				int64 wy0 = ny - fy;
				int64 wy1 = fy;
				for (int c = 0; c < 4; c++) {
					int64 sum = tl[c] * wx0 * wy0 + tr[c] * wx1 * wy0
						+ bl[c] * wx0 * wy1 + br[c] * wx1 * wy1;
					out[c] = (uint8)(sum / area);
				}
			}

			// Whole and fractional parts advance separately, so no rounding error builds up. From
			// 3 to 5 columns, nx is 2 and dx is 1: (column, fx) runs (0, 0), (0, 1), (1, 0), (1,
			// 1), then the last column. Both addends are below nx, so one carry is enough.
			column += dx / nx;
			fx += dx % nx;
			if (fx >= nx) {
				column++;
				fx -= nx;
			}
		}
		// An axis may also shrink here: from 5 to 3 rows, ny is 1 and dy is 2, so rows 0, 2 and 4
		// are taken and those between are skipped.
		row += dy / ny;
		fy += dy % ny;
		if (fy >= ny) {
			row++;
			fy -= ny;
		}
	}
}


template<typename Source>
status_t
scale_buffer_bilinear_out(const Source& source, uint8* destination,
	color_space destinationSpace, uint32 sourceWidth, uint32 sourceHeight,
	uint32 destinationWidth, uint32 destinationHeight, uint32 nx, uint32 dx,
	uint32 ny, uint32 dy, uint32 destinationBytesPerRow)
{
	if (destinationSpace != B_RGBA32)
		return B_ERROR;
	RGBA32PixelBuffer<uint8> buffer(destination, destinationBytesPerRow);
	scale_buffer_bilinear_work(source, buffer, sourceWidth, sourceHeight,
		destinationWidth, destinationHeight, nx, dx, ny, dy);
	return B_OK;
}


// Source and destination formats are resolved in two steps, each wrapping its bits in a buffer
// type, so the work template is instantiated for the pair and needs no format test per pixel.
status_t
scale_buffer_bilinear_in(const uint8* source, uint8* destination,
	color_space sourceSpace, color_space destinationSpace,
	uint32 sourceWidth, uint32 sourceHeight, uint32 destinationWidth,
	uint32 destinationHeight, uint32 nx, uint32 dx, uint32 ny, uint32 dy,
	uint32 sourceBytesPerRow, uint32 destinationBytesPerRow)
{
	if (sourceSpace != B_RGBA32)
		return B_ERROR;
	RGBA32PixelBuffer<const uint8> buffer(source, sourceBytesPerRow);
	return scale_buffer_bilinear_out(buffer, destination, destinationSpace,
		sourceWidth, sourceHeight, destinationWidth, destinationHeight, nx, dx,
		ny, dy, destinationBytesPerRow);
}

}	// namespace


// The steps are taken as given and not checked against the sizes; scale_buffer_bilinear derives
// suitable ones.
status_t
scale_buffer_bilinear_prec(const uint8* source, uint8* destination,
	color_space sourceSpace, color_space destinationSpace,
	uint32 sourceWidth, uint32 sourceHeight, uint32 destinationWidth,
	uint32 destinationHeight, uint32 nx, uint32 dx, uint32 ny, uint32 dy,
	uint32 sourceBytesPerRow, uint32 destinationBytesPerRow)
{
	// Both spaces are checked before any pixel is written.
	if (sourceSpace != B_RGBA32 || destinationSpace != B_RGBA32)
		return B_ERROR;
	return scale_buffer_bilinear_in(source, destination, sourceSpace,
		destinationSpace, sourceWidth, sourceHeight, destinationWidth,
		destinationHeight, nx, dx, ny, dy, sourceBytesPerRow,
		destinationBytesPerRow);
}


status_t
scale_buffer_bilinear(const uint8* source, uint8* destination,
	color_space sourceSpace, color_space destinationSpace,
	uint32 sourceWidth, uint32 sourceHeight, uint32 destinationWidth,
	uint32 destinationHeight, uint32 sourceBytesPerRow,
	uint32 destinationBytesPerRow)
{
	// Distances between first and last pixels are compared, hence the - 1. Each size must be at
	// least 2: a destination of 1 would make nx or ny zero, the divisor of the work loop.
	uint32 gx = gcd(sourceWidth - 1, destinationWidth - 1);
	uint32 gy = gcd(sourceHeight - 1, destinationHeight - 1);
	return scale_buffer_bilinear_prec(source, destination, sourceSpace,
		destinationSpace, sourceWidth, sourceHeight, destinationWidth,
		destinationHeight, (destinationWidth - 1) / gx,
		(sourceWidth - 1) / gx, (destinationHeight - 1) / gy,
		(sourceHeight - 1) / gy, sourceBytesPerRow, destinationBytesPerRow);
}


status_t
scale_buffer(const uint8* source, uint8* destination,
	color_space sourceSpace, color_space destinationSpace,
	uint32 sourceWidth, uint32 sourceHeight, uint32 destinationWidth,
	uint32 destinationHeight, uint32 sourceBytesPerRow,
	uint32 destinationBytesPerRow)
{
	// The signed casts refuse sizes above the int32 range along with 0 and 1, which have no two
	// corners to interpolate between.
	if ((int32)sourceWidth < 2 || (int32)sourceHeight < 2
		|| (int32)destinationWidth < 2 || (int32)destinationHeight < 2)
		return B_ERROR;
	return scale_buffer_bilinear(source, destination, sourceSpace,
		destinationSpace, sourceWidth, sourceHeight, destinationWidth,
		destinationHeight, sourceBytesPerRow, destinationBytesPerRow);
}

}	// namespace BPrivate
