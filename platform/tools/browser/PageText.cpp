#include "PageText.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <set>

namespace BPrivate {

namespace {

// Elements that end the line before them and start a new one after them.
const std::set<std::string> kBlockElements = {
	"address", "article", "aside", "blockquote", "body", "br", "caption",
	"center", "dd", "div", "dl", "dt", "fieldset", "figcaption", "figure",
	"footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr",
	"html", "li", "main", "nav", "ol", "p", "pre", "section", "table", "tbody",
	"td", "tfoot", "th", "thead", "title", "tr", "ul"
};

// Elements whose content is not text for the reader.
const std::set<std::string> kHiddenElements = {"script", "style"};


void
AppendUTF8(std::string& text, unsigned long code)
{
	if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
		code = 0xfffd;
	if (code < 0x80)
		text += (char)code;
	else if (code < 0x800) {
		text += (char)(0xc0 | (code >> 6));
		text += (char)(0x80 | (code & 0x3f));
	} else if (code < 0x10000) {
		text += (char)(0xe0 | (code >> 12));
		text += (char)(0x80 | ((code >> 6) & 0x3f));
		text += (char)(0x80 | (code & 0x3f));
	} else {
		text += (char)(0xf0 | (code >> 18));
		text += (char)(0x80 | ((code >> 12) & 0x3f));
		text += (char)(0x80 | ((code >> 6) & 0x3f));
		text += (char)(0x80 | (code & 0x3f));
	}
}


// Decodes the reference at html[i] ('&'); returns the index after it, or
// i + 1 with a plain '&' when it is not one this reader knows.
size_t
DecodeReference(const std::string& html, size_t i, std::string& text)
{
	static const struct { const char* name; unsigned long code; } kNamed[] = {
		{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'},
		{"apos", '\''}, {"nbsp", 0xa0}, {"copy", 0xa9}, {"reg", 0xae},
		{"auml", 0xe4}, {"ouml", 0xf6}, {"uuml", 0xfc}, {"Auml", 0xc4},
		{"Ouml", 0xd6}, {"Uuml", 0xdc}, {"szlig", 0xdf}, {"eacute", 0xe9},
		{"egrave", 0xe8}, {"agrave", 0xe0}, {"ccedil", 0xe7}
	};
	size_t end = html.find(';', i);
	if (end == std::string::npos || end - i > 10) {
		text += '&';
		return i + 1;
	}
	std::string name = html.substr(i + 1, end - i - 1);
	if (name.size() > 1 && name[0] == '#') {
		bool hex = name[1] == 'x' || name[1] == 'X';
		std::string digits = name.substr(hex ? 2 : 1);
		if (!digits.empty() && digits.find_first_not_of(
				hex ? "0123456789abcdefABCDEF" : "0123456789")
					== std::string::npos) {
			AppendUTF8(text, strtoul(digits.c_str(), NULL, hex ? 16 : 10));
			return end + 1;
		}
	}
	for (const auto& named : kNamed) {
		if (name == named.name) {
			AppendUTF8(text, named.code);
			return end + 1;
		}
	}
	text += '&';
	return i + 1;
}


// Collects text: white space made one space, lines ended on request.
class TextCollector {
public:
	void AddCharacter(char c)
	{
		if (isspace((unsigned char)c)) {
			fSpace = !fLine.empty();
			return;
		}
		if (fSpace)
			fLine += ' ';
		fSpace = false;
		fLine += c;
	}

	void AddText(const std::string& text)
	{
		for (char c : text)
			AddCharacter(c);
	}

	void EndLine()
	{
		if (!fLine.empty())
			fLines.push_back(fLine);
		fLine.clear();
		fSpace = false;
	}

	std::vector<std::string> Lines()
	{
		EndLine();
		return fLines;
	}

private:
	std::vector<std::string>	fLines;
	std::string					fLine;
	bool						fSpace = false;
};


// The end of the tag starting at html[i] ('<'): the index of its '>', with
// quoted attribute values passed over; npos when it is not closed.
size_t
TagEnd(const std::string& html, size_t i)
{
	char quote = 0;
	for (size_t j = i + 1; j < html.size(); j++) {
		char c = html[j];
		if (quote != 0) {
			if (c == quote)
				quote = 0;
		} else if (c == '"' || c == '\'')
			quote = c;
		else if (c == '>')
			return j;
	}
	return std::string::npos;
}


// After the closing tag of name from i on (case does not matter); the end
// of the text when there is none.
size_t
AfterClosingTag(const std::string& html, size_t i, const std::string& name)
{
	std::string closing = "</" + name;
	for (size_t j = i; j + closing.size() <= html.size(); j++) {
		if (strncasecmp(html.c_str() + j, closing.c_str(), closing.size())
				!= 0)
			continue;
		size_t end = TagEnd(html, j);
		return end == std::string::npos ? html.size() : end + 1;
	}
	return html.size();
}

}	// namespace


PageText
ExtractPageText(const std::string& html)
{
	PageText page;
	TextCollector body;
	size_t i = 0;
	while (i < html.size()) {
		char c = html[i];
		if (c == '&') {
			std::string decoded;
			i = DecodeReference(html, i, decoded);
			body.AddText(decoded);
			continue;
		}
		if (c != '<') {
			body.AddCharacter(c);
			i++;
			continue;
		}
		if (html.compare(i, 4, "<!--") == 0) {
			size_t end = html.find("-->", i + 4);
			i = end == std::string::npos ? html.size() : end + 3;
			continue;
		}
		size_t start = i + 1;
		bool closing = start < html.size() && html[start] == '/';
		if (closing)
			start++;
		size_t nameEnd = start;
		while (nameEnd < html.size() && isalnum((unsigned char)html[nameEnd]))
			nameEnd++;
		if (nameEnd == start && !(start < html.size()
				&& (html[start] == '!' || html[start] == '?'))) {
			// A '<' that starts no tag is text.
			body.AddCharacter(c);
			i++;
			continue;
		}
		size_t end = TagEnd(html, i);
		if (end == std::string::npos)
			break;
		std::string name = html.substr(start, nameEnd - start);
		for (char& letter : name)
			letter = tolower((unsigned char)letter);
		i = end + 1;

		if (!closing && name == "title") {
			size_t after = AfterClosingTag(html, i, name);
			size_t textEnd = html.rfind('<', after - 1);
			if (textEnd == std::string::npos || textEnd < i)
				textEnd = after;
			TextCollector title;
			std::string raw = html.substr(i, textEnd - i);
			for (size_t j = 0; j < raw.size();) {
				if (raw[j] == '&') {
					std::string decoded;
					j = DecodeReference(raw, j, decoded);
					title.AddText(decoded);
				} else
					title.AddCharacter(raw[j++]);
			}
			std::vector<std::string> lines = title.Lines();
			page.title = lines.empty() ? "" : lines.front();
			i = after;
			continue;
		}
		if (!closing && kHiddenElements.count(name) != 0) {
			i = AfterClosingTag(html, i, name);
			continue;
		}
		if (kBlockElements.count(name) != 0)
			body.EndLine();
	}
	page.lines = body.Lines();
	return page;
}

}	// namespace BPrivate
