// The XML element tree read through expat, and the string helpers.
#include <BXML.h>
#include <StringList.h>

#include "FailingAllocator.h"

#include <DataIO.h>

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

using B::XML::Element;

namespace {

status_t
Parse(Element& root, const std::string& text)
{
	// The stream covers text.size() bytes and not the closing NUL, so an empty string gives a
	// stream that ends at once.
	BMemoryIO stream(text.data(), text.size());
	return root.SetContent(stream);
}


// A stream whose reads fail.
class BrokenIO : public BPositionIO {
public:
	// BPositionIO leaves these four methods pure virtual, so each needs a body even if a parse
	// never calls it. The negative status tells a failed read from the 0 that marks the end of a
	// stream.
	ssize_t ReadAt(off_t, void*, size_t) { return B_IO_ERROR; }
	ssize_t WriteAt(off_t, const void*, size_t) { return B_IO_ERROR; }
	off_t Seek(off_t, uint32) { return 0; }
	off_t Position() const { return 0; }
};


// Each level costs seven bytes: Nested(2) is "<g><g></g></g>", and Nested(100000) is 700000 bytes
// of well-formed XML. Such a text can therefore be refused only for its depth.
std::string
Nested(int depth)
{
	std::string text;
	for (int i = 0; i < depth; i++)
		text += "<g>";
	for (int i = 0; i < depth; i++)
		text += "</g>";
	return text;
}

}	// namespace


TEST(XMLTree, ElementsAttributesAndParents)
{
	Element root;
	ASSERT_EQ(B_OK, Parse(root, "<?xml version=\"1.0\"?>\n<!-- note -->"
		"<a y=\"2\" x=\"1\" empty=\"\"><b/>some text<c k='v'>"
		"<d/></c></a>"));

	Element* a = root.FirstChild();
	ASSERT_NE(nullptr, a);
	// FirstChild() sets the position that NextChild() moves on from, so NULL here means that the
	// declaration and the comment before <a> made no elements.
	EXPECT_EQ(nullptr, root.NextChild());
	EXPECT_STREQ("a", a->TagName());
	EXPECT_EQ(&root, a->Parent());
	EXPECT_FALSE(a->IsRoot());
	EXPECT_TRUE(root.IsRoot());
	EXPECT_STREQ("1", a->Attribute("x"));
	EXPECT_STREQ("2", a->Attribute("y"));
	// An attribute that is present but empty gives "", while a missing one gives NULL. Callers
	// must keep the two apart, and names match by case.
	EXPECT_STREQ("", a->Attribute("empty"));
	EXPECT_TRUE(a->HasAttribute("empty"));
	EXPECT_EQ(nullptr, a->Attribute("z"));
	EXPECT_FALSE(a->HasAttribute("X"));

	// Ordered by name, not by the document.
	Element::AttributeMap list = a->AttributeList();
	std::vector<std::string> names;
	for (const auto& pair : list)
		names.push_back(pair.first.String());
	EXPECT_EQ((std::vector<std::string>{ "empty", "x", "y" }), names);

	Element* b = a->FirstChild();
	// The text between <b/> and <c> makes no child, so the next one after b is c.
	Element* c = a->NextChild();
	ASSERT_TRUE(b != NULL && c != NULL);
	EXPECT_STREQ("b", b->TagName());
	EXPECT_STREQ("c", c->TagName());
	EXPECT_EQ(a, b->Parent());
	EXPECT_EQ(a, c->Parent());
	EXPECT_STREQ("v", c->Attribute("k"));
	EXPECT_EQ(nullptr, a->NextChild());
	// Asking again past the end still gives NULL; only FirstChild() starts the walk over.
	EXPECT_EQ(nullptr, a->NextChild());
	EXPECT_EQ(b, a->FirstChild());
	EXPECT_STREQ("d", c->ChildWithName("d")->TagName());
}


