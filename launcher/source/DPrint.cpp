/*
 * Discards debug messages; callers still evaluate the arguments they pass.
 */
#include "Utilities.h"


void
DPrint(const char*, ...)
{
}
