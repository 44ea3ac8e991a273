// Shrinking by area averaging: every destination pixel is the mean of the
// source area it covers, weighted by exact rational parts of pixels.
#include "scaling/ScalingStages.h"

#include <new>
#include <vector>


namespace BPrivate {

namespace {

// How one destination column takes its source pixels: a part of the
// current one, optionally moving on, whole ones, then a part of the next.
struct ColumnWeight {
	uint32	first;
	uint32	advance;
	uint32	count;
	uint32	last;
};

// 64-bit sums: 255 times the pixel area of a real buffer never overflows
// them, where 32 bits would for large ratios.
struct PixelSum {
	uint64	channel[4];
};


void
walk_row(const uint8* row, const ColumnWeight* table, PixelSum* sums,
	uint32 width, uint32 bytesPerPixel, uint32 channels, uint64 wholeWeight,
	uint64 rowWeight, bool set)
{
	const uint8* pixel = row;
	for (uint32 x = 0; x < width; x++) {
		const ColumnWeight& weight = table[x];
		uint64 sum[4];
		for (uint32 c = 0; c < channels; c++)
			sum[c] = (uint64)pixel[c] * weight.first;
		if (weight.advance)
			pixel += bytesPerPixel;
		for (uint32 i = 0; i < weight.count; i++) {
			for (uint32 c = 0; c < channels; c++)
				sum[c] += (uint64)pixel[c] * wholeWeight;
			pixel += bytesPerPixel;
		}
		// A zero last weight may stand past the row's end: not read.
		if (weight.last != 0) {
			for (uint32 c = 0; c < channels; c++)
				sum[c] += (uint64)pixel[c] * weight.last;
		}
		for (uint32 c = 0; c < channels; c++) {
			if (set)
				sums[x].channel[c] = sum[c] * rowWeight;
			else
				sums[x].channel[c] += sum[c] * rowWeight;
		}
	}
}

}	// namespace


uint32
gcd(uint32 a, uint32 b)
{
	while (b != 0) {
		uint32 rest = a % b;
		a = b;
		b = rest;
	}
	return a;
}


status_t
scale_bitmap(const uint8* source, uint8* destination, uint32 sourceWidth,
	uint32 sourceHeight, uint32 destinationWidth, uint32 destinationHeight,
	uint32 sourceBytesPerPixel, uint32 destinationBytesPerPixel,
	uint32 sourceBytesPerRow, uint32 destinationBytesPerRow)
{
	if (destinationWidth == 0 || destinationHeight == 0 || sourceWidth == 0
		|| sourceHeight == 0)
		return B_OK;

	uint32 channels = 4;
	if (sourceBytesPerPixel < channels)
		channels = sourceBytesPerPixel;
	if (destinationBytesPerPixel < channels)
		channels = destinationBytesPerPixel;

	uint32 g = gcd(sourceWidth, destinationWidth);
	uint32 P = destinationWidth / g;
	uint32 Q = sourceWidth / g;
	uint32 gy = gcd(sourceHeight, destinationHeight);
	uint32 Py = destinationHeight / gy;
	uint32 Qy = sourceHeight / gy;

	std::vector<ColumnWeight> table;
	std::vector<PixelSum> sums;
	try {
		table.resize(destinationWidth);
		sums.resize(destinationWidth);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}

	uint32 rem = P;
	for (uint32 x = 0; x < destinationWidth; x++) {
		if (Q < rem) {
			table[x] = { Q, 0, 0, 0 };
			rem -= Q;
		} else if (Q == rem) {
			table[x] = { rem, 1, 0, 0 };
			rem = P;
		} else {
			uint32 n = (Q - rem) / P;
			uint32 r = (Q - rem) - n * P;
			table[x] = { rem, 1, n, r };
			rem = P - r;
		}
	}

	uint64 divisor = (uint64)Q * Qy;
	const uint8* row = source;
	uint32 remY = Py;
	for (uint32 y = 0; y < destinationHeight; y++) {
		uint32 w = Qy < remY ? Qy : remY;
		walk_row(row, table.data(), sums.data(), destinationWidth,
			sourceBytesPerPixel, channels, P, w, true);
		remY -= w;
		if (remY == 0) {
			row += sourceBytesPerRow;
			remY = Py;
		}

		uint32 n = (Qy - w) / Py;
		for (uint32 i = 0; i < n; i++) {
			walk_row(row, table.data(), sums.data(), destinationWidth,
				sourceBytesPerPixel, channels, P, Py, false);
			row += sourceBytesPerRow;
		}

		uint32 r = (Qy - w) - n * Py;
		remY -= r;
		if (r != 0) {
			walk_row(row, table.data(), sums.data(), destinationWidth,
				sourceBytesPerPixel, channels, P, r, false);
		}

		uint8* out = destination + (size_t)y * destinationBytesPerRow;
		for (uint32 x = 0; x < destinationWidth; x++) {
			for (uint32 c = 0; c < channels; c++)
				out[c] = (uint8)(sums[x].channel[c] / divisor);
			out += destinationBytesPerPixel;
		}
	}
	return B_OK;
}

}	// namespace BPrivate
