// swap_data(): byte-order conversion of arrays of typed values.
#include <ByteOrder.h>

#include <time.h>


namespace {

// The width of one value of "type" whose bytes are swapped, 0 for types
// that have no byte order of their own. Host-sized types use the host's
// sizes, as that is how they are stored here.
size_t
SwappedWidth(type_code type)
{
	switch (type) {
		case B_INT16_TYPE:
		case B_UINT16_TYPE:
			return 2;
		case B_INT32_TYPE:
		case B_UINT32_TYPE:
		case B_FLOAT_TYPE:
		case B_POINT_TYPE:
		case B_RECT_TYPE:
			return 4;
		case B_INT64_TYPE:
		case B_UINT64_TYPE:
		case B_DOUBLE_TYPE:
		case B_OFF_T_TYPE:
			return 8;
		case B_SIZE_T_TYPE:
		case B_SSIZE_T_TYPE:
			return sizeof(size_t);
		case B_TIME_TYPE:
			return sizeof(time_t);
		case B_POINTER_TYPE:
			return sizeof(void*);
		default:
			return 0;
	}
}


void
SwapEach(uint8* bytes, size_t length, size_t width)
{
	for (size_t offset = 0; offset < length; offset += width) {
		uint8* value = bytes + offset;
		for (size_t low = 0, high = width - 1; low < high; low++, high--) {
			uint8 byte = value[low];
			value[low] = value[high];
			value[high] = byte;
		}
	}
}

}


bool
is_type_swapped(type_code type)
{
	return SwappedWidth(type) != 0;
}


status_t
swap_data(type_code type, void* data, size_t length, swap_action action)
{
	size_t width = SwappedWidth(type);
	if (width == 0 || length % width != 0 || (data == NULL && length > 0))
		return B_BAD_VALUE;

	bool swap;
	switch (action) {
		case B_SWAP_HOST_TO_LENDIAN:
		case B_SWAP_LENDIAN_TO_HOST:
			swap = B_HOST_IS_BENDIAN;
			break;
		case B_SWAP_HOST_TO_BENDIAN:
		case B_SWAP_BENDIAN_TO_HOST:
			swap = B_HOST_IS_LENDIAN;
			break;
		case B_SWAP_ALWAYS:
			swap = true;
			break;
		default:
			return B_BAD_VALUE;
	}
	if (swap && length > 0)
		SwapEach(static_cast<uint8*>(data), length, width);
	return B_OK;
}
