// Result codes of the translation kit (their values are in Errors.h).
#ifndef _TRANSLATION_ERRORS_H
#define _TRANSLATION_ERRORS_H

#include <Errors.h>

#endif
