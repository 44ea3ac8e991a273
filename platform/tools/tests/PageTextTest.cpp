// The text the browser's view shows of an HTML page.
#include "../browser/PageText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using BPrivate::ExtractPageText;

namespace {

// Runs ExtractPageText over a table of small pages and compares the title and the lines it
// returns. The comparison is exact, so it covers where lines break, how white space is joined and
// what is left out.
struct PageCase {
	const char*					name;
	const char*					html;
	const char*					title;
	std::vector<std::string>	lines;
};

// A comment does not break a line, so "a" and "b" join to "ab", and one that is never closed hides
// the rest. References that are unknown or malformed stay as written, while number 0 becomes
// U+FFFD, the bytes ef bf bd.
const PageCase kPages[] = {
	{"a whole page",
		"<!DOCTYPE html><html><head><title> Start &amp;\n more </title>"
		"<style>p { color: red }</style><meta charset=\"utf-8\"></head>"
		"<body><h1>Welcome</h1><p>First   paragraph\n with <b>bold</b>"
		" text.</p><script>var x = '<p>not text</p>';</script><ul><li>One"
		"</li><li>Two &lt;2&gt;</li></ul></body></html>",
		"Start & more",
		{"Welcome", "First paragraph with bold text.", "One", "Two <2>"}},
	{"comments", "a<!-- <p>hidden</p> -->b<!-- never closed <p>c", "",
		{"ab"}},
	{"text without tags", "  just  text\n\there  ", "", {"just text here"}},
	{"references", "&#228;&#xE9;&uuml; x &unknown; & y &#xZZ; &#0;", "",
		{"\xc3\xa4\xc3\xa9\xc3\xbc x &unknown; & y &#xZZ; \xef\xbf\xbd"}},
	{"a lone angle bracket", "1 < 2 and 3 > 2", "", {"1 < 2 and 3 > 2"}},
	{"quoted brackets in attributes",
		"<a href=\"x>y\" title='<p>'>link</a><br>next<BR/>last", "",
		{"link", "next", "last"}},
	{"an unclosed tag at the end", "text <b", "", {"text"}},
	{"upper-case hidden elements", "a<SCRIPT>b</Script>c<STYLE>d", "",
		{"ac"}},
	{"a title never closed", "<title>T", "T", {}},
};

}


TEST(PageTextTest, TextAsTheReaderSeesIt)
{
	for (const PageCase& page : kPages) {
		// Names the page in a failure message, as all share the same two checks.
		SCOPED_TRACE(page.name);
		BPrivate::PageText text = ExtractPageText(page.html);
		EXPECT_EQ(text.title, page.title);
		EXPECT_EQ(text.lines, page.lines);
	}
}