TEST(XMLTree, AttributesReplaceAndChildrenByName)
{
	Element element("e");
	element.AddAttribute("x", "1");
	element.AddAttribute("x", "3");
	EXPECT_EQ(1u, element.AttributeList().size());
	EXPECT_STREQ("3", element.Attribute("x"));

	// The constructor sets the parent, and AddChild() enters the element in the child list. Both
	// svg elements are made before defs but added after it, and the search by name returns the one
	// added first.
	Element* first = new Element(&element, "svg");
	Element* second = new Element(&element, "svg");
	element.AddChild(new Element(&element, "defs"));
	element.AddChild(first);
	element.AddChild(second);
	EXPECT_EQ(first, element.ChildWithName("svg"));
	EXPECT_EQ(nullptr, element.ChildWithName("SVG"));

	// Clear() drops children and attributes but keeps the tag name. The pointers first and second
	// must not be used from here on.
	element.Clear();
	EXPECT_EQ(nullptr, element.FirstChild());
	EXPECT_EQ(nullptr, element.Attribute("x"));
	EXPECT_STREQ("e", element.TagName());
	EXPECT_STREQ("", Element().TagName());
}


TEST(XMLTree, StreamsOfEveryLength)
{
	// Around the 512-byte pieces: exact multiples end on a read of 0.
	for (size_t length : { 100u, 511u, 512u, 513u, 1024u, 5000u }) {
		SCOPED_TRACE(length);
		std::string text = "<svg a=\"1\">";
		std::string tail = "</svg>";
		// The start tag has 11 bytes and the end tag 6, so a length of 100 needs 83 spaces. A
		// length below 17 would wrap the unsigned subtraction.
		text += std::string(length - text.size() - tail.size(), ' ');
		text += tail;
		ASSERT_EQ(length, text.size());
		Element root;
		ASSERT_EQ(B_OK, Parse(root, text));
		ASSERT_NE(nullptr, root.ChildWithName("svg"));
		EXPECT_STREQ("1", root.ChildWithName("svg")->Attribute("a"));
	}
}


TEST(XMLTree, SecondContentAppends)
{
	Element root;
	ASSERT_EQ(B_OK, Parse(root, "<one/>"));
	// Each call parses a document of its own, so a second top element is accepted here, although
	// two of them in one text are refused.
	ASSERT_EQ(B_OK, Parse(root, "<two/>"));
	EXPECT_STREQ("one", root.FirstChild()->TagName());
	EXPECT_STREQ("two", root.NextChild()->TagName());
}


TEST(XMLTree, RefusedDocuments)
{
	struct Case {
		const char* what;
		std::string text;
	} cases[] = {
		{ "empty", "" },
		{ "unclosed", "<a><b></a>" },
		{ "two roots", "<a/><b/>" },
		{ "text only", "hello" },
		{ "too deep", Nested(300) },
		{ "far too deep", Nested(100000) },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		// A fresh root for each case, since a failed parse can leave elements behind.
		Element root;
		EXPECT_EQ(B_ERROR, Parse(root, c.text));
	}

	Element root;
	EXPECT_EQ(B_ERROR, Parse(root, ""));
	EXPECT_EQ(nullptr, root.FirstChild());

	BrokenIO broken;
	// The stream's own B_IO_ERROR is not passed on: SetContent() reports B_ERROR for a failed read
	// just as for bad XML.
	EXPECT_EQ(B_ERROR, root.SetContent(broken));
	EXPECT_EQ(nullptr, root.FirstChild());

	// Deep but within bounds.
	EXPECT_EQ(B_OK, Parse(root, Nested(200)));

	// Elements made before an error stay in the tree.
	Element partial;
	// The text ends with a and c still open, but b was complete by then and can be found under a.
	EXPECT_EQ(B_ERROR, Parse(partial, "<a><b/><c>"));
	ASSERT_NE(nullptr, partial.FirstChild());
	EXPECT_NE(nullptr, partial.FirstChild()->ChildWithName("b"));

	Element exported;
	BMallocIO out;
	EXPECT_EQ(B_ERROR, exported.Export(out));
	EXPECT_EQ(0u, out.BufferLength());
}


// Trees of any depth built through AddChild are freed without exhausting
// the stack.
TEST(XMLTree, DeepTreesAreFreed)
{
	for (bool clear : { false, true }) {
		SCOPED_TRACE(clear ? "Clear" : "delete");
		Element* root = new Element("root");
		Element* parent = root;
		// At this depth, freeing children by recursion would need a stack frame or more per level,
		// 300000 in all. The attribute gives each element further memory to free.
		for (int i = 0; i < 300000; i++) {
			Element* child = new Element(parent, "g");
			child->AddAttribute("id", "x");
			parent->AddChild(child);
			parent = child;
		}
		if (clear) {
			root->Clear();
			EXPECT_EQ(nullptr, root->FirstChild());
			EXPECT_STREQ("root", root->TagName());
		}
		// In the first round this frees the whole chain; in the second, Clear() has already taken
		// everything below the root.
		delete root;
	}
}


