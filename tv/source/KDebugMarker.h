// A scope trace on standard error: "+label" when made, "-label" when gone,
// indented by how many markers of the program are alive.
#ifndef _K_DEBUG_MARKER_H
#define _K_DEBUG_MARKER_H

#include <Locker.h>
#include <String.h>

class KDebugMarker {
public:
	explicit					KDebugMarker(const BString& label);
								~KDebugMarker();

								KDebugMarker(const KDebugMarker&) = delete;
			KDebugMarker&		operator=(const KDebugMarker&) = delete;

private:
	static	void				_Indent();

			BString				mLabel;

	static	int32				mNest;
	static	BLocker				mLock;
};

#endif
