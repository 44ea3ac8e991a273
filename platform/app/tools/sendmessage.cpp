// sendmessage [--replies N] [--timeout MS] <signature> <what> [field...]
//
// Sends a message to the running application of a signature and prints
// each reply (BMessage::PrintToStream) as it arrives, until N replies came
// (1 by default; 0 sends only) or the time-out (5000 ms) passed.
//
// "what" is four characters ("abcd") or a number. Each field is
// name:type=value, with type one of string, int8, int16, int32, int64,
// bool (true/false/1/0), float, double, point (x,y), rect (l,t,r,b) or ref
// (a platform path).
//
// Exit status: 0 when every reply came, 1 when sending failed, 2 when
// replies were missing, 64 for a wrong command line.
#include <Entry.h>
#include <Looper.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Receives the replies on its own looper thread while main() waits. Every message handled releases
// the semaphore once, so its count is the number of replies printed but not yet counted by main().
// The semaphore is only borrowed: main() creates it and deletes it after this looper has quit.
class ReplyCollector : public BLooper {
public:
	ReplyCollector(sem_id arrived)
		:
		BLooper("reply collector"),
		fArrived(arrived)
	{
	}

	virtual void MessageReceived(BMessage* message)
	{
		// Printed before the release: once main() has counted the last reply it quits this looper
		// and exits, so the text has to be out by then.
		message->PrintToStream();
		release_sem(fArrived);
	}

private:
	sem_id fArrived;
};


bool
ParseNumber(const std::string& text, double* value)
{
	char* end;
	// strtod() reports an overflow through errno and leaves it alone on success, so an old value
	// has to be cleared first. The end pointer catches the rest: no digits at all, or something
	// left over as in "1.5x".
	errno = 0;
	*value = strtod(text.c_str(), &end);
	return errno == 0 && end != text.c_str() && *end == '\0';
}


// Base 0 lets the prefix choose: "0x10" is 16, "010" is 8 and "10" is 10.
bool
ParseInteger(const std::string& text, int64* value)
{
	char* end;
	errno = 0;
	*value = strtoll(text.c_str(), &end, 0);
	return errno == 0 && end != text.c_str() && *end == '\0';
}


bool
ParseFloats(const std::string& text, float* values, int count)
{
	size_t start = 0;
	for (int i = 0; i < count; i++) {
		size_t comma = text.find(',', start);
		// A comma must follow each number but the last. With count 2, "1" fails at i = 0 for want
		// of one and "1,2,3" fails at i = 1 for having one.
		if ((comma == std::string::npos) != (i == count - 1))
			return false;
		double value;
		if (!ParseNumber(text.substr(start, comma - start), &value))
			return false;
		values[i] = (float)value;
		start = comma + 1;
	}
	return true;
}


bool
ParseWhat(const char* text, uint32* what)
{
	// "abcd" becomes 0x61626364, first character highest. A leading digit makes the text a number
	// even at four characters, so "1234" is 1234.
	if (strlen(text) == 4 && !(text[0] >= '0' && text[0] <= '9')) {
		*what = ((uint32)(uint8)text[0] << 24) | ((uint32)(uint8)text[1] << 16)
			| ((uint32)(uint8)text[2] << 8) | (uint32)(uint8)text[3];
		return true;
	}
	int64 value;
	if (!ParseInteger(text, &value) || value < 0 || value > 0xffffffffLL)
		return false;
	*what = (uint32)value;
	return true;
}


