// A message: a command code ("what") and named fields, each an array of
// values of one type. Fields keep the order in which they were added.
//
// Pointers handed out by FindString() and FindData() point into the
// message and stay valid until the message changes.
#ifndef _MESSAGE_H
#define _MESSAGE_H

#include <OS.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

#include <AppDefs.h>
#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>

// Holds a command code together with an array of typed values for each field name. The typed Add,
// Find, Replace and Has methods form one family over the same fields: name and type pick a field,
// and an index picks a value in it. The object also knows how it was delivered, which the reply
// methods rest on, and keeps a stack of specifiers for scripting. Flattening turns a message into
// bytes and back. Nothing in the interface locks, so threads that share a message need a lock of
// their own.
class BDataIO;
class BFlattenable;
class BHandler;
class BMessenger;
class BString;
struct entry_ref;

namespace BPrivate {
	// Only named here, so its layout can change without recompiling code that merely uses
	// messages.
	struct MessageData;
	class MessageAccess;
}

// Forms of specifiers (scripting).
enum {
	// A 0 also ends the specifier lists in property_info, so this value cannot appear in such a
	// list as an allowed form.
	B_NO_SPECIFIER = 0,
	B_DIRECT_SPECIFIER = 1,
	// Counting goes on from 1, so the forms run from 2 here to 7 for B_ID_SPECIFIER. Forms travel
	// between programs as numbers: one inserted in the middle would shift those after it and break
	// agreement with programs already built.
	B_INDEX_SPECIFIER,
	B_REVERSE_INDEX_SPECIFIER,
	B_RANGE_SPECIFIER,
	B_REVERSE_RANGE_SPECIFIER,
	B_NAME_SPECIFIER,
	B_ID_SPECIFIER,

	// Leaves 8 to 127 for further system forms; an application's own forms start above 128.
	B_SPECIFIERS_END = 128
};

class BMessage {
public:
			// Kept outside the fields: changing it touches no field, and no lookup by name finds
			// it.
			uint32				what;

								BMessage();
								// Not explicit, so a number converts to a message by itself.
								// Assigning a number to a message therefore builds a temporary one
								// and assigns that to the whole object; set "what" to change the
								// command alone.
								BMessage(uint32 what);
								// A member-wise copy would leave two messages pointing at the same
								// fData, hence this constructor and the assignment operator.
								BMessage(const BMessage& other);
	virtual						~BMessage();

			BMessage&			operator=(const BMessage& other);

	// Fields
			status_t			GetInfo(type_code typeRequested, int32 index,
									char** nameFound, type_code* typeFound,
									int32* countFound = NULL) const;
			// A call with two arguments lands here, as the bool overload has no default. A literal
			// NULL as third argument fits both and does not compile.
			status_t			GetInfo(const char* name, type_code* typeFound,
									int32* countFound = NULL) const;
			status_t			GetInfo(const char* name, type_code* typeFound,
									bool* fixedSize) const;
			// Fields of that type (B_ANY_TYPE: all fields).
			int32				CountNames(type_code type) const;
			// Concerns the fields, not the command: after MakeEmpty() the message is empty
			// although "what" is kept.
			bool				IsEmpty() const;
			bool				IsSystem() const;
			void				PrintToStream() const;
			status_t			Rename(const char* oldName,
									const char* newName);

	// Delivery
			bool				WasDelivered() const;
			// Tells whether the sender is blocked in a synchronous send. It goes on with the first
			// reply, so that one should carry the result.
			bool				IsSourceWaiting() const;
			bool				IsSourceRemote() const;
			bool				IsReply() const;
			// Returns an object of a class that is only declared here, so a file calling this must
			// include Messenger.h.
			BMessenger			ReturnAddress() const;
			const BMessage*		Previous() const;
			bool				WasDropped() const;
			BPoint				DropPoint(BPoint* offset = NULL) const;

