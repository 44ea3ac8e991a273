#include "Pixels.h"

#include <immintrin.h>
#include <string.h>

#include <algorithm>
#include <atomic>

namespace BPrivate {
namespace media {

namespace {

uint8
clamp(int32 value)
{
	return value < 0 ? 0 : value > 255 ? 255 : (uint8)value;
}


// The part of a conversion from YCbCr (ITU-R BT.601, studio range, in
// 1/256 steps) that comes from the colour alone, rounding included: the
// two pixels of a 4:2:2 pair share it.
struct Chroma {
	int32 red;
	int32 green;
	int32 blue;
};


inline Chroma
ChromaOf(uint8 cb, uint8 cr)
{
	int32 d = (int32)cb - 128;
	int32 e = (int32)cr - 128;
	Chroma chroma = { 409 * e + 128, -100 * d - 208 * e + 128,
		516 * d + 128 };
	return chroma;
}


inline Rgb
WithLuma(uint8 y, const Chroma& chroma)
{
	int32 c = 298 * ((int32)y - 16);
	Rgb result = { clamp((c + chroma.red) >> 8),
		clamp((c + chroma.green) >> 8), clamp((c + chroma.blue) >> 8) };
	return result;
}

}	// namespace


YCbCr
RgbToYCbCr(Rgb color)
{
	// ITU-R BT.601, studio range, in 1/256 steps.
	int32 r = color.red;
	int32 g = color.green;
	int32 b = color.blue;
	YCbCr result;
	result.y = clamp(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8));
	result.cb = clamp(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8));
	result.cr = clamp(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8));
	return result;
}


Rgb
YCbCrToRgb(uint8 y, uint8 cb, uint8 cr)
{
	return WithLuma(y, ChromaOf(cb, cr));
}


bool
IsVideoSpace(color_space space)
{
	return space == B_RGB32 || space == B_YCbCr422;
}


uint32
RowBytesFor(color_space space, uint32 width)
{
	if (space == B_RGB32)
		return width * 4;
	if (space == B_YCbCr422)
		return ((width + 1) / 2) * 4;
	return 0;
}


Rgb
ReadPixel(color_space space, const uint8* bits, uint32 bytesPerRow, uint32 x,
	uint32 y)
{
	const uint8* row = bits + (size_t)y * bytesPerRow;
	if (space == B_YCbCr422) {
		const uint8* pair = row + (x / 2) * 4;
		return YCbCrToRgb((x & 1) == 0 ? pair[0] : pair[2], pair[1], pair[3]);
	}
	const uint8* pixel = row + x * 4;
	Rgb result = { pixel[2], pixel[1], pixel[0] };
	return result;
}


