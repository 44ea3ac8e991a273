// Driving the tiny display add-on as the display server does: its fills
// land in the card model's video memory, its register writes reach the
// model, and the memory shows through every alias of it.
#include <GraphicsCard.h>

#include <harness/ChipModel.h>
#include <harness/GraphicsCardHost.h>
#include <harness/Machine.h>
#include <harness/ModelPorts.h>

#include <gtest/gtest.h>

#include <string.h>
#include <sys/stat.h>

#include "TestCardRegisters.h"

using namespace vxkernel;

namespace {

// Loads the display add-on against a model of its card and checks the pixels it draws. Calls go
// through GraphicsCardHost into the add-on, whose drawing lands in the card's device memory, where
// Pixel reads it back, while its register writes arrive in WriteMemory and are counted. The host
// has to be opened before it is asked to draw, and that open is also where a card with another
// device id is turned down.
class TestCard : public PciModel {
public:
	TestCard(uint16 device = TEST_CARD_DEVICE)
		:
		PciModel("test card", TEST_CARD_VENDOR, device)
	{
		SetBar(0, kMemoryBar, 16 * 1024 * 1024);
		// Plain memory answers below the registers, repeating as often as it fits; the registers
		// themselves go through ReadMemory and WriteMemory.
		AddDeviceMemory(0, 0, TEST_CARD_REGISTERS, TEST_CARD_MEMORY);
	}

	uint32 Fills() const { return fFills; }

	uint32 ReadMemory(int bar, uint32 offset, int size) override
	{
		if (bar == 0 && size == 4
			&& offset == TEST_CARD_REGISTERS + TEST_CARD_ID)
			return TEST_CARD_ID_VALUE;
		// All ones is what a PCI bus returns when nothing answers; reads of the wrong size get it
		// too.
		return 0xffffffff;
	}

	// Adds the value written, not one per write, so the count is right only if the add-on writes 1
	// for a fill.
	void WriteMemory(int bar, uint32 offset, int size, uint32 value) override
	{
		if (bar == 0 && size == 4
			&& offset == TEST_CARD_REGISTERS + TEST_CARD_FILLS)
			fFills += value;
	}

private:
	uint32 fFills = 0;
};


uint32
Pixel(const TestCard& card, int x, int y)
{
	// 640 pixels of 4 bytes make the 2560 bytes per row checked below. Pixel (10, 20) is entry
	// 12810; the range is not checked.
	return ((const uint32*)card.DeviceMemory())[y * 640 + x];
}


TEST(GraphicsCardTest, FillsAndInversionsReachTheScreenMemory)
{
	Machine machine;
	TestCard card;
	machine.AddPciDevice(&card, 9);
	std::unique_ptr<GraphicsCardHost> host;
	ASSERT_EQ(B_OK, GraphicsCardHost::Load(KERNEL_TEST_DISPLAY, &card, &host));
	ASSERT_EQ(0, host->Open());

	graphics_card_info info;
	ASSERT_EQ(0, host->Control(B_GET_GRAPHICS_CARD_INFO, &info));
	EXPECT_EQ(host->ScreenBase(), info.frame_buffer);
	EXPECT_EQ(32, info.bits_per_pixel);
	EXPECT_EQ(2560, info.bytes_per_row);
	EXPECT_EQ(-1, host->Control(17, nullptr));

	// Both corners are included: columns 10 to 109 and rows 20 to 69, so column 110 and row 70
	// stay black.
	EXPECT_EQ(0, host->FillRect32(10, 20, 109, 69, 0x00336699));
	EXPECT_EQ(1u, card.Fills());
	EXPECT_EQ(0x00336699u, Pixel(card, 10, 20));
	EXPECT_EQ(0x00336699u, Pixel(card, 109, 69));
	EXPECT_EQ(0u, Pixel(card, 110, 69));
	EXPECT_EQ(0u, Pixel(card, 10, 70));
	// Overlaps the fill only in part: 0x336699 turns into 0xcc9966 inside it, and black into
	// 0xffffff outside. The top byte stays 0.
	EXPECT_EQ(0, host->InvertRect(100, 60, 119, 79));
	EXPECT_EQ(0x00cc9966u, Pixel(card, 105, 65));
	EXPECT_EQ(0x00ffffffu, Pixel(card, 115, 75));
	// The right and bottom edges lie before the left and top ones, which is refused.
	EXPECT_EQ(-1, host->FillRect32(50, 50, 40, 40, 0));
	EXPECT_EQ(-2, host->Blit(0, 0, 1, 1, 10, 10));

	// The 2 MB of video memory show again every 2 MB up to the registers
	uint8* base = (uint8*)host->ScreenBase();
	// Written 8 bytes into the fourth copy, it must show at 8 in the memory and 8 bytes into the
	// second copy.
	base[3 * TEST_CARD_MEMORY + 8] = 0x5a;
	EXPECT_EQ(0x5a, card.DeviceMemory()[8]);
	EXPECT_EQ(0x5a, base[TEST_CARD_MEMORY + 8]);

	std::string png = testing::TempDir() + "kernel_test_display.png";
	EXPECT_TRUE(WritePng(png, 640, 480,
		[&](int x, int y) { return Pixel(card, x, y); }));
	struct stat st;
	EXPECT_EQ(0, stat(png.c_str(), &st));
	EXPECT_GT(st.st_size, 100);

	EXPECT_EQ(0, host->Close());
	EXPECT_TRUE(machine.Violations().empty());
}


TEST(GraphicsCardTest, AnotherCardIsRefused)
{
	Machine machine;
	TestCard card(0x0044);
	machine.AddPciDevice(&card, 9);
	std::unique_ptr<GraphicsCardHost> host;
	ASSERT_EQ(B_OK, GraphicsCardHost::Load(KERNEL_TEST_DISPLAY, &card, &host));
	// Loading succeeds with a foreign card; the refusal comes at the open, and no drawing hook is
	// offered afterwards.
	EXPECT_EQ(-1, host->Open());
	EXPECT_EQ(nullptr, host->Hook(B_HOOK_FILL_RECT_32));
}

}	// namespace
