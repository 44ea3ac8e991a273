/*
 * Describes which messages a filter applies to and runs the hook for them. The criteria are the
 * command, how the message was delivered and where it came from; _Matches tests them, while Filter
 * calls the hook without testing them again. The looper pointer records where the filter is
 * installed and is not part of what gets copied.
 */
#include <MessageFilter.h>

#include <Message.h>


BMessageFilter::BMessageFilter(uint32 what, filter_hook hook)
	:
	fWhat(what),
	fFiltersAny(false),
	fDelivery(B_ANY_DELIVERY),
	fSource(B_ANY_SOURCE),
	fLooper(NULL),
	fHook(hook)
{
}


// Without a command the filter takes any; fWhat is 0 but _Matches ignores it because fFiltersAny
// is set.
BMessageFilter::BMessageFilter(message_delivery delivery,
	message_source source, filter_hook hook)
	:
	fWhat(0),
	fFiltersAny(true),
	fDelivery(delivery),
	fSource(source),
	fLooper(NULL),
	fHook(hook)
{
}


BMessageFilter::BMessageFilter(message_delivery delivery,
	message_source source, uint32 what, filter_hook hook)
	:
	fWhat(what),
	fFiltersAny(false),
	fDelivery(delivery),
	fSource(source),
	fLooper(NULL),
	fHook(hook)
{
}


// Members hold no values until the assignment sets them, so a field added to the class must be
// added to operator= as well.
BMessageFilter::BMessageFilter(const BMessageFilter& filter)
{
	*this = filter;
}


BMessageFilter::BMessageFilter(const BMessageFilter* filter)
{
	*this = *filter;
}


BMessageFilter::~BMessageFilter()
{
}


BMessageFilter&
BMessageFilter::operator=(const BMessageFilter& from)
{
	fWhat = from.fWhat;
	fFiltersAny = from.fFiltersAny;
	fDelivery = from.fDelivery;
	fSource = from.fSource;
	fHook = from.fHook;
	// A copy is not installed anywhere yet.
	fLooper = NULL;
	return *this;
}


filter_result
BMessageFilter::Filter(BMessage* message, BHandler** target)
{
	// Without a hook the message simply goes on to be dispatched.
	if (fHook != NULL)
		return fHook(message, target, this);
	return B_DISPATCH_MESSAGE;
}


message_delivery
BMessageFilter::MessageDelivery() const
{
	return fDelivery;
}


message_source
BMessageFilter::MessageSource() const
{
	return fSource;
}


uint32
BMessageFilter::Command() const
{
	return fWhat;
}


bool
BMessageFilter::FiltersAnyCommand() const
{
	return fFiltersAny;
}


BLooper*
BMessageFilter::Looper() const
{
	return fLooper;
}


// Each test can only reject. B_ANY_DELIVERY and B_ANY_SOURCE match none of the comparisons, so
// they let everything through.
bool
BMessageFilter::_Matches(const BMessage* message) const
{
	if (!fFiltersAny && message->what != fWhat)
		return false;
	if (fDelivery == B_DROPPED_DELIVERY && !message->WasDropped())
		return false;
	if (fDelivery == B_PROGRAMMED_DELIVERY && message->WasDropped())
		return false;
	if (fSource == B_REMOTE_SOURCE && !message->IsSourceRemote())
		return false;
	if (fSource == B_LOCAL_SOURCE && message->IsSourceRemote())
		return false;
	return true;
}


void
BMessageFilter::_SetLooper(BLooper* looper)
{
	fLooper = looper;
}
