// Byte-order macros and swap_data().
#include <ByteOrder.h>

#include <gtest/gtest.h>


namespace {

// Checks the byte-order macros on single values and swap_data() on arrays in memory. Input is laid
// out byte by byte, so the expectations hold on hosts of either order. swap_data() works in place,
// so the original bytes are copied in again before another type is tried.
TEST(ByteOrder, MacrosConvertToAndFromEachOrder)
{
	uint8 big[4] = {0x11, 0x22, 0x33, 0x44};
	uint32 raw;
	// raw takes the bytes in memory order, so it is 0x11223344 on a big-endian host and 0x44332211
	// on a little-endian one.
	memcpy(&raw, big, 4);
	EXPECT_EQ(0x11223344u, B_BENDIAN_TO_HOST_INT32(raw));
	EXPECT_EQ(raw, B_HOST_TO_BENDIAN_INT32(0x11223344u));

	uint8 little[2] = {0x34, 0x12};
	uint16 raw16;
	memcpy(&raw16, little, 2);
	EXPECT_EQ(0x1234, B_LENDIAN_TO_HOST_INT16(raw16));
	EXPECT_EQ(raw16, B_HOST_TO_LENDIAN_INT16(0x1234));

	EXPECT_EQ(0x0807060504030201ull, B_SWAP_INT64(0x0102030405060708ull));
	EXPECT_EQ(0x44332211u, B_SWAP_INT32(0x11223344u));
	EXPECT_EQ(0x3412, B_SWAP_INT16(0x1234));
	// Only the round trip is compared, since the bytes swapped once form an unrelated number.
	EXPECT_FLOAT_EQ(1.25f, B_SWAP_FLOAT(B_SWAP_FLOAT(1.25f)));
	EXPECT_DOUBLE_EQ(-3.5, B_BENDIAN_TO_HOST_DOUBLE(
		B_HOST_TO_BENDIAN_DOUBLE(-3.5)));
	EXPECT_NE(B_HOST_IS_LENDIAN, B_HOST_IS_BENDIAN);
}


TEST(ByteOrder, SwapDataConvertsEachValue)
{
	// Deliberately misaligned, as data inside a flattened buffer is.
	uint8 storage[1 + 8];
	uint8* data = storage + 1;
	const uint8 original[8] = {1, 2, 3, 4, 5, 6, 7, 8};

	memcpy(data, original, 8);
	EXPECT_EQ(B_OK, swap_data(B_INT32_TYPE, data, 8, B_SWAP_ALWAYS));
	// The bytes turn round within each value, while the values keep their places.
	const uint8 swapped32[8] = {4, 3, 2, 1, 8, 7, 6, 5};
	EXPECT_EQ(0, memcmp(data, swapped32, 8));

	memcpy(data, original, 8);
	// A rect consists of four-byte floats, so its data is swapped just like int32 values.
	EXPECT_EQ(B_OK, swap_data(B_RECT_TYPE, data, 8, B_SWAP_ALWAYS));
	EXPECT_EQ(0, memcmp(data, swapped32, 8));

	memcpy(data, original, 8);
	EXPECT_EQ(B_OK, swap_data(B_INT16_TYPE, data, 8, B_SWAP_ALWAYS));
	const uint8 swapped16[8] = {2, 1, 4, 3, 6, 5, 8, 7};
	EXPECT_EQ(0, memcmp(data, swapped16, 8));

	memcpy(data, original, 8);
	EXPECT_EQ(B_OK, swap_data(B_DOUBLE_TYPE, data, 8, B_SWAP_ALWAYS));
	const uint8 swapped64[8] = {8, 7, 6, 5, 4, 3, 2, 1};
	EXPECT_EQ(0, memcmp(data, swapped64, 8));

	// Converting to the host's own order changes nothing.
	memcpy(data, original, 8);
	// On a little-endian host, own is B_SWAP_LENDIAN_TO_HOST, which changes nothing, and other is
	// B_SWAP_HOST_TO_BENDIAN, which swaps.
	swap_action own = B_HOST_IS_LENDIAN ? B_SWAP_LENDIAN_TO_HOST
		: B_SWAP_BENDIAN_TO_HOST;
	swap_action other = B_HOST_IS_LENDIAN ? B_SWAP_HOST_TO_BENDIAN
		: B_SWAP_HOST_TO_LENDIAN;
	EXPECT_EQ(B_OK, swap_data(B_INT32_TYPE, data, 8, own));
	EXPECT_EQ(0, memcmp(data, original, 8));
	// Needs no fresh copy, as the call before left the original bytes in place.
	EXPECT_EQ(B_OK, swap_data(B_INT32_TYPE, data, 8, other));
	EXPECT_EQ(0, memcmp(data, swapped32, 8));
}


TEST(ByteOrder, SwapDataRefusesWhatItCannotSwap)
{
	uint8 data[8] = {};
	// Six bytes are not a whole number of four-byte values.
	EXPECT_EQ(B_BAD_VALUE, swap_data(B_INT32_TYPE, data, 6, B_SWAP_ALWAYS));
	EXPECT_EQ(B_BAD_VALUE, swap_data(B_STRING_TYPE, data, 8, B_SWAP_ALWAYS));
	EXPECT_EQ(B_BAD_VALUE, swap_data('zICO', data, 8, B_SWAP_ALWAYS));
	EXPECT_EQ(B_BAD_VALUE, swap_data(B_INT32_TYPE, NULL, 4, B_SWAP_ALWAYS));

	EXPECT_TRUE(is_type_swapped(B_INT64_TYPE));
	EXPECT_TRUE(is_type_swapped(B_FLOAT_TYPE));
	EXPECT_TRUE(is_type_swapped(B_POINT_TYPE));
	EXPECT_FALSE(is_type_swapped(B_STRING_TYPE));
	EXPECT_FALSE(is_type_swapped(B_BOOL_TYPE));
	EXPECT_FALSE(is_type_swapped(B_RAW_TYPE));
}

}
