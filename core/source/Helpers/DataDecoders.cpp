/*
 * Turns an entry reference into a full path, and IPv4 addresses from dotted text into four bytes
 * and back. ConvertStringToIP cuts the text at its dots and has ConvertToUint8 read each piece,
 * digit by digit, through GetNum.
 */
#include "DataDecoders.h"

#include <Path.h>

#include <stdio.h>


static const char* const kDigits[] = {
	"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"
};


BString
decode_ref(entry_ref ref)
{
	// Links are followed, so the path is that of the link's target.
	BEntry entry(&ref, true);
	if (entry.InitCheck() != B_OK || !entry.Exists())
		return BString();

	// The path is taken whole, so entries of any depth get their full path.
	BPath path;
	if (entry.GetPath(&path) != B_OK || path.Path() == NULL)
		return BString();
	return BString(path.Path());
}


int
GetNum(BString s)
{
	for (int digit = 0; digit < 10; digit++) {
		if (s == kDigits[digit])
			return digit;
	}
	return -1;
}


uint8
ConvertToUint8(BString s)
{
	// Pieces after the first arrive with their leading dot, as in ".168".
	s.RemoveAll(".");

	int value = 0;
	int32 length = s.Length();
	// An empty piece or one of more than three characters gives 0.
	if (length >= 1 && length <= 3) {
		for (int32 i = 0; i < length; i++) {
			BString one;
			s.CopyInto(one, i, 1);
			value = value * 10 + GetNum(one);
		}
	}
	// The low eight bits, so a non-digit (-1) wraps to 255.
	return (uint8)(value & 0xff);
}


uint8*
ConvertStringToIP(BString text)
{
	// The caller owns the array and frees it with delete[]. Zeroed first, so early returns leave
	// unread bytes at 0.
	uint8* address = new uint8[4];
	for (int i = 0; i < 4; i++)
		address[i] = 0;

	BString clean(text);
	clean.RemoveSet("\t !abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");

	int32 dot1 = clean.FindFirst(".");
	if (dot1 <= 0)
		return address;

	BString part;
	clean.CopyInto(part, 0, dot1);
	address[0] = ConvertToUint8(part);

	int32 dot2 = clean.FindFirst(".", dot1 + 1);
	if (dot2 < 0)
		return address;
	clean.CopyInto(part, dot1, dot2 - dot1);
	address[1] = ConvertToUint8(part);

	int32 dot3 = clean.FindFirst(".", dot2 + 1);
	if (dot3 < 0)
		return address;
	clean.CopyInto(part, dot2, dot3 - dot2);
	address[2] = ConvertToUint8(part);

	clean.CopyInto(part, dot3, clean.Length() - dot3);
	address[3] = ConvertToUint8(part);
	return address;
}


BString
ConvertIPToString(unsigned char* ip)
{
	if (ip == NULL)
		return BString();

	char text[16];
	snprintf(text, sizeof(text), "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
	return BString(text);
}
