#include "OverlayEngine.h"

#include <InterfaceDefs.h>

#include <immintrin.h>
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


// Filter weights are in 1/128 steps: a pair of them fits the bytes the
// vector loops multiply with.
const uint32 kWeightOne = 128;


// a and b, both words of bytes B, G, R, A, mixed by weight / 128 of b.
inline uint32
mix(uint32 a, uint32 b, uint32 weight)
{
	uint32 keep = kWeightOne - weight;
	uint32 redBlue = ((a & 0xff00ff) * keep + (b & 0xff00ff) * weight
		+ 0x400040) >> 7;
	uint32 alphaGreen = (((a >> 8) & 0xff00ff) * keep
		+ ((b >> 8) & 0xff00ff) * weight + 0x400040) >> 7;
	return (redBlue & 0xff00ff) | (alphaGreen & 0xff00ff) << 8;
}


// Where a target pixel takes its source from along one axis: the two
// source pixels around its centre and the second one's weight (0 to
// 127), or the nearest one alone without filtering.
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
	tap.weight = (uint32)((s - tap.first) * kWeightOne + 0.5f);
	if (tap.weight >= kWeightOne) {
		tap.first = tap.second;
		tap.weight = 0;
	}
	return tap;
}


// N target columns for a vector loop (8 or 16): the source pixels they
// take, as places in a window of 2N from base on, and the byte pairs of
// their weights in the order the bytes are unpacked, four pixels to a
// 128-bit lane (pixels 0, 1, 4, 5, ... then 2, 3, 6, 7, ...). Blocks whose
// columns span more than the window are scaled one pixel at a time.
template<int N>
struct alignas(N * 4) ColumnBlock {
	int32 first[N];
	int32 second[N];
	int8 lowWeights[N * 4];
	int8 highWeights[N * 4];
	uint32 base;
	bool wide;
	bool fits;
};


template<int N>
std::vector<ColumnBlock<N>>
BlocksFor(const std::vector<Tap>& columns)
{
	std::vector<ColumnBlock<N>> blocks(columns.size() / N);
	for (size_t b = 0; b < blocks.size(); b++) {
		ColumnBlock<N>& block = blocks[b];
		const Tap* taps = &columns[b * N];
		block.base = taps[0].first;
		uint32 last = taps[0].first;
		for (int i = 0; i < N; i++) {
			// Columns only go right; a weightless pixel mixes with itself.
			uint32 second = taps[i].weight == 0 ? taps[i].first
				: taps[i].second;
			last = std::max(last, second);
			block.first[i] = (int32)(taps[i].first - block.base);
			block.second[i] = (int32)(second - block.base);
		}
		block.fits = last - block.base < 2 * N;
		block.wide = last - block.base >= N;
		for (int half = 0; half < 2; half++) {
			int8* weights = half == 0 ? block.lowWeights : block.highWeights;
			for (int p = 0; p < N / 2; p++) {
				int pixel = p / 2 * 4 + half * 2 + p % 2;
				uint32 weight = taps[pixel].weight;
				if (weight == 0)
					weight = 1;
				for (int channel = 0; channel < 4; channel++) {
					weights[p * 8 + channel * 2] = (int8)(kWeightOne - weight);
					weights[p * 8 + channel * 2 + 1] = (int8)weight;
				}
			}
		}
	}
	return blocks;
}


void
ScaleRowPlain(const uint32* source, const Tap* columns, size_t count,
	uint32* pixels)
{
	for (size_t i = 0; i < count; i++) {
		pixels[i] = mix(source[columns[i].first], source[columns[i].second],
			columns[i].weight);
	}
}


// Eight mixed pairs of pixels: a from the low and b from the high bytes
// of each byte pair, by the weight pairs given.
__attribute__((target("avx2"))) inline __m256i
MixEight(__m256i a, __m256i b, __m256i lowWeights, __m256i highWeights)
{
	// (a * keep + b * weight + 64) >> 7, per byte.
	const __m256i round = _mm256_set1_epi16(1 << 8);
	__m256i low = _mm256_mulhrs_epi16(
		_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), lowWeights), round);
	__m256i high = _mm256_mulhrs_epi16(
		_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), highWeights), round);
	return _mm256_packus_epi16(low, high);
}


