#include "OverlayEngine.h"

#include <InterfaceDefs.h>

#include <math.h>
#include <string.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "../video/Pixels.h"

namespace BPrivate {
namespace media {

namespace {

// Unlikely in a picture of its own, and dark where nothing shows yet.
const rgb_color kKeyColor = { 0x10, 0x00, 0x10, 0xff };


struct AreaSet {
	std::mutex lock;
	std::set<area_id> areas;
};


AreaSet&
overlay_areas()
{
	static AreaSet* set = new AreaSet;
	return *set;
}


bool
is_overlay_space(color_space space)
{
	return space == B_YCbCr422 || space == B_RGB32 || space == B_RGBA32;
}


uint32
row_bytes(color_space space, uint32 width)
{
	return RowBytesFor(space == B_RGBA32 ? B_RGB32 : space, width);
}


// a and b, both words of bytes B, G, R, A, mixed by weight / 256 of b.
inline uint32
mix(uint32 a, uint32 b, uint32 weight)
{
	uint32 keep = 256 - weight;
	uint32 redBlue = ((a & 0xff00ff) * keep + (b & 0xff00ff) * weight
		+ 0x800080) >> 8;
	uint32 alphaGreen = ((a >> 8) & 0xff00ff) * keep
		+ ((b >> 8) & 0xff00ff) * weight + 0x800080;
	return (redBlue & 0xff00ff) | (alphaGreen & 0xff00ff00);
}


// Where a target pixel takes its source from along one axis: the two
// source pixels around its centre and the second one's weight (0 to
// 256), or the nearest one alone without filtering.
struct Tap {
	uint32 first;
	uint32 second;
	uint32 weight;
};


Tap
TapFor(int32 target, float destinationStart, float destinationSize,
	float sourceStart, float sourceEnd, float sourceSize, bool filter)
{
	float s = sourceStart + ((target - destinationStart) + 0.5f)
		* sourceSize / destinationSize - 0.5f;
	s = std::clamp(s, sourceStart, sourceEnd);
	Tap tap;
	if (!filter) {
		tap.first = tap.second = (uint32)(s + 0.5f);
		tap.weight = 0;
		return tap;
	}
	tap.first = (uint32)s;
	tap.second = std::min((uint32)sourceEnd, tap.first + 1);
	tap.weight = (uint32)((s - tap.first) * 256 + 0.5f);
	return tap;
}


// The hot loops below are plain arithmetic on words, which the compiler
// does many pixels at a time (with AVX2 where the processor has it).

// A source row's pixels at the target's columns.
__attribute__((target_clones("avx2", "default"))) void
ScaleRow(const uint32* __restrict source, const Tap* __restrict columns,
	size_t count, uint32* __restrict pixels)
{
	for (size_t i = 0; i < count; i++) {
		pixels[i] = mix(source[columns[i].first], source[columns[i].second],
			columns[i].weight);
	}
}


// Where the target row holds the key colour, the mix of two scaled rows
// (weight / 256 of the lower), made opaque; the rest stays.
__attribute__((target_clones("avx2", "default"))) void
ComposeRow(uint32* __restrict target, const uint32* __restrict upper,
	const uint32* __restrict lower, uint32 weight, size_t count,
	uint32 keyWord)
{
	for (size_t i = 0; i < count; i++) {
		uint32 pixel = target[i];
		uint32 color = mix(upper[i], lower[i], weight) | 0xff000000u;
		target[i] = (pixel & 0x00ffffffu) == keyWord ? color : pixel;
	}
}


// Source rows scaled to the target's columns, the last two kept: going
// down the target, each source row is read and scaled once.
class ScaledRows {
public:
	ScaledRows(const OverlaySource& overlay, const std::vector<Tap>& columns)
		:
		fOverlay(overlay),
		fColumns(columns),
		fFrom(columns.front().first),
		fTo(columns.back().second),
		fSource(fTo - fFrom + 1)
	{
		for (Slot& slot : fSlots)
			slot.pixels.resize(columns.size());
	}

	// The row sy scaled; keep is a row whose slot must stay.
	const uint32* Row(uint32 sy, uint32 keep)
	{
		for (Slot& slot : fSlots) {
			if (slot.row == (int64)sy)
				return slot.pixels.data();
		}
		Slot& slot = fSlots[0].row == (int64)keep ? fSlots[1] : fSlots[0];
		slot.row = sy;
		ReadRow(fOverlay.space == B_RGBA32 ? B_RGB32 : fOverlay.space,
			fOverlay.bits, fOverlay.bytesPerRow, sy, fFrom, fTo,
			fSource.data());
		ScaleRow(fSource.data() - fFrom, fColumns.data(), fColumns.size(),
			slot.pixels.data());
		return slot.pixels.data();
	}

private:
	struct Slot {
		int64 row = -1;
		std::vector<uint32> pixels;
	};

