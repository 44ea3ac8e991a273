// A node with parameters that users can see and change, described by a
// parameter web.
#ifndef _CONTROLLABLE_H
#define _CONTROLLABLE_H

#include <MediaNode.h>

class BParameterWeb;

class BControllable : public virtual BMediaNode {
protected:
	virtual						~BControllable();

public:
			BParameterWeb*		Web();
			bool				LockParameterWeb();
			void				UnlockParameterWeb();

protected:
								BControllable();

	// Takes ownership of the web; the watchers hear B_MEDIA_WEB_CHANGED.
			status_t			SetParameterWeb(BParameterWeb* web);

	virtual	status_t			HandleMessage(int32 message, const void* data,
									size_t size);

	// B_MEDIA_PARAMETER_CHANGED and B_MEDIA_NEW_PARAMETER_VALUE notices.
			status_t			BroadcastChangedParameter(int32 id);
			status_t			BroadcastNewParameterValue(bigtime_t when,
									int32 id, void* newValue,
									size_t valueSize);

	virtual	status_t			GetParameterValue(int32 id,
									bigtime_t* _lastChange, void* value,
									size_t* ioSize) = 0;
	virtual	void				SetParameterValue(int32 id, bigtime_t when,
									const void* value, size_t size) = 0;

private:
	friend class BPrivate::media::NodeAccess;

			BParameterWeb*		fWeb;
			void*				fWebLock;
};

#endif