// The source must be readable sixteen words past the last column's.
__attribute__((target("avx2"))) void
ScaleRowAvx2(const uint32* source, const Tap* columns,
	const ColumnBlock<8>* blocks, size_t count, uint32* pixels)
{
	const __m256i seven = _mm256_set1_epi32(7);
	size_t done = 0;
	for (; done + 8 <= count; done += 8) {
		const ColumnBlock<8>& block = blocks[done / 8];
		if (!block.fits) {
			ScaleRowPlain(source, columns + done, 8, pixels + done);
			continue;
		}
		const uint32* window = source + block.base;
		__m256i first = _mm256_load_si256((const __m256i*)block.first);
		__m256i second = _mm256_load_si256((const __m256i*)block.second);
		__m256i near = _mm256_loadu_si256((const __m256i*)window);
		__m256i a = _mm256_permutevar8x32_epi32(near, first);
		__m256i b = _mm256_permutevar8x32_epi32(near, second);
		if (block.wide) {
			__m256i far = _mm256_loadu_si256((const __m256i*)(window + 8));
			a = _mm256_blendv_epi8(a, _mm256_permutevar8x32_epi32(far, first),
				_mm256_cmpgt_epi32(first, seven));
			b = _mm256_blendv_epi8(b, _mm256_permutevar8x32_epi32(far, second),
				_mm256_cmpgt_epi32(second, seven));
		}
		_mm256_storeu_si256((__m256i*)(pixels + done), MixEight(a, b,
			_mm256_load_si256((const __m256i*)block.lowWeights),
			_mm256_load_si256((const __m256i*)block.highWeights)));
	}
	ScaleRowPlain(source, columns + done, count - done, pixels + done);
}


// Sixteen mixed pairs of pixels, as MixEight.
__attribute__((target("avx512f,avx512bw"))) inline __m512i
MixSixteen(__m512i a, __m512i b, __m512i lowWeights, __m512i highWeights)
{
	const __m512i round = _mm512_set1_epi16(1 << 8);
	__m512i low = _mm512_mulhrs_epi16(
		_mm512_maddubs_epi16(_mm512_unpacklo_epi8(a, b), lowWeights), round);
	__m512i high = _mm512_mulhrs_epi16(
		_mm512_maddubs_epi16(_mm512_unpackhi_epi8(a, b), highWeights), round);
	return _mm512_packus_epi16(low, high);
}


// Sixteen columns a step, their source pixels taken from two registers'
// worth of the row; the source must be readable thirty-two words past the
// last column's.
__attribute__((target("avx512f,avx512bw"))) void
ScaleRowAvx512(const uint32* source, const Tap* columns,
	const ColumnBlock<16>* blocks, size_t count, uint32* pixels)
{
	size_t done = 0;
	for (; done + 16 <= count; done += 16) {
		const ColumnBlock<16>& block = blocks[done / 16];
		if (!block.fits) {
			ScaleRowPlain(source, columns + done, 16, pixels + done);
			continue;
		}
		const uint32* window = source + block.base;
		__m512i near = _mm512_loadu_si512(window);
		__m512i far = _mm512_loadu_si512(window + 16);
		__m512i a = _mm512_permutex2var_epi32(near,
			_mm512_load_si512(block.first), far);
		__m512i b = _mm512_permutex2var_epi32(near,
			_mm512_load_si512(block.second), far);
		_mm512_storeu_si512(pixels + done, MixSixteen(a, b,
			_mm512_load_si512(block.lowWeights),
			_mm512_load_si512(block.highWeights)));
	}
	ScaleRowPlain(source, columns + done, count - done, pixels + done);
}


// Where the target row holds the key colour, the mix of two scaled rows
// (weight / 128 of the lower), made opaque; the rest stays.
void
ComposeRowPlain(uint32* target, const uint32* upper, const uint32* lower,
	uint32 weight, size_t count, uint32 keyWord)
{
	for (size_t i = 0; i < count; i++) {
		uint32 pixel = target[i];
		uint32 color = mix(upper[i], lower[i], weight) | 0xff000000u;
		target[i] = (pixel & 0x00ffffffu) == keyWord ? color : pixel;
	}
}


