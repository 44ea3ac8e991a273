// The HTML view on the headless display, with a stand-in for the web
// browser's view installed under the browser's signature (an add-on the
// shelf loads), and without one: the archive the browser is made from, its
// place in the view, the commands it is sent, the scratch files of HTML
// texts, and clean failures when there is no browser or no window yet.
#include <HTMLView.h>

#include <FileOperations.h>

#include <AppDefs.h>
#include <Directory.h>
#include <Entry.h>
#include <Message.h>
#include <Window.h>
#include <private/AppInstall.h>
#include <private/TestDisplay.h>

#include <Command.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

using BPrivate::TestDisplay;


namespace {

const BRect kWindowFrame(100, 100, 419, 329);
const BRect kViewFrame(10, 10, 309, 209);
const char* const kStart = "http://example.org/start";
const char* const kBrowserSignature = "application/x-vnd.Be-NPOS";


std::vector<std::string>
FieldNames(const BMessage& message)
{
	std::vector<std::string> names;
	char* name;
	type_code type;
	int32 count;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count)
			== B_OK; i++)
		names.push_back(name);
	return names;
}


std::string
StringOf(const BMessage& message, const char* name)
{
	const char* value = NULL;
	if (message.FindString(name, &value) != B_OK || value == NULL)
		return "<missing>";
	return value;
}


int32
Int32Of(const BMessage& message, const char* name)
{
	int32 value = -1;
	message.FindInt32(name, &value);
	return value;
}


class HTMLViewTest : public testing::Test {
protected:
	static void SetUpTestSuite() { TestDisplay::UseHeadless(800, 600, 1); }

	void TearDown() override
	{
		if (fWindow != NULL && fWindow->Lock())
			fWindow->Quit();
	}

	void InstallBrowser()
	{
		ASSERT_EQ(BPrivate::InstallApplication(NP_STAND_IN_PATH,
			"/boot/beos/apps", kBrowserSignature, B_MULTIPLE_LAUNCH), B_OK);
	}

	void Show()
	{
		fWindow = new BWindow(kWindowFrame, "html", B_TITLED_WINDOW, 0);
		fView = new LHTMLView(kViewFrame, "html", B_FOLLOW_ALL, B_WILL_DRAW,
			kStart);
		fWindow->AddChild(fView);
		fWindow->Show();
		ASSERT_TRUE(TestDisplay::WaitForIdle());
	}

	BView* Container()
	{
		return fView->ChildAt(0);
	}

	BView* Browser()
	{
		BView* container = Container();
		return container != NULL ? container->ChildAt(0) : NULL;
	}

	// What the stand-in browser holds: the archive it was made from, its
	// URL and the commands it was sent.
	BMessage BrowserState()
	{
		TestDisplay::WaitForIdle();
		BMessage state;
		EXPECT_TRUE(fWindow->Lock());
		BView* browser = Browser();
		EXPECT_NE(browser, nullptr);
		if (browser != NULL) {
			EXPECT_EQ(browser->Archive(&state), B_OK);
		}
		fWindow->Unlock();
		return state;
	}

	std::vector<uint32> Commands(const BMessage& state)
	{
		std::vector<uint32> commands;
		BMessage command;
		for (int32 i = 0; state.FindMessage("command", i, &command) == B_OK;
				i++)
			commands.push_back(command.what);
		return commands;
	}

	std::string URL(const BMessage& state)
	{
		const char* url = NULL;
		state.FindString("url", &url);
		return url != NULL ? url : "";
	}

	vxtest::TempRoot fRoot;
	BWindow* fWindow = NULL;
	LHTMLView* fView = NULL;
};

}	// namespace


