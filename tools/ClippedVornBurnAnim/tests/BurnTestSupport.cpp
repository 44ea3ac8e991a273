/*
 * Shared helpers for the tests: a headless display, bitmap pixels, polling and an application
 * running on its own thread. The display environment is registered during static initialization,
 * so it is set up before the first test. AppRun pairs Start() with Quit(), which the destructor
 * also calls.
 */
#include "BurnTestSupport.h"

#include <Bitmap.h>

namespace burntest {

namespace {

class HeadlessEnvironment : public ::testing::Environment {
public:
	void SetUp() override { TestDisplay::UseHeadless(1024, 768, 4); }
};

::testing::Environment* const sEnvironment
	= ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

const char* const kTestSignature = "application/x-vnd.vornix-burn-test";

}


void
FillBitmap(BBitmap* bitmap, rgb_color color)
{
	BRect bounds = bitmap->Bounds();
	for (int32 y = 0; y <= bounds.IntegerHeight(); y++) {
		for (int32 x = 0; x <= bounds.IntegerWidth(); x++)
			SetPixel(bitmap, x, y, color);
	}
}


void
SetPixel(BBitmap* bitmap, int32 x, int32 y, rgb_color color)
{
	// Assumes four bytes per pixel in blue, green, red, alpha order; coordinates are not checked.
	uint8* p = (uint8*)bitmap->Bits() + y * bitmap->BytesPerRow() + x * 4;
	p[0] = color.blue;
	p[1] = color.green;
	p[2] = color.red;
	p[3] = color.alpha;
}


void
ExpectColor(rgb_color expected, rgb_color actual)
{
	EXPECT_EQ(expected.red, actual.red);
	EXPECT_EQ(expected.green, actual.green);
	EXPECT_EQ(expected.blue, actual.blue);
	EXPECT_EQ(expected.alpha, actual.alpha);
}


bool
WaitFor(const std::function<bool()>& condition, bigtime_t timeout)
{
	bigtime_t end = system_time() + timeout;
	// The condition is tested before the clock, so even a zero timeout checks it once.
	while (!condition()) {
		if (system_time() > end)
			return false;
		snooze(2000);
	}
	return true;
}


AppRun::AppRun()
	:
	fApplication(NULL)
{
}


AppRun::~AppRun()
{
	Quit();
}


void
AppRun::Start(const std::function<BApplication*()>& factory)
{
	ASSERT_EQ(NULL, fApplication);
	fRoot.reset(new vxtest::TempRoot);
	// The application belongs to the thread that runs it.
	sem_id made = create_sem(0, "application made");
	fRunner = std::thread([this, made, factory]() {
		fApplication = factory ? factory()
			: new BApplication(kTestSignature);
		// Released only after fApplication is assigned, so Start() cannot go on to read it too
		// early.
		release_sem(made);
		fApplication->Run();
	});
	acquire_sem(made);
	delete_sem(made);
	ASSERT_EQ(B_OK, fApplication->InitCheck());
}


void
AppRun::Quit()
{
	if (fApplication != NULL) {
		fApplication->PostMessage(B_QUIT_REQUESTED);
		// The runner is still inside Run() until the quit message is handled, so it must finish
		// before the application is deleted.
		if (fRunner.joinable())
			fRunner.join();
		delete fApplication;
		fApplication = NULL;
	}
	fRoot.reset();
}

}
