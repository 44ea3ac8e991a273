// The side bar's button list and picture ownership, apart from any window
// (clicks and drawing are checked through the running shell).
#include <Bitmap.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "IBaseView.h"

namespace {

BBitmap*
Picture(float size)
{
	return new BBitmap(BRect(0, 0, size - 1, size - 1), B_RGBA32);
}


class HookView : public IBaseView {
public:
	HookView()
		:
		IBaseView(BRect(0, 0, 99, 99), "strip", B_FOLLOW_NONE, NULL, NULL,
			NULL)
	{
	}
};


TEST(IBaseView, ButtonsAreAddedMovedAndChangedByIndex)
{
	HookView view;
	EXPECT_EQ(view.CountButtons(), 0);
	EXPECT_EQ(view.AddButton(BRect(0, 0, 9, 9), "first"), 0);
	EXPECT_EQ(view.AddButton(BRect(0, 20, 9, 29), "second"), 1);
	EXPECT_EQ(view.AddButton(BRect(0, 40, 9, 49), NULL), 2);
	EXPECT_EQ(view.CountButtons(), 3);
	EXPECT_STREQ(view.ButtonName(1), "second");
	EXPECT_STREQ(view.ButtonName(2), "");
	EXPECT_EQ(view.ButtonName(3), nullptr);

	view.MoveButtonBy(1, BPoint(5, -2));
	EXPECT_EQ(view.ButtonFrame(1), BRect(5, 18, 14, 27));
	view.ModifyButton(0, BRect(1, 1, 8, 8), "");
	EXPECT_EQ(view.ButtonFrame(0), BRect(1, 1, 8, 8));
	EXPECT_STREQ(view.ButtonName(0), "first");
	view.ModifyButton(0, BRect(1, 1, 8, 8), "renamed");
	EXPECT_STREQ(view.ButtonName(0), "renamed");

	// Indexes that name no button change nothing.
	for (int32 id : { -1, 3, 100 }) {
		view.MoveButtonBy(id, BPoint(50, 50));
		view.ModifyButton(id, BRect(70, 70, 80, 80), "other");
	}
	EXPECT_EQ(view.ButtonFrame(0), BRect(1, 1, 8, 8));
	EXPECT_EQ(view.ButtonFrame(1), BRect(5, 18, 14, 27));
	EXPECT_EQ(view.ButtonFrame(2), BRect(0, 40, 9, 49));
	EXPECT_EQ(view.CountButtons(), 3);

	// Buttons are never removed.
	view.RemoveButton(0);
	view.RemoveButton("second");
	EXPECT_EQ(view.CountButtons(), 3);

	EXPECT_EQ(view.SelectedButton(), -1);
	view.SetSelectedButton(2);
	EXPECT_EQ(view.SelectedButton(), 2);
}


TEST(IBaseView, OwnsItsPicturesAndTakesNullOnes)
{
	// Under the address sanitizer a picture that is not deleted, or
	// deleted twice, fails the test.
	IBaseView* view = new IBaseView(BRect(0, 0, 99, 99), "strip",
		B_FOLLOW_NONE, Picture(4), Picture(4), Picture(2));
	view->ChangeImages(Picture(8), NULL, NULL);
	view->ChangeImages(NULL, Picture(8), Picture(3));

	// In a window as well, where the children take the picture too.
	BWindow* window = new BWindow(BRect(0, 0, 99, 99), "strip",
		B_TITLED_WINDOW, 0);
	window->AddChild(view);
	view->ChangeImages(Picture(16), Picture(16), Picture(16));
	BView* child = new BView(BRect(10, 10, 20, 20), "child", B_FOLLOW_NONE,
		B_WILL_DRAW);
	view->AddChild(child);
	EXPECT_EQ(child->Parent(), view);
	view->ChangeImages(NULL, NULL, NULL);
	window->Quit();
}

}