TEST_F(HTMLViewTest, TheBrowserIsMadeFromItsArchiveAndPlacedInTheView)
{
	InstallBrowser();
	Show();

	ASSERT_TRUE(fWindow->Lock());
	EXPECT_TRUE(fView->HasBrowser());
	BView* container = Container();
	ASSERT_NE(container, nullptr);
	EXPECT_EQ(fView->CountChildren(), 1);
	EXPECT_STREQ(container->Name(), "");
	EXPECT_EQ(container->Frame(), BRect(0, 0, 299, 199));
	EXPECT_EQ(container->ResizingMode(), (uint32)B_FOLLOW_ALL);
	ASSERT_EQ(container->CountChildren(), 1);
	BView* browser = Browser();
	EXPECT_STREQ(browser->Name(), "NetPositive");
	// Made at (0, -20, 299, 199), put at the shelf's (0, 0), then moved up
	// by 28 and made 22 taller, so its own top strip is hidden.
	EXPECT_EQ(browser->Frame(), BRect(0, -28, 299, 213));
	EXPECT_EQ(browser->ResizingMode(), (uint32)B_FOLLOW_ALL);
	fWindow->Unlock();

	BMessage state = BrowserState();
	BMessage archive;
	ASSERT_EQ(state.FindMessage("made_from", &archive), B_OK);
	EXPECT_EQ(archive.what, (uint32)B_ARCHIVED_OBJECT);
	std::vector<std::string> order = { "add_on", "version", "url",
		"openAsText", "encoding", "class", "_name", "_frame", "_flags" };
	EXPECT_EQ(FieldNames(archive), order);
	EXPECT_EQ(StringOf(archive, "add_on"), kBrowserSignature);
	EXPECT_EQ(Int32Of(archive, "version"), 2);
	EXPECT_EQ(StringOf(archive, "url"), kStart);
	bool asText = true;
	EXPECT_EQ(archive.FindBool("openAsText", &asText), B_OK);
	EXPECT_FALSE(asText);
	EXPECT_EQ(Int32Of(archive, "encoding"), 258);
	EXPECT_EQ(StringOf(archive, "class"), "NPBaseView");
	EXPECT_EQ(StringOf(archive, "_name"), "NetPositive");
	BRect frame;
	EXPECT_EQ(archive.FindRect("_frame", &frame), B_OK);
	EXPECT_EQ(frame, BRect(0, -20, 299, 199));
	EXPECT_EQ(Int32Of(archive, "_flags"), 0x24000000);
	EXPECT_EQ(URL(state), kStart);
	EXPECT_TRUE(Commands(state).empty());

	// Detached and attached again: still the one browser.
	ASSERT_TRUE(fWindow->Lock());
	fView->RemoveSelf();
	fWindow->AddChild(fView);
	EXPECT_EQ(fView->CountChildren(), 1);
	EXPECT_EQ(Container()->CountChildren(), 1);
	fWindow->Unlock();
}


TEST_F(HTMLViewTest, CommandsReachTheBrowserInOrder)
{
	InstallBrowser();
	Show();

	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fView->RenderURL("http://example.org/next"), B_OK);
	EXPECT_EQ(fView->Home(), B_OK);
	EXPECT_EQ(fView->Back(), B_OK);
	EXPECT_EQ(fView->Forward(), B_OK);
	EXPECT_EQ(fView->Stop(), B_OK);
	EXPECT_EQ(fView->Reload(), B_OK);
	fWindow->Unlock();
	// Sent from another thread as well.
	EXPECT_EQ(fView->RenderURL("file:///boot/home/page.html"), B_OK);

	BMessage state = BrowserState();
	std::vector<uint32> expected = { L_OPEN_URL, L_HOME, L_BACK, L_FORWARD,
		L_STOP, L_RELOAD, L_OPEN_URL };
	EXPECT_EQ(Commands(state), expected);
	EXPECT_EQ(URL(state), "file:///boot/home/page.html");
	BMessage command;
	for (int32 i = 0; state.FindMessage("command", i, &command) == B_OK;
			i++) {
		SCOPED_TRACE(i);
		if (command.what == L_OPEN_URL) {
			EXPECT_EQ(FieldNames(command),
				std::vector<std::string>{ "be:url" });
		} else
			EXPECT_TRUE(FieldNames(command).empty());
	}
	ASSERT_EQ(state.FindMessage("command", 0, &command), B_OK);
	EXPECT_EQ(StringOf(command, "be:url"), "http://example.org/next");
}


