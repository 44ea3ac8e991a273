// A handler receives messages in the thread of the looper it belongs to.
#ifndef _HANDLER_H
#define _HANDLER_H

#include <Archivable.h>
#include <OS.h>
#include <SupportDefs.h>

class BList;
class BLooper;
class BMessage;
class BMessageFilter;

namespace BPrivate {
	class HandlerAccess;
}

class BHandler : public BArchivable {
public:
								BHandler(const char* name = NULL);
								BHandler(BMessage* archive);
	virtual						~BHandler();

	static	BArchivable*		Instantiate(BMessage* archive);
	virtual	status_t			Archive(BMessage* archive,
									bool deep = true) const;

	// By default an unhandled message goes on to the next handler; at the
	// end of the chain a sender waiting for an answer is told that the
	// message was not understood.
	virtual	void				MessageReceived(BMessage* message);

			BLooper*			Looper() const;
			void				SetName(const char* name);
			const char*			Name() const;
	virtual	void				SetNextHandler(BHandler* handler);
			BHandler*			NextHandler() const;

	virtual	void				AddFilter(BMessageFilter* filter);
	virtual	bool				RemoveFilter(BMessageFilter* filter);
	virtual	void				SetFilterList(BList* filters);
			BList*				FilterList();

			bool				LockLooper();
			status_t			LockLooperWithTimeout(bigtime_t timeout);
			void				UnlockLooper();

	// Scripting
	virtual	BHandler*			ResolveSpecifier(BMessage* message,
									int32 index, BMessage* specifier,
									int32 form, const char* property);
	virtual	status_t			GetSupportedSuites(BMessage* data);

private:
	friend class BLooper;
	friend class BPrivate::HandlerAccess;

			void				_SetLooper(BLooper* looper);
			bool				_HandleScripting(BMessage* message);

private:
			int32				fToken;
			char*				fName;
			BLooper*			fLooper;
			BHandler*			fNextHandler;
			BList*				fFilters;
};

#endif
