// Archives made into objects again, scripting through specifiers, and
// invokers.
#include <gtest/gtest.h>

#include <Archivable.h>
#include <Handler.h>
#include <Invoker.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <PropertyInfo.h>

#include <string.h>

#include <string>
#include <vector>

// A class of the test program, found by instantiate_object() through its
// exported Instantiate().
class ArchivedThing : public BArchivable {
public:
	ArchivedThing(int32 value) : fValue(value) {}
	ArchivedThing(BMessage* archive)
		:
		BArchivable(archive),
		fValue(0)
	{
		// Without the field, fValue keeps the 0 set above.
		archive->FindInt32("value", &fValue);
	}

	status_t Archive(BMessage* into, bool deep = true) const
	{
		// The base class goes first and adds the class name, by which the object is found again.
		status_t status = BArchivable::Archive(into, deep);
		if (status == B_OK)
			status = into->AddInt32("value", fValue);
		return status;
	}

	static BArchivable* Instantiate(BMessage* archive)
	{
		// An archive of another class is turned down with NULL; otherwise the caller owns the new
		// object.
		if (!validate_instantiation(archive, "ArchivedThing"))
			return NULL;
		return new ArchivedThing(archive);
	}

	int32 fValue;
};


// Archives an object, checks the class name stored with it and builds a new object from that name
// alone. The cast to the exact class shows that the right Instantiate() ran, and the 42 that the
// data came along.
TEST(Archives, ObjectsComeBackFromTheirArchives)
{
	ArchivedThing thing(42);
	BMessage archive(B_ARCHIVED_OBJECT);
	ASSERT_EQ(thing.Archive(&archive), B_OK);
	const char* className;
	ASSERT_EQ(archive.FindString("class", &className), B_OK);
	EXPECT_STREQ(className, "ArchivedThing");
	EXPECT_TRUE(validate_instantiation(&archive, "ArchivedThing"));
	EXPECT_FALSE(validate_instantiation(&archive, "BHandler"));

	BArchivable* object = instantiate_object(&archive);
	ASSERT_NE(object, (BArchivable*)NULL);
	ArchivedThing* back = dynamic_cast<ArchivedThing*>(object);
	ASSERT_NE(back, (ArchivedThing*)NULL);
	EXPECT_EQ(back->fValue, 42);
	delete object;

	// The kit's own classes too.
	BHandler handler("named");
	BMessage handlerArchive;
	ASSERT_EQ(handler.Archive(&handlerArchive), B_OK);
	BArchivable* handlerBack = instantiate_object(&handlerArchive);
	ASSERT_NE(handlerBack, (BArchivable*)NULL);
	EXPECT_STREQ(dynamic_cast<BHandler*>(handlerBack)->Name(), "named");
	delete handlerBack;

	// Unknown classes, and add-ons that are not installed, give nothing.
	BMessage unknown;
	unknown.AddString("class", "NoSuchClass");
	unknown.AddString("add_on", "application/x-vnd.nobody");
	image_id image;
	EXPECT_EQ(instantiate_object(&unknown, &image), (BArchivable*)NULL);
	// A negative image tells that no add-on was loaded.
	EXPECT_LT(image, 0);
	BMessage hostile;
	// A string that cannot be a class name must fail like an unknown class.
	hostile.AddString("class", "Bad Name(); exit");
	EXPECT_EQ(instantiate_object(&hostile), (BArchivable*)NULL);
	EXPECT_EQ(find_instantiation_func("ArchivedThing"),
		(instantiation_func)ArchivedThing::Instantiate);
}


namespace {

// A view-like handler with a scripting property of its own, as the TV
// viewer's overlay view has.
class MenuHandler : public BHandler {
public:
	MenuHandler() : BHandler("overlay") {}