TEST_F(HTMLViewTest, HTMLTextGoesToTheNextFreeScratchFile)
{
	InstallBrowser();
	Show();
	ASSERT_EQ(WriteFile("older", "/tmp/html-scratch"), B_OK);
	ASSERT_EQ(WriteFile("old", "/tmp/html-scratch-0"), B_OK);

	EXPECT_EQ(fView->RenderHTML("<p>first</p>"), B_OK);
	EXPECT_EQ(URL(BrowserState()), "/tmp/html-scratch-1");
	EXPECT_EQ(std::string(ReadFile("/tmp/html-scratch-1").String()),
		"<p>first</p>");
	EXPECT_EQ(std::string(ReadFile("/tmp/html-scratch").String()), "older");
	EXPECT_EQ(std::string(ReadFile("/tmp/html-scratch-0").String()), "old");
	// Only the user may read what the program shows.
	struct stat st;
	ASSERT_EQ(stat(fRoot.HostPath("/tmp/html-scratch-1").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0600u);

	// Links planted under the next names are passed over, never written
	// through, and the file they name is not made.
	ASSERT_EQ(WriteFile("victim", "/boot/home/victim"), B_OK);
	BDirectory tmp("/tmp");
	ASSERT_EQ(tmp.CreateSymLink("html-scratch-2", "/boot/home/victim", NULL),
		B_OK);
	ASSERT_EQ(tmp.CreateSymLink("html-scratch-3", "/boot/home/not-there",
		NULL), B_OK);
	ASSERT_EQ(create_directory("/tmp/html-scratch-4", 0755), B_OK);
	EXPECT_EQ(fView->RenderHTML("<p>second</p>"), B_OK);
	EXPECT_EQ(URL(BrowserState()), "/tmp/html-scratch-5");
	EXPECT_EQ(std::string(ReadFile("/tmp/html-scratch-5").String()),
		"<p>second</p>");
	EXPECT_EQ(std::string(ReadFile("/boot/home/victim").String()), "victim");
	EXPECT_FALSE(BEntry("/boot/home/not-there").Exists());

	// An empty text is an empty page.
	EXPECT_EQ(fView->RenderHTML(""), B_OK);
	EXPECT_EQ(URL(BrowserState()), "/tmp/html-scratch-6");
	EXPECT_TRUE(BEntry("/tmp/html-scratch-6").Exists());
}


TEST_F(HTMLViewTest, WithoutABrowserEveryCommandFailsCleanly)
{
	Show();
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_FALSE(fView->HasBrowser());
	ASSERT_NE(Container(), nullptr);
	EXPECT_EQ(Container()->CountChildren(), 0);
	EXPECT_NE(fView->RenderURL("http://example.org/"), B_OK);
	EXPECT_NE(fView->Home(), B_OK);
	EXPECT_NE(fView->Back(), B_OK);
	EXPECT_NE(fView->Forward(), B_OK);
	EXPECT_NE(fView->Stop(), B_OK);
	EXPECT_NE(fView->Reload(), B_OK);
	EXPECT_NE(fView->RenderHTML("<p>lost</p>"), B_OK);
	fWindow->Unlock();
	// No scratch file was left for a page nobody shows.
	EXPECT_FALSE(BEntry("/tmp/html-scratch").Exists());
	EXPECT_TRUE(TestDisplay::WaitForIdle());
}


TEST_F(HTMLViewTest, BeforeItIsAttachedNothingIsSent)
{
	InstallBrowser();
	LHTMLView view(kViewFrame, "html", B_FOLLOW_ALL, B_WILL_DRAW, kStart);
	EXPECT_EQ(view.CountChildren(), 0);
	EXPECT_FALSE(view.HasBrowser());
	EXPECT_EQ(view.RenderURL("http://example.org/"), B_NO_INIT);
	EXPECT_EQ(view.RenderHTML("<p>early</p>"), B_NO_INIT);
	EXPECT_EQ(view.Home(), B_NO_INIT);
	EXPECT_EQ(view.Reload(), B_NO_INIT);
	EXPECT_FALSE(BEntry("/tmp/html-scratch").Exists());
}


// The browser's view as a made root installs it (scripts/make-root): the
// HTML view finds it by the browser's signature and shows local pages as
// text, with a history.
namespace {

const char* const kPages = "/boot/home/pages";


class HTMLViewInAMadeRootTest : public HTMLViewTest {
protected:
	void SetUp() override
	{
		std::string made = fRoot.Path() + "/made";
		std::string output;
		ASSERT_TRUE(vxtest::MakeRoot(made, &output)) << output;
		// The test's own root stays as it was; the made one is used.
		ASSERT_EQ(setenv("VORNIX_ROOT", made.c_str(), 1), 0);
		ASSERT_EQ(create_directory(kPages, 0755), B_OK);
		WritePage("one", "<html><head><title>One</title></head>"
			"<body><h1>First</h1><p>The first   page.</p></body></html>");
		WritePage("two", "<p>Second <b>page</b> &amp; more</p>");
		WritePage("three", "<p>Third page<script>hidden()</script></p>");
	}

	static std::string Page(const char* name)
	{
		return std::string(kPages) + "/" + name + ".html";
	}

	void WritePage(const char* name, const char* html)
	{
		ASSERT_EQ(WriteFile(html, Page(name).c_str()), B_OK);
	}

	void Show(const std::string& start)
	{
		fWindow = new BWindow(kWindowFrame, "html", B_TITLED_WINDOW, 0);
		fView = new LHTMLView(kViewFrame, "html", B_FOLLOW_ALL, B_WILL_DRAW,
			start.c_str());
		fWindow->AddChild(fView);
		fWindow->Show();
		ASSERT_TRUE(TestDisplay::WaitForIdle());
	}

	static std::vector<std::string> Strings(const BMessage& state,
		const char* name)
	{
		std::vector<std::string> values;
		const char* value;
		for (int32 i = 0; state.FindString(name, i, &value) == B_OK; i++)
			values.push_back(value);
		return values;
	}

	// The shown page's text once the browser shows url and has nothing
	// more to read.
	std::vector<std::string> WaitForPage(const std::string& url)
	{
		BMessage state;
		for (int i = 0; i < 500; i++) {
			state = BrowserState();
			bool loading = true;
			state.FindBool("loading", &loading);
			if (URL(state) == url && !loading)
				return Strings(state, "text");
			snooze(10000);
		}
		ADD_FAILURE() << "the browser shows " << URL(state) << ", not "
			<< url;
		return {};
	}

	std::vector<std::string> History()
	{
		return Strings(BrowserState(), "history");
	}
};

}	// namespace


TEST_F(HTMLViewInAMadeRootTest, PagesAreShownAsTextWithAHistory)
{
	Show(Page("one"));
	ASSERT_TRUE(fView->HasBrowser());
	EXPECT_EQ(WaitForPage(Page("one")),
		(std::vector<std::string>{"First", "The first page."}));
	BMessage state = BrowserState();
	EXPECT_EQ(StringOf(state, "title"), "One");
	EXPECT_EQ(StringOf(state, "class"), "NPBaseView");
	EXPECT_EQ(StringOf(state, "add_on"), kBrowserSignature);

	EXPECT_EQ(fView->RenderURL(Page("two").c_str()), B_OK);
	EXPECT_EQ(WaitForPage(Page("two")),
		std::vector<std::string>{"Second page & more"});
	EXPECT_EQ(fView->RenderURL(("file://" + Page("three")).c_str()), B_OK);
	EXPECT_EQ(WaitForPage("file://" + Page("three")),
		std::vector<std::string>{"Third page"});

	// Back twice, forward once: through the pages shown, in order.
	EXPECT_EQ(fView->Back(), B_OK);
	EXPECT_EQ(WaitForPage(Page("two")),
		std::vector<std::string>{"Second page & more"});
	EXPECT_EQ(fView->Back(), B_OK);
	EXPECT_EQ(WaitForPage(Page("one")).size(), 2u);
	// Nothing before the first page.
	EXPECT_EQ(fView->Back(), B_OK);
	EXPECT_EQ(WaitForPage(Page("one")).size(), 2u);
	EXPECT_EQ(fView->Forward(), B_OK);
	EXPECT_EQ(WaitForPage(Page("two")).size(), 1u);

	// A new page drops the pages ahead: forward stays.
	EXPECT_EQ(fView->RenderURL(Page("one").c_str()), B_OK);
	WaitForPage(Page("one"));
	EXPECT_EQ(fView->Forward(), B_OK);
	EXPECT_EQ(WaitForPage(Page("one")).size(), 2u);
	EXPECT_EQ(History(), (std::vector<std::string>{Page("one"), Page("two"),
		Page("one")}));

	// Home is the page the view was made with, as a new page.
	EXPECT_EQ(fView->RenderURL(Page("two").c_str()), B_OK);
	WaitForPage(Page("two"));
	EXPECT_EQ(fView->Home(), B_OK);
	EXPECT_EQ(WaitForPage(Page("one")).size(), 2u);
	EXPECT_EQ(History().size(), 5u);

	// Reload reads the file again.
	WritePage("one", "<p>Changed</p>");
	EXPECT_EQ(fView->Reload(), B_OK);
	EXPECT_EQ(WaitForPage(Page("one")), std::vector<std::string>{"Changed"});
	EXPECT_EQ(History().size(), 5u);
}


TEST_F(HTMLViewInAMadeRootTest, StopKeepsThePageShown)
{
	Show(Page("one"));
	WaitForPage(Page("one"));

	// Both commands wait in the window's queue: the page asked for is
	// stopped before it is read.
	ASSERT_TRUE(fWindow->Lock());
	EXPECT_EQ(fView->RenderURL(Page("two").c_str()), B_OK);
	EXPECT_EQ(fView->Stop(), B_OK);
	fWindow->Unlock();
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_EQ(WaitForPage(Page("one")).size(), 2u);
	EXPECT_EQ(History(), std::vector<std::string>{Page("one")});

	// The next page is read as usual.
	EXPECT_EQ(fView->RenderURL(Page("three").c_str()), B_OK);
	EXPECT_EQ(WaitForPage(Page("three")),
		std::vector<std::string>{"Third page"});
}


TEST_F(HTMLViewInAMadeRootTest, HTMLTextAndPagesItDoesNotFetch)
{
	Show(Page("one"));
	WaitForPage(Page("one"));

	EXPECT_EQ(fView->RenderHTML("<h2>Made here</h2><p>x &lt; y</p>"), B_OK);
	EXPECT_EQ(WaitForPage("/tmp/html-scratch"),
		(std::vector<std::string>{"Made here", "x < y"}));

	// Nothing is fetched from the network; the page says so.
	EXPECT_EQ(fView->RenderURL("http://example.org/"), B_OK);
	std::vector<std::string> text = WaitForPage("http://example.org/");
	ASSERT_EQ(text.size(), 1u);
	EXPECT_NE(text[0].find("not opened"), std::string::npos) << text[0];

	EXPECT_EQ(fView->RenderURL("/boot/home/pages/missing.html"), B_OK);
	text = WaitForPage("/boot/home/pages/missing.html");
	ASSERT_EQ(text.size(), 1u);
	EXPECT_NE(text[0].find("cannot be opened"), std::string::npos)
		<< text[0];
	EXPECT_EQ(History().size(), 4u);
}
