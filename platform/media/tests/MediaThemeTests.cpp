// The controls view made from a web: a control for each parameter, which
// sets the node's value when used.
#include <gtest/gtest.h>

#include <CheckBox.h>
#include <MediaRoster.h>
#include <MediaTheme.h>
#include <ParameterWeb.h>
#include <Slider.h>
#include <Window.h>

#include <TempRoot.h>
#include <private/TestDisplay.h>

#include <string.h>

using BPrivate::TestDisplay;

namespace {

// Fetches a new web and asks the node through it, so the result does not depend on the controls'
// own state. T must have the size and type of the parameter's value, such as int32 for a check box
// and float for a slider. A name that is not found yields T(), that is 0.
template<typename T>
T
value_of(const media_node& node, const char* name)
{
	BParameterWeb* web = NULL;
	EXPECT_EQ(B_OK, BMediaRoster::Roster()->GetParameterWebFor(node, &web));
	T value = T();
	for (int32 i = 0; web != NULL && i < web->CountParameters(); i++) {
		BParameter* parameter = web->ParameterAt(i);
		if (strcmp(parameter->Name(), name) != 0)
			continue;
		size_t size = sizeof(value);
		EXPECT_EQ(B_OK, parameter->GetValue(&value, &size, NULL));
	}
	delete web;
	return value;
}

}	// namespace


TEST(MediaTheme, ControlsSetTheNodesValues)
{
	vxtest::TempRoot root;
	TestDisplay::UseHeadless(800, 600, 4);
	BMediaRoster* roster = BMediaRoster::Roster();
	ASSERT_NE(nullptr, roster);
	media_node source;
	ASSERT_EQ(B_OK, roster->GetVideoInput(&source));
	BParameterWeb* web = NULL;
	ASSERT_EQ(B_OK, roster->GetParameterWebFor(source, &web));

	EXPECT_EQ(nullptr, BMediaTheme::ViewFor(NULL));
	BView* view = BMediaTheme::ViewFor(web);
	ASSERT_NE(nullptr, view);
	BRect bounds = view->Bounds();
	EXPECT_GT(bounds.Width(), 100);
	EXPECT_GT(bounds.Height(), 60);

	BWindow* window = new BWindow(bounds.OffsetToCopy(40, 40), "controls",
		B_TITLED_WINDOW, 0);
	window->AddChild(view);
	window->Show();
	ASSERT_TRUE(TestDisplay::WaitForIdle());

	// The views belong to the window's thread, so they may be touched from here only with the
	// window locked.
	ASSERT_TRUE(window->Lock());
	BCheckBox* counter = dynamic_cast<BCheckBox*>(
		window->FindView("Frame counter"));
	BSlider* brightness = dynamic_cast<BSlider*>(
		window->FindView("Brightness"));
	ASSERT_NE(nullptr, counter);
	ASSERT_NE(nullptr, brightness);
	// The controls start at the node's values.
	EXPECT_EQ(B_CONTROL_ON, counter->Value());
	EXPECT_EQ(100, brightness->Value());
	// A point near the left edge at half height, where the box is drawn. It is converted to screen
	// coordinates while the lock is held, as the click comes after unlocking.
	BPoint box = counter->ConvertToScreen(BPoint(6, counter->Bounds().Height()
		/ 2));
	brightness->SetValue(25);
	// SetValue() only changes the control; Invoke() sends the message that passes the value on.
	brightness->Invoke();
	// The window's thread needs the lock to handle the message and the click.
	window->Unlock();

	TestDisplay::Click(box);
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	// The click turned the check box from on to off, hence 0.
	EXPECT_EQ(0, value_of<int32>(source, "Frame counter"));
	EXPECT_EQ(25.0f, value_of<float>(source, "Brightness"));

	// Back as it was: the input is the system's.
	ASSERT_TRUE(window->Lock());
	counter->SetValue(B_CONTROL_ON);
	counter->Invoke();
	brightness->SetValue(100);
	brightness->Invoke();
	window->Unlock();
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_EQ(1, value_of<int32>(source, "Frame counter"));
	ASSERT_TRUE(window->Lock());
	// Quit() needs the lock held and deletes the window along with its views.
	window->Quit();
	EXPECT_EQ(B_OK, roster->ReleaseNode(source));
}