	BHandler* ResolveSpecifier(BMessage* message, int32 index,
		BMessage* specifier, int32 form, const char* property)
	{
		BPropertyInfo info(Properties());
		// A match makes this handler the final target. Other properties, such as "InternalName",
		// go on to the base class.
		if (info.FindMatch(message, index, specifier, form, property) >= 0)
			return this;
		return BHandler::ResolveSpecifier(message, index, specifier, form,
			property);
	}

	status_t GetSupportedSuites(BMessage* data)
	{
		// Added before the base class adds its own, so this suite and its property table come at
		// index 0 in the reply.
		data->AddString("suites", "suite/vnd.Olvenmark-HTVView");
		BPropertyInfo info(Properties());
		data->AddFlat("messages", &info);
		return BHandler::GetSupportedSuites(data);
	}

	void MessageReceived(BMessage* message)
	{
		int32 index;
		BMessage specifier;
		int32 form;
		const char* property;
		// Fails for messages without a specifier, which then go to the base class; property is
		// read only after success.
		if (message->GetCurrentSpecifier(&index, &specifier, &form, &property)
				== B_OK && strcmp(property, "PopUpMenu") == 0) {
			BMessage reply(B_REPLY);
			const char* value;
			// Setting and getting share one reply: a set stores its string first and so reports
			// the new value, while a get reports what is there.
			if (message->what == B_SET_PROPERTY
				&& message->FindString("data", &value) == B_OK)
				fValue = value;
			reply.AddString("result", fValue.c_str());
			reply.AddInt32("error", B_OK);
			message->SendReply(&reply);
			return;
		}
		BHandler::MessageReceived(message);
	}

	static property_info* Properties()
	{
		// Static, so the returned pointer stays valid; the empty entry ends the table.
		static property_info properties[] = {
			{"PopUpMenu", {B_GET_PROPERTY, B_SET_PROPERTY},
				{B_DIRECT_SPECIFIER}, "The overlay's menu.", 0,
				{B_STRING_TYPE}, {}, {}},
			{}
		};
		return properties;
	}

	// Differs from the "on" that the test sets, so the reply proves the change.
	std::string fValue = "off";
};


void
QuitLooper(BLooper* looper)
{
	// Quit() needs the looper locked and deletes it, so there is no unlock afterwards.
	if (looper->Lock())
		looper->Quit();
}

}