	const OverlaySource& fOverlay;
	const std::vector<Tap>& fColumns;
	uint32 fFrom;
	uint32 fTo;
	std::vector<uint32> fSource;
	Slot fSlots[2];
};

}	// namespace


bool
OverlaySupported(color_space space, uint32 width, uint32 height)
{
	return is_overlay_space(space) && width >= 1 && height >= 1
		&& width <= kMaxOverlaySide && height <= kMaxOverlaySide;
}


status_t
AllocateOverlay(color_space space, uint32 width, uint32 height,
	int32 bytesPerRow, bool clearToWhite, OverlayMemory* _memory)
{
	if (_memory == NULL)
		return B_BAD_VALUE;
	if (!OverlaySupported(space, width, height))
		return B_UNSUPPORTED;
	int32 minimum = (int32)row_bytes(space, width);
	if (bytesPerRow < 0)
		bytesPerRow = minimum;
	if (bytesPerRow < minimum)
		return B_BAD_VALUE;

	size_t length = (size_t)bytesPerRow * height;
	size_t size = (length + B_PAGE_SIZE - 1) & ~(size_t)(B_PAGE_SIZE - 1);
	void* address = NULL;
	area_id area = create_area("overlay bitmap", &address, B_ANY_ADDRESS, size,
		B_FULL_LOCK, B_READ_AREA | B_WRITE_AREA);
	if (area < 0)
		return area;

	if (clearToWhite) {
		uint8 white[4];
		if (space == B_YCbCr422) {
			YCbCr color = RgbToYCbCr(Rgb{ 255, 255, 255 });
			white[0] = color.y;
			white[1] = color.cb;
			white[2] = color.y;
			white[3] = color.cr;
		} else
			memset(white, 0xff, sizeof(white));
		for (uint32 y = 0; y < height; y++) {
			uint8* row = (uint8*)address + (size_t)y * bytesPerRow;
			for (int32 x = 0; x + 4 <= minimum; x += 4)
				memcpy(row + x, white, 4);
		}
	}

	{
		std::lock_guard<std::mutex> locker(overlay_areas().lock);
		overlay_areas().areas.insert(area);
	}
	_memory->area = area;
	_memory->bits = address;
	_memory->bytesPerRow = bytesPerRow;
	_memory->length = (int32)length;
	return B_OK;
}


void
FreeOverlay(OverlayMemory* memory)
{
	if (memory == NULL || memory->area < 0)
		return;
	{
		std::lock_guard<std::mutex> locker(overlay_areas().lock);
		overlay_areas().areas.erase(memory->area);
	}
	delete_area(memory->area);
	*memory = OverlayMemory();
}


bool
IsOverlayArea(area_id area)
{
	std::lock_guard<std::mutex> locker(overlay_areas().lock);
	return overlay_areas().areas.count(area) != 0;
}


rgb_color
OverlayKeyColor()
{
	return kKeyColor;
}


void
ComposeOverlay(uint8* target, int32 targetBytesPerRow, int32 targetWidth,
	int32 targetHeight, BRect destination, BRect clip,
	const OverlaySource& overlay, rgb_color key, uint32 options)
{
	if (target == NULL || overlay.bits == NULL || overlay.width == 0
		|| overlay.height == 0 || !destination.IsValid() || !clip.IsValid()
		|| !is_overlay_space(overlay.space))
		return;

	// The source part, kept inside the bitmap.
	float sourceLeft = std::max(0.0f, overlay.source.left);
	float sourceTop = std::max(0.0f, overlay.source.top);
	float sourceRight = std::min((float)overlay.width - 1,
		overlay.source.right);
	float sourceBottom = std::min((float)overlay.height - 1,
		overlay.source.bottom);
	if (!overlay.source.IsValid() || sourceRight < sourceLeft
		|| sourceBottom < sourceTop) {
		sourceLeft = sourceTop = 0;
		sourceRight = overlay.width - 1;
		sourceBottom = overlay.height - 1;
	}
	float sourceWidth = sourceRight - sourceLeft + 1;
	float sourceHeight = sourceBottom - sourceTop + 1;
	float destinationWidth = destination.Width() + 1;
	float destinationHeight = destination.Height() + 1;
	bool filterX = (options & B_OVERLAY_FILTER_HORIZONTAL) != 0;
	bool filterY = (options & B_OVERLAY_FILTER_VERTICAL) != 0;

	int32 left = std::max({ 0, (int32)ceilf(clip.left),
		(int32)ceilf(destination.left) });
	int32 top = std::max({ 0, (int32)ceilf(clip.top),
		(int32)ceilf(destination.top) });
	int32 right = std::min({ targetWidth - 1, (int32)floorf(clip.right),
		(int32)floorf(destination.right) });
	int32 bottom = std::min({ targetHeight - 1, (int32)floorf(clip.bottom),
		(int32)floorf(destination.bottom) });

	if (right < left || bottom < top)
		return;

	// Row by row: each source row is read and scaled to the target's
	// columns once, and a target row mixes two of them where it holds
	// the key colour.
	std::vector<Tap> columns((size_t)(right - left + 1));
	for (int32 x = left; x <= right; x++) {
		columns[x - left] = TapFor(x, destination.left, destinationWidth,
			sourceLeft, sourceRight, sourceWidth, filterX);
	}
	ScaledRows rows(overlay, columns);
	uint32 keyWord = (uint32)key.blue | (uint32)key.green << 8
		| (uint32)key.red << 16;
	size_t count = columns.size();
	for (int32 y = top; y <= bottom; y++) {
		Tap tap = TapFor(y, destination.top, destinationHeight, sourceTop,
			sourceBottom, sourceHeight, filterY);
		const uint32* upper = rows.Row(tap.first, tap.second);
		const uint32* lower = rows.Row(tap.second, tap.first);
		// Rows of a screen image are whole words.
		uint32* row = (uint32*)(target + (size_t)y * targetBytesPerRow)
			+ left;
		ComposeRow(row, upper, lower, tap.weight, count, keyWord);
	}
}

}	// namespace media
}	// namespace BPrivate
