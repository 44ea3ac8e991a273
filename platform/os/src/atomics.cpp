// Atomic operations; each returns the value before it.
#include <OS.h>


// Each function is one sequentially consistent compiler builtin on the caller's variable, so all
// threads agree on a single order of these operations.
int32
atomic_set(vint32* value, int32 newValue)
{
	return __atomic_exchange_n(value, newValue, __ATOMIC_SEQ_CST);
}


int32
atomic_add(vint32* value, int32 addValue)
{
	// With 5 stored, adding 3 returns 5 and leaves 8.
	return __atomic_fetch_add(value, addValue, __ATOMIC_SEQ_CST);
}


int32
atomic_and(vint32* value, int32 andValue)
{
	// With 6 stored, a mask of 3 returns 6 and leaves 2, so the caller learns which bits it
	// cleared.
	return __atomic_fetch_and(value, andValue, __ATOMIC_SEQ_CST);
}


int32
atomic_or(vint32* value, int32 orValue)
{
	return __atomic_fetch_or(value, orValue, __ATOMIC_SEQ_CST);
}


int32
atomic_get(vint32* value)
{
	return __atomic_load_n(value, __ATOMIC_SEQ_CST);
}


int64
atomic_set64(vint64* value, int64 newValue)
{
	return __atomic_exchange_n(value, newValue, __ATOMIC_SEQ_CST);
}


int64
atomic_add64(vint64* value, int64 addValue)
{
	return __atomic_fetch_add(value, addValue, __ATOMIC_SEQ_CST);
}


int64
atomic_and64(vint64* value, int64 andValue)
{
	return __atomic_fetch_and(value, andValue, __ATOMIC_SEQ_CST);
}


int64
atomic_or64(vint64* value, int64 orValue)
{
	return __atomic_fetch_or(value, orValue, __ATOMIC_SEQ_CST);
}


int64
atomic_get64(vint64* value)
{
	return __atomic_load_n(value, __ATOMIC_SEQ_CST);
}