// Sends every request to the looper, which passes it on by its specifiers. They are added from the
// property outwards and resolved from the last one back: "Handler" picks the handler, then
// "PopUpMenu" is resolved there.
TEST(Scripting, SpecifiersLeadThroughLoopersToHandlers)
{
	BLooper* looper = new BLooper("window");
	MenuHandler* handler = new MenuHandler;
	looper->AddHandler(handler);
	looper->Run();
	BMessenger window(looper);

	// set PopUpMenu of Handler "overlay" to "on", then get it back.
	BMessage set(B_SET_PROPERTY);
	set.AddString("data", "on");
	set.AddSpecifier("PopUpMenu");
	set.AddSpecifier("Handler", "overlay");
	BMessage reply;
	ASSERT_EQ(window.SendMessage(&set, &reply), B_OK);
	const char* result = NULL;
	EXPECT_EQ(reply.FindString("result", &result), B_OK);
	EXPECT_STREQ(result, "on");

	BMessage get(B_GET_PROPERTY);
	get.AddSpecifier("PopUpMenu");
	// Index 0 is the looper itself, so the added handler is 1.
	get.AddSpecifier("Handler", 1);
	ASSERT_EQ(window.SendMessage(&get, &reply), B_OK);
	EXPECT_EQ(reply.FindString("result", &result), B_OK);
	EXPECT_STREQ(result, "on");

	// Every handler answers the common properties.
	BMessage name(B_GET_PROPERTY);
	name.AddSpecifier("InternalName");
	name.AddSpecifier("Handler", "overlay");
	ASSERT_EQ(window.SendMessage(&name, &reply), B_OK);
	EXPECT_EQ(reply.FindString("result", &result), B_OK);
	EXPECT_STREQ(result, "overlay");

	BMessage suites(B_GET_PROPERTY);
	suites.AddSpecifier("Suites");
	suites.AddSpecifier("Handler", "overlay");
	ASSERT_EQ(window.SendMessage(&suites, &reply), B_OK);
	std::vector<std::string> names;
	// Reads on until an index has no string, which gives the number of suites.
	for (int32 i = 0; reply.FindString("suites", i, &result) == B_OK; i++)
		names.push_back(result);
	ASSERT_EQ(names.size(), 2u);
	EXPECT_EQ(names[0], "suite/vnd.Olvenmark-HTVView");
	EXPECT_EQ(names[1], "suite/vnd.Be-handler");
	BPropertyInfo info;
	ASSERT_EQ(reply.FindFlat("messages", &info), B_OK);
	EXPECT_STREQ(info.Properties()[0].name, "PopUpMenu");

	// What nobody understands gets an error reply, not silence.
	BMessage wrong(B_GET_PROPERTY);
	wrong.AddSpecifier("Nonsense");
	// Sending succeeds because a reply did arrive; the failure shows in the reply's what code.
	ASSERT_EQ(window.SendMessage(&wrong, &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)B_MESSAGE_NOT_UNDERSTOOD);
	BMessage missing(B_GET_PROPERTY);
	missing.AddSpecifier("PopUpMenu");
	missing.AddSpecifier("Handler", "nobody");
	ASSERT_EQ(window.SendMessage(&missing, &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)B_MESSAGE_NOT_UNDERSTOOD);

	QuitLooper(looper);
	// The looper does not delete its handlers, so the test does, once the looper no longer uses
	// it.
	delete handler;
}


TEST(Invoker, SendsItsMessageToItsTarget)
{
	struct Target : BLooper {
		void MessageReceived(BMessage* message)
		{
			if (message->what == 'clik') {
				// Stored before the semaphore is released, so a test that has waited finds the new
				// value.
				message->FindInt32("which", &which);
				release_sem(arrived);
			}
		}
		int32 which = 0;
		// Starts at 0, so each wait lasts until a message has been handled.
		sem_id arrived = create_sem(0, "arrived");
	};
	Target* target = new Target;
	sem_id arrived = target->arrived;
	target->Run();

	BMessage* message = new BMessage('clik');
	message->AddInt32("which", 3);
	// The invoker takes ownership of the message, so the test never deletes it.
	BInvoker invoker(message, target);
	EXPECT_EQ(invoker.Command(), (uint32)'clik');
	EXPECT_TRUE(invoker.IsTargetLocal());
	BLooper* looper;
	EXPECT_EQ(invoker.Target(&looper), (BHandler*)target);
	ASSERT_EQ(invoker.Invoke(), B_OK);
	// Invoke() does not wait for the handler; the five-second limit keeps a lost message from
	// hanging the test.
	ASSERT_EQ(acquire_sem_etc(arrived, 1, B_RELATIVE_TIMEOUT, 5000000), B_OK);

	BMessage other('clik');
	other.AddInt32("which", 9);
	// Sends the given message in place of the invoker's own, so "which" becomes 9, not 3. The
	// message stays the caller's and may live on the stack.
	ASSERT_EQ(invoker.InvokeNotify(&other, B_CONTROL_MODIFIED), B_OK);
	ASSERT_EQ(acquire_sem_etc(arrived, 1, B_RELATIVE_TIMEOUT, 5000000), B_OK);
	ASSERT_TRUE(target->Lock());
	EXPECT_EQ(target->which, 9);
	target->Unlock();

	// Replacing the message frees the old one; without one there is
	// nothing to send.
	invoker.SetMessage(NULL);
	EXPECT_EQ(invoker.Invoke(), B_BAD_VALUE);
	delete_sem(arrived);
	QuitLooper(target);
}
