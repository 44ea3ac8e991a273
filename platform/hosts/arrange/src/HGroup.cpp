/*
 * Builds a left-to-right group by handing a NULL-ended argument list to AddLayoutChildren, with
 * default or given limits.
 */
#include <HGroup.h>


HGroup::HGroup(MView* first, ...)
	:
	MGroup("HGroup", B_HORIZONTAL, minimax())
{
	va_list rest;
	va_start(rest, first);
	AddLayoutChildren(first, rest);
	va_end(rest);
}


HGroup::HGroup(minimax limits, MView* first, ...)
	:
	MGroup("HGroup", B_HORIZONTAL, limits)
{
	va_list rest;
	va_start(rest, first);
	AddLayoutChildren(first, rest);
	va_end(rest);
}


HGroup::~HGroup()
{
}