// Running out of memory anywhere while the tree is built stops the parse
// with an error; no exception crosses the parser, and what was built is
// freed with the tree.
TEST(XMLTree, MemoryExhaustionStopsTheParse)
{
	std::string text = "<svg width='1' height='2'>";
	for (int i = 0; i < 20; i++) {
		text += "<g id='g" + std::to_string(i) + "' a='1' b='2'><rect x='"
			+ std::to_string(i) + "'/></g>";
	}
	text += "</svg>";

	bool reachedTheEnd = false;
	// Each round makes a later allocation fail, until one round parses the text without reaching
	// the failing one. The limit of 5000 ends the loop if that never happens.
	for (long n = 1; n < 5000 && !reachedTheEnd; n++) {
		SCOPED_TRACE(n);
		Element root;
		status_t status = B_OK;
		// Armed after the trace and the root are set up, so that only the parse meets the failure.
		pictortest::FailAllocation(n);
		try {
			status = Parse(root, text);
		} catch (...) {
			// Failing must be switched off before the test macros run, because they allocate
			// memory themselves.
			pictortest::StopFailingAllocations();
			ADD_FAILURE() << "an exception left SetContent";
			break;
		}
		bool failed = pictortest::StopFailingAllocations();
		if (failed)
			EXPECT_EQ(B_ERROR, status);
		else {
			EXPECT_EQ(B_OK, status);
			reachedTheEnd = true;
		}
	}
	// Without this check the loop could run out at its limit with the later allocations never
	// tried.
	EXPECT_TRUE(reachedTheEnd);
}


TEST(XMLTree, PrintsTheTreeWithTabs)
{
	Element root;
	ASSERT_EQ(B_OK, Parse(root, "<svg><g><rect/></g><circle/></svg>"));
	testing::internal::CaptureStdout();
	root.FirstChild()->PrintToStream();
	fflush(stdout);
	// Tabs count from the element printed, not from the root: svg has none although it is itself a
	// child, and rect, two levels below it, has two.
	EXPECT_EQ("svg\n\tg\n\t\trect\n\tcircle\n",
		testing::internal::GetCapturedStdout());
}


TEST(StringList, SplitString)
{
	// The separators are a set of characters, not one string: ", " splits at a comma or a space.
	// Runs of them and those at either end give no empty fields, so ";;a;;b;" yields just a and b.
	// With no separators the whole text is one field, or none if it is empty.
	struct Case {
		const char* separators;
		const char* text;
		std::vector<std::string> fields;
	} cases[] = {
		{ ";", ";;a;;b;", { "a", "b" } },
		{ ";", "", {} },
		{ "", "a;b", { "a;b" } },
		{ "", "", {} },
		{ ":", "fill:red", { "fill", "red" } },
		{ ", ", " 1, 2 ,3 ", { "1", "2", "3" } },
		{ ",", "rgb(1,,2,3)", { "rgb(1", "2", "3)" } },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.text);
		BStringList list = BStringList::SplitString(c.separators, c.text);
		std::vector<std::string> fields;
		for (const BNString& field : list)
			fields.push_back(field.String());
		EXPECT_EQ(c.fields, fields);
		BStringList copy(list);
		EXPECT_EQ(list.size(), copy.size());
	}
}


TEST(StringList, Mid)
{
	// A count past the end is cut to what is left, so 2,100 gives the four characters from c on. A
	// start at or past the length 6, a negative start or a negative count gives an empty string;
	// -1,3 is not moved up to 0.
	struct Case {
		int start;
		int count;
		const char* result;
	} cases[] = {
		{ 2, 100, "cdef" }, { 6, 1, "" }, { 7, 1, "" }, { 0, 0, "" },
		{ 0, -1, "" }, { 1, 2, "bc" }, { 0, 6, "abcdef" }, { -1, 3, "" },
	};
	BNString text("abcdef");
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.start << "," << c.count);
		EXPECT_STREQ(c.result, text.Mid(c.start, c.count).String());
	}
}
