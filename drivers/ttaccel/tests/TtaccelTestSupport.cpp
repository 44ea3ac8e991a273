// What the add-on's tests share.
#include "TtaccelTestSupport.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

// Memory sizes must be powers of two, because the model wraps addresses with the size less one.
const BoardSetup kTT2Small = {"TT2 2 MB", TwinTurboCard::kTT2,
	2 * 1024 * 1024, 0, 0};
const BoardSetup kTT2 = {"TT2 4 MB", TwinTurboCard::kTT2, 4 * 1024 * 1024,
	0, TwinTurboCard::kFlagA};
const BoardSetup kTT8 = {"TT8 4 MB", TwinTurboCard::kTT8, 4 * 1024 * 1024,
	2, 0};
const BoardSetup kTT8Large = {"TT8 8 MB", TwinTurboCard::kTT8,
	8 * 1024 * 1024, 0,
	TwinTurboCard::kEightMegabytes | TwinTurboCard::kFlagC};


CardFixture::CardFixture(const BoardSetup& setup, uint16 device)
	:
	fCard(setup.board, setup.memory, setup.memoryType, setup.flags, device)
{
	fMachine.AddPciDevice(&fCard, 10);
	// A constructor cannot use ASSERT, so a failed load is only recorded here and the test goes
	// on.
	EXPECT_EQ(B_OK, vxkernel::GraphicsCardHost::Load(TTACCEL_ADDON, &fCard,
		&fHost));
}


CardFixture::~CardFixture()
{
	// The add-on goes first, while the card still exists, so that whatever it does on unloading is
	// included in the checks below.
	fHost.reset();
	EXPECT_EQ(0u, fCard.UnknownCommands());
	// The message is evaluated only when the check fails, so front() is never called on an empty
	// list.
	EXPECT_TRUE(fMachine.Violations().empty())
		<< fMachine.Violations().front();
}


int32
CardFixture::Configure(uint32 space, float refresh)
{
	graphics_card_config config = {};
	config.space = space;
	config.refresh_rate = refresh;
	return fHost->Control(B_CONFIG_GRAPHICS_CARD, &config);
}


graphics_card_info
CardFixture::Info()
{
	graphics_card_info info = {};
	EXPECT_EQ(0, fHost->Control(B_GET_GRAPHICS_CARD_INFO, &info));
	return info;
}


uint32
Color32(const graphics_card_info& info, uint8 red, uint8 green, uint8 blue)
{
	uint32 word = 0;
	// Byte i of the reported order lands in bits 8 x i. With the order b, g, r, a the colour 200,
	// 40, 40 becomes 0x00c82828; alpha matches no case and stays 0.
	for (int i = 0; i < 4; i++) {
		uint8 value = 0;
		switch (info.rgba_order[i]) {
			case 'r':
				value = red;
				break;
			case 'g':
				value = green;
				break;
			case 'b':
				value = blue;
				break;
		}
		word |= (uint32)value << (8 * i);
	}
	return word;
}


uint16
Color15(const graphics_card_info& info, uint8 red, uint8 green, uint8 blue)
{
	// 240, 232, 216 gives 0x7bbb, or 0xbb7b when the bytes are swapped.
	uint16 value = (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3);
	// Alpha first: the pixels are big-endian
	if (info.rgba_order[0] == 'a')
		value = (uint16)(value << 8 | value >> 8);
	return value;
}


uint32
Shown15(uint8 red, uint8 green, uint8 blue)
{
	auto widen = [](uint8 value) {
		// Repeating the top bits keeps both ends of the range exact: 31 becomes 255 and 0 stays 0.
		value >>= 3;
		return (uint32)(value << 3 | value >> 2);
	};
	return widen(red) << 16 | widen(green) << 8 | widen(blue);
}