namespace {

// A word of bytes B, G, R, A in memory order.
inline uint32
Word(uint8 blue, uint8 green, uint8 red)
{
	return (uint32)blue | (uint32)green << 8 | (uint32)red << 16
		| 0xff000000u;
}


inline uint32
WordOf(const Rgb& color)
{
	return Word(color.blue, color.green, color.red);
}


// One 4:2:2 pair to the words of its two pixels.
inline void
PairToWords(const uint8* pair, uint32* words)
{
	Chroma chroma = ChromaOf(pair[1], pair[3]);
	words[0] = WordOf(WithLuma(pair[0], chroma));
	words[1] = WordOf(WithLuma(pair[2], chroma));
}


void
PairsToWordsPlain(const uint8* pairs, uint32 count, uint32* words)
{
	for (uint32 i = 0; i < count; i++)
		PairToWords(pairs + i * 4, words + i * 2);
}


// The same conversion, eight pairs at a time in 16-bit lanes. Each sum of
// the plain one, 298 y + 409 cr - 56992 for red, is split into a multiple
// of 256, which passes the shift whole, and a rest that fits the lane
// once it is offset by further multiples of 256 (the products may wrap on
// the way: the rest fits, so its bits come out right). The clamp is done
// by the saturating pack.
__attribute__((target("avx2"))) void
PairsToWordsAvx2(const uint8* pairs, uint32 count, uint32* words)
{
	const __m256i lowBytes = _mm256_set1_epi16(0xff);
	const __m256i blueOfPair = _mm256_setr_epi8(1, -1, 1, -1, 5, -1, 5, -1,
		9, -1, 9, -1, 13, -1, 13, -1, 1, -1, 1, -1, 5, -1, 5, -1, 9, -1, 9, -1,
		13, -1, 13, -1);
	const __m256i redOfPair = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1,
		11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11,
		-1, 15, -1, 15, -1);
	// The factors kept in registers: spelled out as shifts and adds, as
	// the compiler would, each multiply costs several steps.
	__m256i factors[4] = { _mm256_set1_epi16(42), _mm256_set1_epi16(153),
		_mm256_set1_epi16(-100), _mm256_set1_epi16(48) };
	for (__m256i& factor : factors)
		__asm__("" : "+x"(factor));
	uint32 i = 0;
	for (; i + 8 <= count; i += 8) {
		__m256i v = _mm256_loadu_si256((const __m256i*)(pairs + i * 4));
		__m256i y = _mm256_and_si256(v, lowBytes);
		__m256i cb = _mm256_shuffle_epi8(v, blueOfPair);
		__m256i cr = _mm256_shuffle_epi8(v, redOfPair);
		__m256i y42 = _mm256_mullo_epi16(y, factors[0]);

		// 298 y + 409 cr - 56992 = 256 (y + cr - 128) + rest.
		__m256i rest = _mm256_add_epi16(_mm256_add_epi16(y42,
			_mm256_mullo_epi16(cr, factors[1])),
			_mm256_set1_epi16(-24224));
		__m256i red = _mm256_add_epi16(_mm256_add_epi16(y, cr),
			_mm256_add_epi16(_mm256_set1_epi16(-128),
				_mm256_srai_epi16(rest, 8)));
		// 298 y - 100 cb - 208 cr + 34784 = 256 (y - cr + 128) + rest.
		rest = _mm256_add_epi16(_mm256_add_epi16(y42,
			_mm256_mullo_epi16(cb, factors[2])),
			_mm256_add_epi16(_mm256_mullo_epi16(cr, factors[3]),
				_mm256_set1_epi16(2016)));
		__m256i green = _mm256_add_epi16(_mm256_sub_epi16(y, cr),
			_mm256_add_epi16(_mm256_set1_epi16(128),
				_mm256_srai_epi16(rest, 8)));
		// 298 y + 516 cb - 70688 = 256 (y + 2 cb - 256) + rest.
		rest = _mm256_add_epi16(_mm256_add_epi16(y42,
			_mm256_slli_epi16(cb, 2)), _mm256_set1_epi16(-5152));
		__m256i blue = _mm256_add_epi16(
			_mm256_add_epi16(y, _mm256_slli_epi16(cb, 1)),
			_mm256_add_epi16(_mm256_set1_epi16(-256),
				_mm256_srai_epi16(rest, 8)));

		// Bytes B, G, R, 255 per pixel; the halves hold pixels 0-7, 8-15.
		__m256i blueRed = _mm256_packus_epi16(blue, red);
		__m256i greenAlpha = _mm256_packus_epi16(green, lowBytes);
		__m256i blueGreen = _mm256_unpacklo_epi8(blueRed, greenAlpha);
		__m256i redAlpha = _mm256_unpackhi_epi8(blueRed, greenAlpha);
		__m256i low = _mm256_unpacklo_epi16(blueGreen, redAlpha);
		__m256i high = _mm256_unpackhi_epi16(blueGreen, redAlpha);
		_mm256_storeu_si256((__m256i*)(words + i * 2),
			_mm256_permute2x128_si256(low, high, 0x20));
		_mm256_storeu_si256((__m256i*)(words + i * 2 + 8),
			_mm256_permute2x128_si256(low, high, 0x31));
	}
	PairsToWordsPlain(pairs + i * 4, count - i, words + i * 2);
}


// The same conversion as PairsToWordsAvx2, sixteen pairs at a time.
__attribute__((target("avx512f,avx512bw"))) void
PairsToWordsAvx512(const uint8* pairs, uint32 count, uint32* words)
{
	const __m512i lowBytes = _mm512_set1_epi16(0xff);
	// Bytes 1, -1, 1, -1, 5, ... 13, -1 of each lane, and 3, ... 15, -1.
	const __m512i blueOfPair = _mm512_setr4_epi32((int)0xff01ff01,
		(int)0xff05ff05, (int)0xff09ff09, (int)0xff0dff0d);
	const __m512i redOfPair = _mm512_setr4_epi32((int)0xff03ff03,
		(int)0xff07ff07, (int)0xff0bff0b, (int)0xff0fff0f);
	// Each lane's four pixels of low, then of high, in order.
	const __m512i firstHalf = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
	const __m512i secondHalf = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
	__m512i factors[4] = { _mm512_set1_epi16(42), _mm512_set1_epi16(153),
		_mm512_set1_epi16(-100), _mm512_set1_epi16(48) };
	for (__m512i& factor : factors)
		__asm__("" : "+v"(factor));
	uint32 i = 0;
	for (; i + 16 <= count; i += 16) {
		__m512i v = _mm512_loadu_si512(pairs + i * 4);
		__m512i y = _mm512_and_si512(v, lowBytes);
		__m512i cb = _mm512_shuffle_epi8(v, blueOfPair);
		__m512i cr = _mm512_shuffle_epi8(v, redOfPair);
		__m512i y42 = _mm512_mullo_epi16(y, factors[0]);

		__m512i rest = _mm512_add_epi16(_mm512_add_epi16(y42,
			_mm512_mullo_epi16(cr, factors[1])),
			_mm512_set1_epi16(-24224));
		__m512i red = _mm512_add_epi16(_mm512_add_epi16(y, cr),
			_mm512_add_epi16(_mm512_set1_epi16(-128),
				_mm512_srai_epi16(rest, 8)));
		rest = _mm512_add_epi16(_mm512_add_epi16(y42,
			_mm512_mullo_epi16(cb, factors[2])),
			_mm512_add_epi16(_mm512_mullo_epi16(cr, factors[3]),
				_mm512_set1_epi16(2016)));
		__m512i green = _mm512_add_epi16(_mm512_sub_epi16(y, cr),
			_mm512_add_epi16(_mm512_set1_epi16(128),
				_mm512_srai_epi16(rest, 8)));
		rest = _mm512_add_epi16(_mm512_add_epi16(y42,
			_mm512_slli_epi16(cb, 2)), _mm512_set1_epi16(-5152));
		__m512i blue = _mm512_add_epi16(
			_mm512_add_epi16(y, _mm512_slli_epi16(cb, 1)),
			_mm512_add_epi16(_mm512_set1_epi16(-256),
				_mm512_srai_epi16(rest, 8)));

		__m512i blueRed = _mm512_packus_epi16(blue, red);
		__m512i greenAlpha = _mm512_packus_epi16(green, lowBytes);
		__m512i blueGreen = _mm512_unpacklo_epi8(blueRed, greenAlpha);
		__m512i redAlpha = _mm512_unpackhi_epi8(blueRed, greenAlpha);
		__m512i low = _mm512_unpacklo_epi16(blueGreen, redAlpha);
		__m512i high = _mm512_unpackhi_epi16(blueGreen, redAlpha);
		_mm512_storeu_si512(words + i * 2,
			_mm512_permutex2var_epi64(low, firstHalf, high));
		_mm512_storeu_si512(words + i * 2 + 16,
			_mm512_permutex2var_epi64(low, secondHalf, high));
	}
	PairsToWordsAvx2(pairs + i * 4, count - i, words + i * 2);
}