status_t
AddField(BMessage& message, const char* spec)
{
	const char* colon = strchr(spec, ':');
	// The '=' is searched after the first colon, so the value may hold both signs:
	// "url:string=a:b=c" gives the name "url" and the value "a:b=c".
	const char* equals = colon != NULL ? strchr(colon, '=') : NULL;
	if (colon == NULL || equals == NULL || colon == spec)
		return B_BAD_VALUE;
	std::string name(spec, colon - spec);
	std::string type(colon + 1, equals - colon - 1);
	std::string value(equals + 1);

	int64 integer;
	double number;
	float floats[4];
	if (type == "string")
		return message.AddString(name.c_str(), value.c_str());
	if (type == "bool") {
		if (value == "true" || value == "1")
			return message.AddBool(name.c_str(), true);
		if (value == "false" || value == "0")
			return message.AddBool(name.c_str(), false);
		return B_BAD_VALUE;
	}
	if (type == "int8" || type == "int16" || type == "int32"
		|| type == "int64") {
		if (!ParseInteger(value, &integer))
			return B_BAD_VALUE;
		// The range is checked before narrowing: 200 as int8 matches none of these branches and
		// ends at B_BAD_VALUE instead of wrapping to -56.
		if (type == "int8" && integer >= INT8_MIN && integer <= INT8_MAX)
			return message.AddInt8(name.c_str(), (int8)integer);
		if (type == "int16" && integer >= INT16_MIN && integer <= INT16_MAX)
			return message.AddInt16(name.c_str(), (int16)integer);
		if (type == "int32" && integer >= INT32_MIN && integer <= INT32_MAX)
			return message.AddInt32(name.c_str(), (int32)integer);
		if (type == "int64")
			return message.AddInt64(name.c_str(), integer);
		return B_BAD_VALUE;
	}
	if (type == "float" || type == "double") {
		if (!ParseNumber(value, &number))
			return B_BAD_VALUE;
		return type == "float" ? message.AddFloat(name.c_str(), (float)number)
			: message.AddDouble(name.c_str(), number);
	}
	if (type == "point") {
		if (!ParseFloats(value, floats, 2))
			return B_BAD_VALUE;
		return message.AddPoint(name.c_str(), BPoint(floats[0], floats[1]));
	}
	if (type == "rect") {
		if (!ParseFloats(value, floats, 4))
			return B_BAD_VALUE;
		return message.AddRect(name.c_str(),
			BRect(floats[0], floats[1], floats[2], floats[3]));
	}
	if (type == "ref") {
		entry_ref ref;
		status_t status = get_ref_for_path(value.c_str(), &ref);
		if (status != B_OK)
			return status;
		return message.AddRef(name.c_str(), &ref);
	}
	return B_BAD_TYPE;
}


int
Usage(const char* program)
{
	fprintf(stderr, "usage: %s [--replies N] [--timeout MS] <signature> "
		"<what> [name:type=value ...]\n", program);
	return 64;
}

}


int
main(int argc, char** argv)
{
	int64 wanted = 1;
	int64 timeout = 5000;
	int i = 1;
	for (; i < argc && strncmp(argv[i], "--", 2) == 0; i++) {
		if (i + 1 >= argc)
			return Usage(argv[0]);
		int64* target = strcmp(argv[i], "--replies") == 0 ? &wanted
			: strcmp(argv[i], "--timeout") == 0 ? &timeout : NULL;
		if (target == NULL || !ParseInteger(argv[i + 1], target)
			|| *target < 0)
			return Usage(argv[0]);
		i++;
	}
	if (argc - i < 2)
		return Usage(argv[0]);
	const char* signature = argv[i];
	uint32 what;
	if (!ParseWhat(argv[i + 1], &what))
		return Usage(argv[0]);
	BMessage message(what);
	for (int j = i + 2; j < argc; j++) {
		status_t status = AddField(message, argv[j]);
		if (status != B_OK) {
			fprintf(stderr, "%s: bad field \"%s\": %s\n", argv[0], argv[j],
				strerror(status));
			return 64;
		}
	}

	status_t status;
	BMessenger target(signature, -1, &status);
	if (status != B_OK) {
		fprintf(stderr, "%s: no application \"%s\" runs\n", argv[0],
			signature);
		return 1;
	}

	sem_id arrived = create_sem(0, "replies");
	ReplyCollector* collector = new ReplyCollector(arrived);
	collector->Run();
	status = target.SendMessage(&message, collector);
	int result = 0;
	if (status != B_OK) {
		fprintf(stderr, "%s: sending failed: %s\n", argv[0], strerror(status));
		result = 1;
	} else {
		// One deadline in microseconds for all the replies together: with 5000 ms, a first reply
		// after 3 s leaves 2 s for the second.
		bigtime_t deadline = system_time() + timeout * 1000;
		for (int64 got = 0; got < wanted; got++) {
			bigtime_t remaining = deadline - system_time();
			// Past the deadline the wait becomes a poll, which still takes a reply already counted
			// in the semaphore.
			if (remaining < 0)
				remaining = 0;
			if (acquire_sem_etc(arrived, 1, B_RELATIVE_TIMEOUT, remaining)
					!= B_OK) {
				fprintf(stderr, "%s: %lld of %lld replies came\n", argv[0],
					(long long)got, (long long)wanted);
				result = 2;
				break;
			}
		}
	}
	// Quit() needs the looper locked, ends its thread and deletes the object, so the collector
	// must not be touched again. The semaphore goes last because a late reply may release it until
	// then.
	collector->Lock();
	collector->Quit();
	delete_sem(arrived);
	return result;
}
