// BFlattenable's defaults.
#include <Flattenable.h>


// A type code is accepted when it equals the object's own TypeCode().
BFlattenable::~BFlattenable()
{
}


bool
BFlattenable::AllowsTypeCode(type_code code) const
{
	return code == TypeCode();
}
