// Answer texts of the stream server.
#include "StreamAnswers.h"


const char* const kPlayerWebPage = "http://www.tunevar.example/";


BString
HeaderValue(const char* value)
{
	BString safe;
	for (const char* c = value; *c != '\0'; c++) {
		// Compared as unsigned because bytes of UTF-8 text from 0x80 up would be negative in a
		// signed char and be dropped with the control characters. "a\r\nb" comes out as "ab".
		if ((unsigned char)*c >= 0x20 && *c != 0x7f)
			safe += *c;
	}
	return safe;
}


BString
PercentEncode(const char* name)
{
	static const char kHex[] = "0123456789ABCDEF";
	BString encoded;
	for (const unsigned char* c = (const unsigned char*)name; *c != '\0';
			c++) {
		// Plain ASCII ranges do not depend on the locale, so each byte of a multi-byte UTF-8
		// character is escaped.
		if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')
			|| (*c >= '0' && *c <= '9') || *c == '-' || *c == '.'
			|| *c == '_' || *c == '~') {
			encoded += (char)*c;
		} else {
			encoded += '%';
			// The high half of the byte comes first: '/' is 0x2F and gives "%2F". The unsigned
			// pointer keeps both indexes within 0 to 15.
			encoded += kHex[*c >> 4];
			encoded += kHex[*c & 15];
		}
	}
	return encoded;
}


BString
ErrorPage(int32 code, const char* reason, const char* message)
{
	BString page;
	// No Content-Length is sent, so a client takes the page to end where the connection closes.
	// Reason and message go in as they are, and markup in them acts as markup.
	page << "HTTP/1.0 500 " << code << " " << reason << "\r\n"
		<< "Server: BeOS/Tunevar\r\n"
		<< "\r\n"
		<< "<HTML>\r\n"
		<< "<HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
			"charset=UTF-8\"><TITLE>" << code << " " << reason
			<< "</TITLE></HEAD>\r\n"
		<< "<BODY BGCOLOR=\"#FFFFFF\">\r\n"
		<< "<FONT SIZE=\"+3\">" << message
			<< "<P></FONT><BR><BR><BR>\r\n"
		<< "<P><HR>Aircoder streaming server, powered by <A HREF=\""
			<< kPlayerWebPage << "\">Tunevar</A>\r\n"
		<< "</BODY>\r\n"
		<< "</HTML>\r\n";
	return page;
}


BString
ServerFullPage()
{
	return ErrorPage(500, "Server Full", "Connection limit reached");
}


BString
ForbiddenPage()
{
	return ErrorPage(403, "Forbidden",
		"Sorry, downloading has been disabled by the server administrator");
}


BString
NotFoundPage()
{
	return ErrorPage(404, "Not Found", "File not found");
}


BString
NotAllowedPage()
{
	return ErrorPage(405, "Not Allowed",
		"Please use an mp3-player, not a web-browser");
}


BString
IcyAnswer(const char* name, const char* genre, const char* url,
	int32 bitRate, bool metadata)
{
	BString answer;
	answer << "ICY 200 OK\r\n"
		<< "icy-notice1:<BR>Aircoder stream-server plugin for Tunevar.\r\n"
		<< "icy-notice2:Tunevar, the number one streaming server for "
			"BeOS.<BR><BR>\r\n"
		<< "icy-name:" << HeaderValue(name) << "\r\n"
		<< "icy-genre:" << HeaderValue(genre) << "\r\n"
		<< "icy-url:" << HeaderValue(url) << "\r\n"
		<< "icy-pub:1\r\n"
		<< "icy-br:" << bitRate << "\r\n";
	// The player counts this many audio bytes before it expects a metadata block, so the flag must
	// match what is then sent: without the line, blocks would be played as audio. At 128 kbit/s,
	// or 16000 bytes a second, 32000 bytes are two seconds.
	if (metadata)
		answer << "icy-metaint:" << kMetadataInterval << "\r\n";
	// The empty line ends the header; the next byte already belongs to the stream.
	answer << "\r\n";
	return answer;
}


BString
HttpAnswer(bool ogg, const char* name, const char* genre)
{
	BString answer;
	// Has no icy-metaint line, so the stream after this answer must carry no metadata blocks.
	answer << "HTTP/1.0 200 OK\r\n"
		<< "Content-Type: " << (ogg ? "application/ogg" : "audio/mpeg")
			<< "\r\n"
		<< "ice-description: Aircoder stream-server plugin for Tunevar.\r\n"
		<< "ice-name: " << HeaderValue(name) << "\r\n"
		<< "ice-genre: " << HeaderValue(genre) << "\r\n"
		<< "Server: Tunevar Aircoder\r\nice-public:1\r\n\r\n";
	return answer;
}


BString
HeadAnswer()
{
	return BString("HTTP/1.0 200 OK\r\nContent-type: audio/x-mpeg\r\n"
		"Server: BeOS/Tunevar\r\n\r\n");
}


BString
DownloadAnswer(int64 size)
{
	BString answer("HTTP/1.0 200 OK\r\nContent-type: audio/x-mpeg\r\n");
	// An empty file has a known length and still gets its line with 0.
	if (size >= 0)
		answer << "Content-Length: " << size << "\r\n";
	answer << "Server: BeOS/Tunevar\r\n\r\n";
	return answer;
}


BString
RedirectAnswer(const char* path, const char* name)
{
	BString answer;
	// The path keeps its slashes, while the name is encoded whole so that it stays one path
	// segment: "/1:2" and "a b.mp3" give "/1:2/a%20b.mp3". A bare blank would end the path early
	// when ParseRequest() reads the follow-up request.
	answer << "HTTP/1.0 302 Moved Temporarily\r\n"
		<< "Location: " << HeaderValue(path) << "/" << PercentEncode(name)
		<< "\r\n\r\n";
	return answer;
}
