// Basic types and helpers shared by every kit.
#ifndef _SUPPORT_DEFS_H
#define _SUPPORT_DEFS_H

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include <Errors.h>

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

// Volatile alone makes no update atomic; a counter shared by threads goes through the atomic_*()
// calls, which take vint32 or vint64.
typedef volatile int8 vint8;
typedef volatile uint8 vuint8;
typedef volatile int16 vint16;
typedef volatile uint16 vuint16;
typedef volatile int32 vint32;
typedef volatile uint32 vuint32;
typedef volatile int64 vint64;
typedef volatile uint64 vuint64;

typedef int32 status_t;
// Signed, so an earlier time minus a later one stays meaningful; B_INFINITE_TIMEOUT is its largest
// value.
typedef int64 bigtime_t;
typedef uint32 type_code;
typedef uint32 perform_code;

typedef unsigned char uchar;
typedef unsigned short unichar;

#ifndef _SUPPORT_DEFS_NO_ULONG
typedef unsigned long ulong;
#endif

#ifndef NULL
#define NULL 0
#endif

#define B_EMPTY_STRING ""

// The chosen argument is evaluated twice: with i at 3, min_c(i++, 5) compares 3, yields 4 and
// leaves i at 5.
#define min_c(a, b) ((a) > (b) ? (b) : (a))
#define max_c(a, b) ((a) > (b) ? (a) : (b))

#ifndef _PACKED
#define _PACKED __attribute__((packed))
#endif

// Keeps a symbol exported even under -fvisibility=hidden.
#define _EXPORT __attribute__((visibility("default")))
#define _IMPORT

#endif