__attribute__((target("avx2"))) void
ComposeRowAvx2(uint32* target, const uint32* upper, const uint32* lower,
	uint32 weight, size_t count, uint32 keyWord)
{
	const __m256i key = _mm256_set1_epi32((int32)keyWord);
	const __m256i colorBits = _mm256_set1_epi32(0x00ffffff);
	const __m256i opaque = _mm256_set1_epi32((int32)0xff000000u);
	// A weightless mix takes the upper row alone.
	uint32 used = weight == 0 ? 1 : weight;
	const __m256i weights = _mm256_set1_epi16(
		(int16)((kWeightOne - used) | used << 8));
	const uint32* other = weight == 0 ? upper : lower;
	size_t i = 0;
	for (; i + 8 <= count; i += 8) {
		__m256i pixel = _mm256_loadu_si256((const __m256i*)(target + i));
		__m256i color = _mm256_or_si256(opaque, MixEight(
			_mm256_loadu_si256((const __m256i*)(upper + i)),
			_mm256_loadu_si256((const __m256i*)(other + i)), weights, weights));
		__m256i keyed = _mm256_cmpeq_epi32(
			_mm256_and_si256(pixel, colorBits), key);
		_mm256_storeu_si256((__m256i*)(target + i),
			_mm256_blendv_epi8(pixel, color, keyed));
	}
	ComposeRowPlain(target + i, upper + i, lower + i, weight, count - i,
		keyWord);
}


__attribute__((target("avx512f,avx512bw"))) void
ComposeRowAvx512(uint32* target, const uint32* upper, const uint32* lower,
	uint32 weight, size_t count, uint32 keyWord)
{
	const __m512i key = _mm512_set1_epi32((int32)keyWord);
	const __m512i colorBits = _mm512_set1_epi32(0x00ffffff);
	const __m512i opaque = _mm512_set1_epi32((int32)0xff000000u);
	uint32 used = weight == 0 ? 1 : weight;
	const __m512i weights = _mm512_set1_epi16(
		(int16)((kWeightOne - used) | used << 8));
	const uint32* other = weight == 0 ? upper : lower;
	size_t i = 0;
	for (; i + 16 <= count; i += 16) {
		__mmask16 keyed = _mm512_cmpeq_epi32_mask(_mm512_and_si512(
			_mm512_loadu_si512(target + i), colorBits), key);
		if (keyed == 0)
			continue;
		__m512i color = _mm512_or_si512(opaque, MixSixteen(
			_mm512_loadu_si512(upper + i), _mm512_loadu_si512(other + i),
			weights, weights));
		_mm512_mask_storeu_epi32(target + i, keyed, color);
	}
	ComposeRowPlain(target + i, upper + i, lower + i, weight, count - i,
		keyWord);
}


// What a compose's taps were made for: a display composes the same
// geometry frame after frame, and its thread keeps them.
struct Geometry {
	int32 left = 0;
	int32 top = 0;
	int32 right = -1;
	int32 bottom = -1;
	float destinationLeft = 0;
	float destinationTop = 0;
	float destinationWidth = 0;
	float destinationHeight = 0;
	float sourceLeft = 0;
	float sourceTop = 0;
	float sourceRight = 0;
	float sourceBottom = 0;
	bool filterX = false;
	bool filterY = false;
	bool vector = false;
	bool wideVector = false;

	bool operator==(const Geometry& other) const = default;
};


// The taps of a geometry, counted from the first source column read, and
// the buffers of its rows.
struct Taps {
	Geometry geometry;
	uint32 from = 0;
	uint32 to = 0;
	std::vector<Tap> columns;
	std::vector<ColumnBlock<8>> blocks;
	std::vector<ColumnBlock<16>> wideBlocks;
	std::vector<Tap> rows;
	// One source row as read, with room for the vector loops' whole
	// windows past the last column.
	std::vector<uint32> source;
	std::vector<uint32> scaled[2];

	void MakeFor(const Geometry& made)
	{
		if (made == geometry && !columns.empty())
			return;
		geometry = made;
		float sourceWidth = made.sourceRight - made.sourceLeft + 1;
		float sourceHeight = made.sourceBottom - made.sourceTop + 1;
		columns.resize((size_t)(made.right - made.left + 1));
		for (int32 x = made.left; x <= made.right; x++) {
			columns[x - made.left] = TapFor(x, made.destinationLeft,
				made.destinationWidth, made.sourceLeft, made.sourceRight,
				sourceWidth, made.filterX);
		}
		rows.resize((size_t)(made.bottom - made.top + 1));
		for (int32 y = made.top; y <= made.bottom; y++) {
			rows[y - made.top] = TapFor(y, made.destinationTop,
				made.destinationHeight, made.sourceTop, made.sourceBottom,
				sourceHeight, made.filterY);
		}
		from = columns.front().first;
		to = columns.back().second;
		for (Tap& tap : columns) {
			tap.first -= from;
			tap.second -= from;
		}
		blocks.clear();
		wideBlocks.clear();
		if (made.wideVector)
			wideBlocks = BlocksFor<16>(columns);
		else if (made.vector)
			blocks = BlocksFor<8>(columns);
		source.resize(to - from + 1 + 32);
		for (std::vector<uint32>& row : scaled)
			row.resize(columns.size());
	}
};


