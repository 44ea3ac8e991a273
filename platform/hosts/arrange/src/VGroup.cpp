/*
 * A group set to vertical; both constructors pass their open argument list to AddLayoutChildren
 * and differ only in the limits.
 */
#include <VGroup.h>


VGroup::VGroup(MView* first, ...)
	:
	MGroup("VGroup", B_VERTICAL, minimax())
{
	va_list rest;
	va_start(rest, first);
	AddLayoutChildren(first, rest);
	va_end(rest);
}


VGroup::VGroup(minimax limits, MView* first, ...)
	:
	MGroup("VGroup", B_VERTICAL, limits)
{
	va_list rest;
	va_start(rest, first);
	AddLayoutChildren(first, rest);
	va_end(rest);
}


VGroup::~VGroup()
{
}
