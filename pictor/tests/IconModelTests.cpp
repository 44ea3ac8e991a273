// The icon model: reference counting, size classes, choosing the
// representation for a size, and the checks of Render and WriteTo.
#include <Icon.h>
#include <RealIcon.h>

#include "icon/SizeClass.h"
#include "IconTestSupport.h"

#include <File.h>
#include <TempRoot.h>

#include <Messenger.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace pictortest;

namespace {

// An icon that tells when its hooks run and when it goes.
class WatchedIcon : public BIcon {
public:
	// The log is borrowed and must outlive the icon, since the destructor still writes to it.
	WatchedIcon(std::vector<std::string>* log) : fLog(log) {}
	~WatchedIcon() { fLog->push_back("deleted"); }

	// The hooks take no real lock. They record their names, so a test can compare the whole call
	// sequence.
	void Lock() { fLog->push_back("Lock"); }
	void Released() { fLog->push_back("Released"); }
	void Unlock() { fLog->push_back("Unlock"); }

	// Passes the flag on to SetKeep, so that a test can set it from outside the class.
	void KeepAlive(bool keep) { SetKeep(keep); }

	std::vector<std::string>* fLog;
};

}	// namespace


// Tries both sides of each class boundary. Index and slot part ways above 64: size 80 has index 4
// but still slot 3, and size 96 has index 5 and slot 4. Beyond 128 the last class holds up to
// 0xffffffff, so the arithmetic must not wrap there.
TEST(IconModel, SizeClassTable)
{
	struct Case {
		uint32 size;
		uint32 index;
		uint32 slot;
		const char* letter;
	} cases[] = {
		{ 0, 0, 0, "M" }, { 1, 0, 0, "M" }, { 16, 0, 0, "M" },
		{ 17, 1, 1, "L" }, { 32, 1, 1, "L" }, { 33, 2, 2, "I" },
		{ 48, 2, 2, "I" }, { 49, 3, 3, "H" }, { 64, 3, 3, "H" },
		{ 65, 4, 3, "H" }, { 80, 4, 3, "H" }, { 81, 5, 4, "G" },
		{ 96, 5, 4, "G" }, { 97, 6, 4, "G" }, { 112, 6, 4, "G" },
		{ 113, 7, 4, "G" }, { 128, 7, 4, "G" }, { 1000, 7, 4, "G" },
		{ 0xffffffff, 7, 4, "G" },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.size);
		EXPECT_EQ(c.index, _prettySizeIndex(c.size));
		EXPECT_EQ(c.slot, BPrivate::SlotForSize(c.size));
		EXPECT_STREQ(c.letter, BPrivate::LetterForSize(c.size));
	}
}


TEST(IconModel, LastReleaseDeletesAfterHooks)
{
	std::vector<std::string> log;
	WatchedIcon* icon = new WatchedIcon(&log);
	// A new icon counts no references, so its creator has to acquire one too.
	EXPECT_EQ(0, icon->CountReferences());
	icon->Acquire();
	icon->Acquire();
	icon->Release();
	// Going from 2 to 1 must not run any hook.
	EXPECT_TRUE(log.empty());
	EXPECT_EQ(1, icon->CountReferences());
	icon->Release();
	// The icon is gone by now. The log can still be read because it belongs to the test.
	EXPECT_EQ((std::vector<std::string>{ "Lock", "Released", "Unlock",
		"deleted" }), log);
}


// With the flag set, the last release still runs the three hooks but leaves the deletion to the
// owner.
TEST(IconModel, KeepFlagLeavesObjectAlive)
{
	std::vector<std::string> log;
	WatchedIcon* icon = new WatchedIcon(&log);
	icon->KeepAlive(true);
	icon->Acquire();
	icon->Release();
	EXPECT_EQ((std::vector<std::string>{ "Lock", "Released", "Unlock" }),
		log);
	// The count is back at 0, which a direct delete requires. DeletingReferencedIconStops shows
	// the other case.
	delete icon;
	EXPECT_EQ("deleted", log.back());
}


