// PrintToStream(): the fixed format, one line per value.
#include <gtest/gtest.h>

#include <Message.h>

#include <stdio.h>
#include <unistd.h>

#include <string>

// The capture works on descriptor 1 and not on a stream, so it needs no hook in PrintToStream().
// The text goes to an unnamed temporary file that is read back after descriptor 1 is restored.
static std::string
Printed(const BMessage& message)
{
	// Text still buffered from earlier output would otherwise land in the capture. The second
	// flush likewise pushes the printed text out before descriptor 1 changes back.
	fflush(stdout);
	FILE* capture = tmpfile();
	int saved = dup(1);
	dup2(fileno(capture), 1);
	message.PrintToStream();
	fflush(stdout);
	dup2(saved, 1);
	close(saved);
	std::string text;
	rewind(capture);
	char buffer[1024];
	size_t got;
	while ((got = fread(buffer, 1, sizeof(buffer), capture)) > 0)
		text.append(buffer, got);
	fclose(capture);
	return text;
}


TEST(MessagePrint, FixedFormat)
{
	BMessage message('abcd');
	message.AddString("name", "text");
	message.AddInt32("count", 5);
	message.AddInt32("count", -1);
	message.AddBool("on", true);
	message.AddRect("frame", BRect(0, 1, 2, 3));
	BMessage inner('efgh');
	message.AddMessage("sub", &inner);
	message.AddData("raw", 'iICO', "\x01\x02", 2);
	// The header counts fields, not values: "count" holds two values, so six fields give seven
	// lines.
	EXPECT_EQ(Printed(message),
		"BMessage 'abcd' (0x61626364), 6 fields\n"
		"  \"name\" 'CSTR' [0] \"text\"\n"
		"  \"count\" 'LONG' [0] 5 (0x00000005)\n"
		"  \"count\" 'LONG' [1] -1 (0xffffffff)\n"
		"  \"on\" 'BOOL' [0] true\n"
		"  \"frame\" 'RECT' [0] BRect(l:0, t:1, r:2, b:3)\n"
		"  \"sub\" 'MSGG' [0] BMessage 'efgh' (0x65666768), 0 fields\n"
		"  \"raw\" 'iICO' [0] 2 bytes: 01 02\n");
}
