// Views that build their children in AttachedToWindow (as most panels do):
// every view of the tree hears AttachedToWindow and AllAttached exactly once,
// whether it was there before the tree joined the window or added by a hook.
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::map<std::string, int>* sAttached;
std::map<std::string, int>* sAllAttached;


class CountingView : public BView {
public:
	CountingView(const char* name, int depth)
		:
		BView(BRect(0, 0, 50, 50), name, B_FOLLOW_NONE, 0),
		fDepth(depth)
	{
	}

	void AttachedToWindow() override
	{
		(*sAttached)[Name()]++;
		// Each level builds the next one from its hook.
		if (fDepth > 0) {
			std::string child = std::string(Name()) + "+";
			AddChild(new CountingView(child.c_str(), fDepth - 1));
		}
	}

	void AllAttached() override
	{
		(*sAllAttached)[Name()]++;
	}

private:
	int fDepth;
};

}


TEST(ViewAttach, ChildrenAddedByHooksAreAttachedOnce)
{
	std::map<std::string, int> attached;
	std::map<std::string, int> allAttached;
	sAttached = &attached;
	sAllAttached = &allAttached;

	BWindow* window = new BWindow(BRect(0, 0, 200, 200), "attach",
		B_TITLED_WINDOW, 0);
	// A tree made before it joins the window, whose views add more.
	CountingView* root = new CountingView("root", 2);
	root->AddChild(new CountingView("early", 1));
	window->AddChild(root);

	const char* const names[] = { "root", "root+", "root++", "early",
		"early+" };
	for (const char* name : names) {
		EXPECT_EQ(attached[name], 1) << name;
		EXPECT_EQ(allAttached[name], 1) << name;
	}
	EXPECT_EQ(attached.size(), 5u);
	EXPECT_NE(window->FindView("root++"), nullptr);

	window->Quit();
}