	// Replies: each goes to the reply target the sender gave. A request
	// with a reply target may be answered more than once.
			status_t			SendReply(uint32 command,
									BHandler* replyTo = NULL);
			// The timeout limits the delivery only. This form does not wait for an answer; one
			// that comes goes to replyTo.
			status_t			SendReply(BMessage* reply,
									BHandler* replyTo = NULL,
									bigtime_t timeout = B_INFINITE_TIMEOUT);
			status_t			SendReply(BMessage* reply,
									BMessenger replyTo,
									bigtime_t timeout = B_INFINITE_TIMEOUT);
			// Waits for the answer and fills replyToReply with it. A literal NULL here would be
			// ambiguous with the BHandler form.
			status_t			SendReply(uint32 command,
									BMessage* replyToReply);
			// The limits apply one after the other, in microseconds: with 1000000 and 5000000 the
			// call may block for about six seconds, with the defaults for as long as it takes. A
			// looper calls its handlers under its lock, so waiting here inside MessageReceived()
			// holds up that looper and everyone who wants its lock.
			status_t			SendReply(BMessage* reply,
									BMessage* replyToReply,
									bigtime_t sendTimeout = B_INFINITE_TIMEOUT,
									bigtime_t replyTimeout
										= B_INFINITE_TIMEOUT);

	// Flattening (the format is described beside the implementation)
			ssize_t				FlattenedSize() const;
			// Get the size from FlattenedSize() and leave the message alone until this call; a
			// field added in between makes the buffer too small.
			status_t			Flatten(char* buffer, ssize_t size) const;
			status_t			Flatten(BDataIO* stream,
									ssize_t* size = NULL) const;
	// Each Unflatten() replaces the whole message; on bad input it fails
	// and leaves the message empty. The form without a size trusts the
	// caller that the buffer holds a whole flattened message.
			status_t			Unflatten(const char* flatBuffer);
			status_t			Unflatten(const char* flatBuffer,
									ssize_t size);
			status_t			Unflatten(BDataIO* stream);

	// Specifiers (scripting)
			status_t			AddSpecifier(const char* property);
			// Specifiers are added from the inside out, and the last one added is resolved first.
			// For the frame of window 2, add "Frame" and then "Window" with index 2.
			status_t			AddSpecifier(const char* property, int32 index);
			status_t			AddSpecifier(const char* property, int32 index,
									int32 range);
			status_t			AddSpecifier(const char* property,
									const char* name);
			status_t			AddSpecifier(const BMessage* specifier);
			status_t			SetCurrentSpecifier(int32 index);
			status_t			GetCurrentSpecifier(int32* index,
									BMessage* specifier = NULL,
									int32* form = NULL,
									const char** property = NULL) const;
			bool				HasSpecifiers() const;
			// Makes the specifier added before the current one current, as is done once a handler
			// has resolved its own and passes the message on.
			status_t			PopSpecifier();

	// Adding values
			status_t			AddRect(const char* name, BRect rect);
			status_t			AddPoint(const char* name, BPoint point);
			status_t			AddColor(const char* name, rgb_color color);
			status_t			AddString(const char* name, const char* string);
			status_t			AddString(const char* name,
									const BString& string);
			// The width is part of the type: a value added here is not found by FindInt32().
			// Larger numbers are narrowed before the call, so 300 arrives as 44.
			status_t			AddInt8(const char* name, int8 value);
			status_t			AddInt16(const char* name, int16 value);
			status_t			AddInt32(const char* name, int32 value);
			status_t			AddInt64(const char* name, int64 value);
			status_t			AddBool(const char* name, bool value);
			status_t			AddFloat(const char* name, float value);
			status_t			AddDouble(const char* name, double value);
			// Stores the address and not what it points to. It means something only within the
			// same program and while the object lives.
			status_t			AddPointer(const char* name,
									const void* pointer);
			// A messenger consists of a team and tokens, with no address, so unlike a pointer it
			// still names its target in another program.
			status_t			AddMessenger(const char* name,
									BMessenger messenger);
			status_t			AddRef(const char* name, const entry_ref* ref);
			status_t			AddMessage(const char* name,
									const BMessage* message);
			status_t			AddFlat(const char* name, BFlattenable* object,
									int32 numItems = 1);
			// numBytes is the size of one value, and numItems merely hints how many will follow.
			// Pass false for isFixedSize when values of the field may differ in size, such as 3
			// bytes and then 7.
			status_t			AddData(const char* name, type_code type,
									const void* data, ssize_t numBytes,
									bool isFixedSize = true,
									int32 numItems = 1);

