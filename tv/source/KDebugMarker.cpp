/*
 * Traces nested scopes through a shared, locked counter: construction prints before counting up
 * and destruction counts down before printing, so both lines of a marker balance the count.
 */
#include "KDebugMarker.h"

#include <stdio.h>

int32 KDebugMarker::mNest = 0;
BLocker KDebugMarker::mLock(true);


KDebugMarker::KDebugMarker(const BString& label)
	:
	mLabel(label)
{
	if (!mLock.Lock())
		return;
	_Indent();
	fprintf(stderr, "+%s\n", mLabel.String());
	fflush(stderr);
	mNest++;
	mLock.Unlock();
}


KDebugMarker::~KDebugMarker()
{
	if (!mLock.Lock())
		return;
	mNest--;
	_Indent();
	fprintf(stderr, "-%s\n", mLabel.String());
	fflush(stderr);
	mLock.Unlock();
}


void
KDebugMarker::_Indent()
{
	for (int32 i = 0; i < mNest; i++)
		fputs(" ", stderr);
}