TEST(IconModel, ReleasesFromManyThreadsDeleteOnce)
{
	std::vector<std::string> log;
	WatchedIcon* icon = new WatchedIcon(&log);
	const int kThreads = 8;
	const int kEach = 1000;
	// All 8000 references are taken before a thread starts, so the count cannot reach 0 early.
	for (int i = 0; i < kThreads * kEach; i++)
		icon->Acquire();
	std::vector<std::thread> threads;
	for (int t = 0; t < kThreads; t++) {
		threads.emplace_back([icon] {
			for (int i = 0; i < kEach; i++)
				icon->Release();
		});
	}
	// The log has no lock of its own. Joining first makes the last releaser's entries visible
	// here.
	for (auto& thread : threads)
		thread.join();
	EXPECT_EQ(1, std::count(log.begin(), log.end(), "deleted"));
	EXPECT_EQ(1, std::count(log.begin(), log.end(), "Released"));
}


TEST(IconModelDeathTest, DeletingReferencedIconStops)
{
	// This style runs the test program afresh for the child instead of merely forking, which
	// matters once threads have been used.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH({
		BIcon* icon = new BIcon;
		icon->Acquire();
		delete icon;
	}, "There are still references to this object");
}


TEST(IconModel, EmptyIconDefaults)
{
	BIcon icon;
	EXPECT_EQ(B_OK, icon.InitCheck());
	EXPECT_STREQ("BEOS", icon.DataPrefix());
	EXPECT_STREQ("STD_ICON", icon.IconName());
	EXPECT_FALSE(icon.HasLinks());
	EXPECT_EQ(B_ERROR, icon.Preload(48));
	EXPECT_EQ(B_ERROR, icon.StartWatching(BMessenger(), NULL));
	EXPECT_EQ(B_ERROR, icon.StopWatching(BMessenger()));
	// The target is square and 32-bit, so the refusal comes from the icon having no
	// representation.
	auto bitmap = MakeBitmap(32, 32);
	EXPECT_EQ(B_BAD_VALUE, icon.Render(bitmap.get()));
}


TEST(IconModel, DefaultSlotServesEverySize)
{
	BIcon icon;
	// SetById hands the object to the icon's map. The raw pointer is kept to read the counter and
	// stays valid while the icon lives.
	auto* only = new SolidIcon(&icon, 0x55);
	icon.Map()->SetById(5, only);
	// These sizes fall into slots 0 to 4, all empty, so each one has to fall back to slot 5.
	for (uint32 size : { 1u, 16u, 24u, 33u, 64u, 128u, 200u }) {
		SCOPED_TRACE(size);
		auto bitmap = MakeBitmap(size, size);
		ASSERT_EQ(B_OK, icon.Render(bitmap.get()));
		EXPECT_EQ(0x55, ((uint8*)bitmap->Bits())[0]);
	}
	EXPECT_EQ(7, only->fRenders);
}


TEST(IconModel, SizeSlotBeforeDefault)
{
	BIcon icon;
	icon.Map()->SetById(0, new SolidIcon(&icon, 0x10));
	icon.Map()->SetById(5, new SolidIcon(&icon, 0x50));
	// Sizes 16 and 8 map to the filled slot 0. Sizes 24 and 32 map to slot 1 and 64 to slot 3,
	// both empty, so slot 5 draws them.
	struct Case {
		uint32 size;
		uint8 value;
	} cases[] = { { 16, 0x10 }, { 8, 0x10 }, { 24, 0x50 }, { 32, 0x50 },
		{ 64, 0x50 } };
	for (const Case& c : cases) {
		SCOPED_TRACE(c.size);
		auto bitmap = MakeBitmap(c.size, c.size);
		ASSERT_EQ(B_OK, icon.Render(bitmap.get()));
		EXPECT_EQ(c.value, ((uint8*)bitmap->Bits())[0]);
	}
	EXPECT_EQ(B_OK, icon.Preload(16));
	EXPECT_EQ(1, static_cast<SolidIcon*>(icon.Map()->ById(0))->fPreloads);
	// Slot 0 goes from 1 to 2, while slot 5 ends at 1, which also shows that Preload(16) left it
	// alone.
	icon.PreloadAll();
	EXPECT_EQ(2, static_cast<SolidIcon*>(icon.Map()->ById(0))->fPreloads);
	EXPECT_EQ(1, static_cast<SolidIcon*>(icon.Map()->ById(5))->fPreloads);
}


