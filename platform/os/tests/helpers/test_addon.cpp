// An add-on for the symbol look-up tests.
#include <stdint.h>

extern "C" {

int32_t gAddOnValue = 1234;

int32_t
add_on_twice(int32_t value)
{
	return value * 2;
}

}

namespace addon {

// Found by its mangled name
int32_t
Thrice(int32_t value)
{
	return value * 3;
}

}
