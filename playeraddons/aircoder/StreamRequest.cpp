// Reading and understanding a listener's request. Everything here comes
// from the network: lengths are bounded and nothing is trusted.
#include "StreamRequest.h"

#include <Errors.h>
#include <NetEndpoint.h>
#include <OS.h>

#include <ctype.h>
#include <string.h>

#include <algorithm>


status_t
ReadRequest(BNetEndpoint* endpoint, BString& text, bigtime_t timeout,
	bigtime_t firstByteTimeout)
{
	text = "";
	bigtime_t now = system_time();
	bigtime_t deadline = now + timeout;
	bigtime_t firstByteDeadline = now + std::min(timeout, firstByteTimeout);
	char buffer[kMaxRequestLength];
	int32 received = 0;
	while (received < kMaxRequestLength) {
		bigtime_t left = (received == 0 ? firstByteDeadline : deadline)
			- system_time();
		if (left <= 0)
			return B_TIMED_OUT;
		endpoint->SetTimeout(left);
		int32 count = endpoint->Receive(buffer,
			kMaxRequestLength - received);
		if (count == 0)
			return B_ERROR;
		if (count < 0)
			return endpoint->Error() == B_TIMED_OUT ? B_TIMED_OUT : B_ERROR;
		received += count;
		for (int32 i = 0; i < count; i++) {
			if (buffer[i] == '\r')
				continue;
			// A NUL has no place in a request and would cut the text
			if (buffer[i] == '\0')
				return B_BAD_VALUE;
			text += buffer[i];
		}
		// A GET or HEAD request has no body: what follows the empty line
		// is not read.
		if (text.FindFirst("\n\n") >= 0)
			return B_OK;
	}
	return B_BAD_VALUE;
}


bool
FindHeader(const char* text, const char* name, BString& value)
{
	size_t nameLength = strlen(name);
	// Header lines follow the request line
	const char* line = strchr(text, '\n');
	while (line != NULL && line[1] != '\n' && line[1] != '\0') {
		line++;
		const char* end = strchr(line, '\n');
		if (end == NULL)
			end = line + strlen(line);
		if ((size_t)(end - line) > nameLength
			&& strncasecmp(line, name, nameLength) == 0
			&& line[nameLength] == ':') {
			const char* start = line + nameLength + 1;
			while (start < end && (*start == ' ' || *start == '\t'))
				start++;
			const char* stop = end;
			while (stop > start && (stop[-1] == ' ' || stop[-1] == '\t'))
				stop--;
			value.SetTo(start, stop - start);
			return true;
		}
		line = *end == '\n' ? end : NULL;
	}
	return false;
}


// The position of "\n<name>:" in the text (any case), or -1.
static int32
HeaderPosition(const char* text, const char* name)
{
	BString pattern("\n");
	pattern << name << ":";
	const char* found = strcasestr(text, pattern.String());
	return found != NULL ? found - text : -1;
}


void
CleanUserAgent(const char* text, BString& agent)
{
	const char* compatible = strcasestr(agent.String(), "(compatible;");
	if (compatible != NULL) {
		agent.Remove(0, compatible - agent.String() + strlen("(compatible;"));
		int32 close = agent.FindLast(')');
		if (close >= 0)
			agent.Remove(close, 1);
	}
	int32 blanks = 0;
	while (agent.String()[blanks] == ' ')
		blanks++;
	agent.Remove(0, blanks);

	// Older versions of the player name themselves like this
	if (agent == "WinampMPEG/2.7") {
		int32 userAgent = HeaderPosition(text, "User-Agent");
		int32 accept = HeaderPosition(text, "Accept");
		int32 host = HeaderPosition(text, "Host");
		if (userAgent >= 0 && accept > userAgent && host > accept)
			agent = "Tunevar <=4.6";
	}
	if (agent.FindFirst("Tunevar/") >= 0)
		agent.ReplaceFirst('/', ' ');
}


client_kind
ClassifyUserAgent(const BString& agent)
{
	if (agent.FindFirst("NSPlayer/") >= 0)
		return kMediaPlayer;
	if (agent.FindFirst("Windows-Media-Player/") >= 0)
		return kMediaPlayerProbe;
	if (agent.FindFirst("MSIE ") >= 0 || agent.FindFirst(".NET CLR") >= 0
		|| agent.FindFirst("Mozilla/") >= 0 || agent.FindFirst("Lynx/") >= 0)
		return kWebBrowser;
	return kIcyPlayer;
}


// "/<hex>:<hex>" at the start of the path: one to eight hexadecimal digits
// each.
static bool
ParseDownloadAddress(const char* path, int32& playlist, int32& item)
{
	if (*path++ != '/')
		return false;
	uint32 numbers[2];
	for (int n = 0; n < 2; n++) {
		int digits = 0;
		uint32 value = 0;
		while (isxdigit((unsigned char)*path) && digits < 8) {
			char c = tolower((unsigned char)*path++);
			value = value * 16 + (c <= '9' ? c - '0' : c - 'a' + 10);
			digits++;
		}
		if (digits == 0 || isxdigit((unsigned char)*path))
			return false;
		numbers[n] = value;
		if (n == 0 && *path++ != ':')
			return false;
	}
	playlist = (int32)numbers[0];
	item = (int32)numbers[1];
	return true;
}


status_t
ParseRequest(const char* text, StreamRequest& request)
{
	request = StreamRequest();
	request.text = text;
	if (request.text.Compare("HEAD ", 5) == 0) {
		request.text.Remove(0, 4);
		request.text.Prepend("GET");
		request.isHead = true;
	} else if (request.text.Compare("GET ", 4) != 0)
		return B_BAD_VALUE;

	const char* line = request.text.String();
	const char* pathStart = line + 4;
	const char* pathEnd = pathStart;
	while (*pathEnd != '\0' && *pathEnd != ' ' && *pathEnd != '\n')
		pathEnd++;
	if (pathEnd == pathStart || *pathStart != '/')
		return B_BAD_VALUE;
	request.path.SetTo(pathStart, pathEnd - pathStart);

	BString value;
	if (FindHeader(line, "Icy-MetaData", value) && value == "1")
		request.wantsMetadata = true;

	if (ParseDownloadAddress(request.path.String(), request.playlist,
			request.item)) {
		request.isDownload = true;
		// The address alone is answered with a redirect to a path that
		// names the file; a path that is long enough is taken to name it.
		const char* version = strcasestr(line, "HTTP/");
		request.namesFile = version != NULL && version - line >= 28;
	}

	if (FindHeader(line, "User-Agent", value)) {
		request.hasUserAgent = true;
		CleanUserAgent(line, value);
		request.userAgent = value;
		request.kind = ClassifyUserAgent(value);
	}
	return B_OK;
}
