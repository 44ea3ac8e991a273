// A filter looks at messages before their handler does, and may skip them
// or hand them to another handler.
#ifndef _MESSAGE_FILTER_H
#define _MESSAGE_FILTER_H

#include <Handler.h>
#include <SupportDefs.h>

// Combines criteria (command, delivery, source) with an optional hook that decides about a
// message. Subclasses can override Filter() instead of giving a hook. BLooper and BHandler are
// friends, which lets them use the private matching and set the looper.
class BMessage;
class BMessageFilter;

enum filter_result {
	B_SKIP_MESSAGE,
	B_DISPATCH_MESSAGE
};

// The target is passed by address, so a hook can redirect the message by storing another handler
// there before it returns B_DISPATCH_MESSAGE.
typedef filter_result (*filter_hook)(BMessage* message, BHandler** target,
	BMessageFilter* filter);

enum message_delivery {
	B_ANY_DELIVERY,
	B_DROPPED_DELIVERY,
	B_PROGRAMMED_DELIVERY
};

enum message_source {
	B_ANY_SOURCE,
	B_REMOTE_SOURCE,
	B_LOCAL_SOURCE
};

class BMessageFilter {
public:
								BMessageFilter(uint32 what,
									filter_hook hook = NULL);
								BMessageFilter(message_delivery delivery,
									message_source source,
									filter_hook hook = NULL);
								BMessageFilter(message_delivery delivery,
									message_source source, uint32 what,
									filter_hook hook = NULL);
								BMessageFilter(const BMessageFilter& filter);
								BMessageFilter(const BMessageFilter* filter);
	virtual						~BMessageFilter();

			BMessageFilter&		operator=(const BMessageFilter& from);

	// By default the hook decides, or the message is dispatched.
	virtual	filter_result		Filter(BMessage* message, BHandler** target);

			message_delivery	MessageDelivery() const;
			message_source		MessageSource() const;
			uint32				Command() const;
			bool				FiltersAnyCommand() const;
			BLooper*			Looper() const;

private:
	friend class BLooper;
	friend class BHandler;

			bool				_Matches(const BMessage* message) const;
			void				_SetLooper(BLooper* looper);

private:
			uint32				fWhat;
			// Kept apart from fWhat because each uint32 can be a real command, which leaves no
			// value to mean "any".
			bool				fFiltersAny;
			message_delivery	fDelivery;
			message_source		fSource;
			BLooper*			fLooper;
			filter_hook			fHook;
};

#endif