std::atomic<bool>&
vector_rows()
{
	static std::atomic<bool> use(VectorRowsAvailable());
	return use;
}


std::atomic<bool>&
wide_vector_rows()
{
	static std::atomic<bool> use(WideVectorRowsAvailable());
	return use;
}

}	// namespace


bool
VectorRowsAvailable()
{
	__builtin_cpu_init();
	return __builtin_cpu_supports("avx2");
}


void
UseVectorRows(bool use)
{
	vector_rows() = use && VectorRowsAvailable();
}


bool
UsingVectorRows()
{
	return vector_rows().load(std::memory_order_relaxed);
}


bool
WideVectorRowsAvailable()
{
	__builtin_cpu_init();
	return VectorRowsAvailable() && __builtin_cpu_supports("avx512f")
		&& __builtin_cpu_supports("avx512bw");
}


void
UseWideVectorRows(bool use)
{
	wide_vector_rows() = use && WideVectorRowsAvailable();
}


bool
UsingWideVectorRows()
{
	return UsingVectorRows()
		&& wide_vector_rows().load(std::memory_order_relaxed);
}


void
ReadRow(color_space space, const uint8* bits, uint32 bytesPerRow, uint32 y,
	uint32 from, uint32 to, uint32* pixels)
{
	const uint8* row = bits + (size_t)y * bytesPerRow;
	if (space != B_YCbCr422) {
		for (uint32 x = from; x <= to; x++) {
			uint32 word;
			memcpy(&word, row + x * 4, 4);
			*pixels++ = word | 0xff000000u;
		}
		return;
	}
	// The two pixels of a pair share their colour. A pair cut by either
	// end gives only the pixel inside.
	uint32 words[2];
	uint32 x = from;
	if ((x & 1) != 0) {
		PairToWords(row + (x / 2) * 4, words);
		*pixels++ = words[1];
		x++;
	}
	uint32 pairs = x <= to ? (to - x + 1) / 2 : 0;
	if (UsingWideVectorRows())
		PairsToWordsAvx512(row + (x / 2) * 4, pairs, pixels);
	else if (UsingVectorRows())
		PairsToWordsAvx2(row + (x / 2) * 4, pairs, pixels);
	else
		PairsToWordsPlain(row + (x / 2) * 4, pairs, pixels);
	pixels += pairs * 2;
	x += pairs * 2;
	if (x <= to) {
		PairToWords(row + (x / 2) * 4, words);
		*pixels = words[0];
	}
}


void
WriteRow(color_space space, const Rgb* pixels, uint32 width, uint8* row)
{
	if (space == B_RGB32) {
		for (uint32 x = 0; x < width; x++) {
			row[x * 4] = pixels[x].blue;
			row[x * 4 + 1] = pixels[x].green;
			row[x * 4 + 2] = pixels[x].red;
			row[x * 4 + 3] = 255;
		}
		return;
	}
	for (uint32 x = 0; x < width; x += 2) {
		YCbCr first = RgbToYCbCr(pixels[x]);
		YCbCr second = x + 1 < width ? RgbToYCbCr(pixels[x + 1]) : first;
		uint8* pair = row + (x / 2) * 4;
		pair[0] = first.y;
		// The pair shares the mean of its colour.
		pair[1] = (uint8)(((uint32)first.cb + second.cb + 1) / 2);
		pair[2] = second.y;
		pair[3] = (uint8)(((uint32)first.cr + second.cr + 1) / 2);
	}
}

}	// namespace media
}	// namespace BPrivate