	// Removing values; later values of the field move down.
			status_t			RemoveData(const char* name, int32 index = 0);
			// Doing this with RemoveData() means repeating index 0, as indexes shift: with three
			// values, removing index 0 and then 1 leaves the middle one.
			status_t			RemoveName(const char* name);
	// Removes every field and keeps "what".
			status_t			MakeEmpty();

	// Finding values
			status_t			FindRect(const char* name, BRect* rect) const;
			status_t			FindRect(const char* name, int32 index,
									BRect* rect) const;
			status_t			FindPoint(const char* name,
									BPoint* point) const;
			status_t			FindPoint(const char* name, int32 index,
									BPoint* point) const;
			status_t			FindColor(const char* name,
									rgb_color* color) const;
			status_t			FindColor(const char* name, int32 index,
									rgb_color* color) const;
			status_t			FindString(const char* name,
									const char** string) const;
			status_t			FindString(const char* name, int32 index,
									const char** string) const;
			// Fills the caller's own string, which stays usable after the message changes, unlike
			// the pointer from the form above.
			status_t			FindString(const char* name,
									BString* string) const;
			status_t			FindString(const char* name, int32 index,
									BString* string) const;
			status_t			FindInt8(const char* name, int8* value) const;
			status_t			FindInt8(const char* name, int32 index,
									int8* value) const;
			status_t			FindInt16(const char* name,
									int16* value) const;
			status_t			FindInt16(const char* name, int32 index,
									int16* value) const;
			status_t			FindInt32(const char* name,
									int32* value) const;
			status_t			FindInt32(const char* name, int32 index,
									int32* value) const;
			status_t			FindInt64(const char* name,
									int64* value) const;
			status_t			FindInt64(const char* name, int32 index,
									int64* value) const;
			status_t			FindBool(const char* name, bool* value) const;
			status_t			FindBool(const char* name, int32 index,
									bool* value) const;
			status_t			FindFloat(const char* name,
									float* value) const;
			status_t			FindFloat(const char* name, int32 index,
									float* value) const;
			status_t			FindDouble(const char* name,
									double* value) const;
			status_t			FindDouble(const char* name, int32 index,
									double* value) const;
			status_t			FindPointer(const char* name,
									void** pointer) const;
			status_t			FindPointer(const char* name, int32 index,
									void** pointer) const;
			status_t			FindMessenger(const char* name,
									BMessenger* messenger) const;
			status_t			FindMessenger(const char* name, int32 index,
									BMessenger* messenger) const;
			status_t			FindRef(const char* name, entry_ref* ref) const;
			status_t			FindRef(const char* name, int32 index,
									entry_ref* ref) const;
			status_t			FindMessage(const char* name,
									BMessage* message) const;
			status_t			FindMessage(const char* name, int32 index,
									BMessage* message) const;
			status_t			FindFlat(const char* name,
									BFlattenable* object) const;
			status_t			FindFlat(const char* name, int32 index,
									BFlattenable* object) const;
			status_t			FindData(const char* name, type_code type,
									const void** data,
									ssize_t* numBytes) const;
			status_t			FindData(const char* name, type_code type,
									int32 index, const void** data,
									ssize_t* numBytes) const;