// Source rows scaled to the target's columns, the last two kept: going
// down the target, each source row is read and scaled once.
class ScaledRows {
public:
	ScaledRows(const OverlaySource& overlay, Taps& taps)
		:
		fOverlay(overlay),
		fTaps(taps)
	{
	}

	// The row sy scaled; keep is a row whose slot must stay.
	const uint32* Row(uint32 sy, uint32 keep)
	{
		for (int i = 0; i < 2; i++) {
			if (fRows[i] == (int64)sy)
				return fTaps.scaled[i].data();
		}
		int slot = fRows[0] == (int64)keep ? 1 : 0;
		fRows[slot] = sy;
		uint32* pixels = fTaps.scaled[slot].data();
		ReadRow(fOverlay.space == B_RGBA32 ? B_RGB32 : fOverlay.space,
			fOverlay.bits, fOverlay.bytesPerRow, sy, fTaps.from, fTaps.to,
			fTaps.source.data());
		if (fTaps.geometry.wideVector) {
			ScaleRowAvx512(fTaps.source.data(), fTaps.columns.data(),
				fTaps.wideBlocks.data(), fTaps.columns.size(), pixels);
		} else if (fTaps.geometry.vector) {
			ScaleRowAvx2(fTaps.source.data(), fTaps.columns.data(),
				fTaps.blocks.data(), fTaps.columns.size(), pixels);
		} else {
			ScaleRowPlain(fTaps.source.data(), fTaps.columns.data(),
				fTaps.columns.size(), pixels);
		}
		return pixels;
	}

private:
	const OverlaySource& fOverlay;
	Taps& fTaps;
	int64 fRows[2] = { -1, -1 };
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

	Geometry geometry;
	geometry.left = left;
	geometry.top = top;
	geometry.right = right;
	geometry.bottom = bottom;
	geometry.destinationLeft = destination.left;
	geometry.destinationTop = destination.top;
	geometry.destinationWidth = destination.Width() + 1;
	geometry.destinationHeight = destination.Height() + 1;
	geometry.sourceLeft = sourceLeft;
	geometry.sourceTop = sourceTop;
	geometry.sourceRight = sourceRight;
	geometry.sourceBottom = sourceBottom;
	geometry.filterX = (options & B_OVERLAY_FILTER_HORIZONTAL) != 0;
	geometry.filterY = (options & B_OVERLAY_FILTER_VERTICAL) != 0;
	geometry.vector = UsingVectorRows();
	geometry.wideVector = UsingWideVectorRows();
	static thread_local Taps taps;
	taps.MakeFor(geometry);

	// Row by row: each source row is read and scaled to the target's
	// columns once, and a target row mixes two of them where it holds
	// the key colour.
	ScaledRows rows(overlay, taps);
	uint32 keyWord = (uint32)key.blue | (uint32)key.green << 8
		| (uint32)key.red << 16;
	size_t count = taps.columns.size();
	for (int32 y = top; y <= bottom; y++) {
		const Tap& tap = taps.rows[y - top];
		const uint32* upper = rows.Row(tap.first, tap.second);
		const uint32* lower = rows.Row(tap.second, tap.first);
		// Rows of a screen image are whole words.
		uint32* row = (uint32*)(target + (size_t)y * targetBytesPerRow)
			+ left;
		if (geometry.wideVector)
			ComposeRowAvx512(row, upper, lower, tap.weight, count, keyWord);
		else if (geometry.vector)
			ComposeRowAvx2(row, upper, lower, tap.weight, count, keyWord);
		else
			ComposeRowPlain(row, upper, lower, tap.weight, count, keyWord);
	}
}

}	// namespace media
}	// namespace BPrivate