TEST(IconModel, RenderRefusesUnfitTargetsUntouched)
{
	BIcon icon;
	// SolidIcon paints whatever bitmap it gets, so a refusal below must come from the icon's own
	// checks.
	icon.Map()->SetById(5, new SolidIcon(&icon, 0x77));

	auto notSquare = MakeBitmap(32, 31);
	FillSolid(notSquare.get(), 1, 2, 3, 4);
	EXPECT_EQ(B_BAD_VALUE, icon.Render(notSquare.get()));
	EXPECT_EQ((std::vector<uint8>{ 1, 2, 3, 4 }),
		PixelAt(notSquare.get(), 0, 0));

	auto palette = MakeBitmap(32, 32, B_CMAP8);
	// This bitmap has one byte per pixel. FillSolid writes four and would overrun it.
	memset(palette->Bits(), 9, palette->BitsLength());
	EXPECT_EQ(B_BAD_VALUE, icon.Render(palette.get()));
	EXPECT_EQ(9, ((uint8*)palette->Bits())[0]);

	EXPECT_EQ(B_BAD_VALUE, icon.Render(NULL));
}


// The map owns what it is given, even when it cannot store it. The counter traces this: replacing
// slot 2 makes 1, the unusable id 6 makes 2, and the map's end deletes slots 2 and 5, making 4.
TEST(IconModel, MapReplacesAndDeletes)
{
	int deleted = 0;
	{
		BPrivate::NearMap map;
		map.SetById(2, new SolidIcon(NULL, 1, &deleted));
		map.SetById(2, new SolidIcon(NULL, 2, &deleted));
		EXPECT_EQ(1, deleted);
		map.SetById(6, new SolidIcon(NULL, 3, &deleted));
		EXPECT_EQ(2, deleted);
		EXPECT_EQ(NULL, map.ById(6));
		map.SetById(5, new SolidIcon(NULL, 4, &deleted));
		// The index operator takes a size, not a slot: 40 leads to slot 2. For 16 it gives NULL
		// because slot 0 is empty, whereas Get falls back to the default.
		EXPECT_EQ(map.ById(2), map[40]);
		EXPECT_EQ(NULL, map[16]);
		EXPECT_EQ(map.Default(), map.Get(16));
	}
	EXPECT_EQ(4, deleted);
}


TEST(IconModel, WriteToOfEmptyIconStoresBareIndex)
{
	// Declared before the file, so the root is there when the path is opened and goes only after
	// the file is closed.
	vxtest::TempRoot root;
	BFile file("/boot/home/icon", B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(B_OK, file.InitCheck());

	BIcon icon;
	// NULL for prefix and name selects the defaults BEOS and STD_ICON, joined by ":D:" in the
	// attribute name.
	ASSERT_EQ(B_OK, icon.WriteTo(file, NULL, NULL));
	type_code type;
	std::vector<uint8> data;
	ASSERT_TRUE(ReadAttr(file, "BEOS:D:STD_ICON", &type, &data));
	EXPECT_EQ((type_code)'iICO', type);
	EXPECT_EQ((std::vector<uint8>{ 'I', 'D', 'X', 'Z' }), data);

	ASSERT_EQ(B_OK, icon.WriteTo(file, "META", "text/plain"));
	EXPECT_TRUE(ReadAttr(file, "META:D:text/plain", &type, &data));
}