	// Replacing values
			status_t			ReplaceRect(const char* name, BRect rect);
			// Replacing never extends a field: with two values, indexes 0 and 1 work and 2 fails.
			status_t			ReplaceRect(const char* name, int32 index,
									BRect rect);
			status_t			ReplacePoint(const char* name, BPoint point);
			status_t			ReplacePoint(const char* name, int32 index,
									BPoint point);
			status_t			ReplaceColor(const char* name,
									rgb_color color);
			status_t			ReplaceColor(const char* name, int32 index,
									rgb_color color);
			status_t			ReplaceString(const char* name,
									const char* string);
			status_t			ReplaceString(const char* name, int32 index,
									const char* string);
			status_t			ReplaceString(const char* name,
									const BString& string);
			status_t			ReplaceString(const char* name, int32 index,
									const BString& string);
			status_t			ReplaceInt8(const char* name, int8 value);
			status_t			ReplaceInt8(const char* name, int32 index,
									int8 value);
			status_t			ReplaceInt16(const char* name, int16 value);
			status_t			ReplaceInt16(const char* name, int32 index,
									int16 value);
			status_t			ReplaceInt32(const char* name, int32 value);
			// Index and value have the same type, so swapping them compiles: (name, 2, 7) puts 7
			// at index 2.
			status_t			ReplaceInt32(const char* name, int32 index,
									int32 value);
			status_t			ReplaceInt64(const char* name, int64 value);
			status_t			ReplaceInt64(const char* name, int32 index,
									int64 value);
			status_t			ReplaceBool(const char* name, bool value);
			status_t			ReplaceBool(const char* name, int32 index,
									bool value);
			status_t			ReplaceFloat(const char* name, float value);
			status_t			ReplaceFloat(const char* name, int32 index,
									float value);
			status_t			ReplaceDouble(const char* name, double value);
			status_t			ReplaceDouble(const char* name, int32 index,
									double value);
			status_t			ReplacePointer(const char* name,
									const void* pointer);
			status_t			ReplacePointer(const char* name, int32 index,
									const void* pointer);
			status_t			ReplaceMessenger(const char* name,
									BMessenger messenger);
			status_t			ReplaceMessenger(const char* name, int32 index,
									BMessenger messenger);
			status_t			ReplaceRef(const char* name,
									const entry_ref* ref);
			status_t			ReplaceRef(const char* name, int32 index,
									const entry_ref* ref);
			status_t			ReplaceMessage(const char* name,
									const BMessage* message);
			status_t			ReplaceMessage(const char* name, int32 index,
									const BMessage* message);
			status_t			ReplaceFlat(const char* name,
									BFlattenable* object);
			status_t			ReplaceFlat(const char* name, int32 index,
									BFlattenable* object);
			status_t			ReplaceData(const char* name, type_code type,
									const void* data, ssize_t numBytes);
			status_t			ReplaceData(const char* name, type_code type,
									int32 index, const void* data,
									ssize_t numBytes);

	// Whether a value is there (of the right type)
			bool				HasRect(const char* name,
									int32 index = 0) const;
			bool				HasPoint(const char* name,
									int32 index = 0) const;
			bool				HasColor(const char* name,
									int32 index = 0) const;
			bool				HasString(const char* name,
									int32 index = 0) const;
			bool				HasInt8(const char* name,
									int32 index = 0) const;
			bool				HasInt16(const char* name,
									int32 index = 0) const;
			bool				HasInt32(const char* name,
									int32 index = 0) const;
			bool				HasInt64(const char* name,
									int32 index = 0) const;
			bool				HasBool(const char* name,
									int32 index = 0) const;
			bool				HasFloat(const char* name,
									int32 index = 0) const;
			bool				HasDouble(const char* name,
									int32 index = 0) const;
			bool				HasPointer(const char* name,
									int32 index = 0) const;
			bool				HasMessenger(const char* name,
									int32 index = 0) const;
			bool				HasRef(const char* name,
									int32 index = 0) const;
			bool				HasMessage(const char* name,
									int32 index = 0) const;
			// The object is const and is not filled; it only serves to tell which type to look
			// for.
			bool				HasFlat(const char* name,
									const BFlattenable* object) const;
			bool				HasFlat(const char* name, int32 index,
									const BFlattenable* object) const;
			bool				HasData(const char* name, type_code type,
									int32 index = 0) const;

private:
	friend class BPrivate::MessageAccess;

			// Takes no index because a new value goes to the end. Type and size must belong
			// together, as the void pointer keeps the compiler from checking them.
			status_t			_AddFixed(const char* name, type_code type,
									const void* data, size_t size);
			status_t			_FindFixed(const char* name, type_code type,
									int32 index, void* data,
									size_t size) const;
			status_t			_ReplaceFixed(const char* name,
									type_code type, int32 index,
									const void* data, size_t size);
			status_t			_SendReply(BMessage* reply,
									const BMessenger& replyTo,
									bigtime_t timeout);

private:
			// With "what", the only data member: fields and delivery details have no other place
			// in the object.
			BPrivate::MessageData* fData;
};

#endif
