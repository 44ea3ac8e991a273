// Opening the add-on on both boards: which board it finds, the registers
// it sets up, the video memory it measures, what it reports before a mode
// is set, and clones.
#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <vector>

#include <private/KernelChecks.h>

#include "TtaccelTestSupport.h"

namespace {

typedef uint32 (*get_current_box_function)();


TEST(TtaccelCardTest, OpensEitherBoardAndMeasuresItsMemory)
{
	struct Case {
		const BoardSetup* setup;
		uint32 flags;
		uint32 spaces;
	} cases[] = {
		{&kTT2Small, 0, 0x9c8c1f},
		{&kTT2, TwinTurboCard::kFlagB, 0xfe9c1f},
		{&kTT8, TwinTurboCard::kFlagB, 0xfe9c1f},
		{&kTT8Large, 0, 0xfe9c1f | 0x6000},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.setup->name);
		BoardSetup setup = *test.setup;
		setup.flags |= test.flags;
		CardFixture fixture(setup);
		TwinTurboCard& card = fixture.Card();

		// The measurement of the memory leaves what was in it (on 2 MB the
		// words 2 MB further on are the same words)
		uint32* memory = (uint32*)card.DeviceMemory();
		size_t high = card.DeviceMemorySize() > 2 * 1024 * 1024
			? 2 * 1024 * 1024 / 4 : 0;
		for (int i = 0; i < 16; i++) {
			memory[high + i] = 0xa5a50000 + i;
			if (high != 0)
				memory[i] = 0x5a5a0000 + i;
		}

		ASSERT_EQ(0, fixture.Open());
		for (int i = 0; i < 16; i++) {
			if (high != 0) {
				EXPECT_EQ(0x5a5a0000u + i, memory[i]);
			}
			EXPECT_EQ(0xa5a50000u + i, memory[high + i]);
		}
		graphics_card_config config = {};
		EXPECT_EQ(0, fixture.Host().Control(B_GET_SCREEN_SPACES, &config));
		EXPECT_EQ(test.spaces, config.space);

		bool flagB = (setup.flags & TwinTurboCard::kFlagB) != 0;
		EXPECT_EQ(0x1031u, card.Cosmo(0x60));
		if (setup.board == TwinTurboCard::kTT2) {
			EXPECT_EQ(flagB ? 0x5c : 0x4f, card.IbmIndexed(0x16));
			// 0x22 with the cursor hidden
			EXPECT_EQ(0x20, card.IbmIndexed(0x30));
			EXPECT_EQ(3, card.IbmIndexed(0x0a));
			EXPECT_EQ(0x0b, card.IbmIndexed(0x06));
			EXPECT_EQ(0xd0dcu, card.Cosmo(0x8c));
			EXPECT_EQ(0xc0u, card.Cosmo(0x80));
			EXPECT_EQ((setup.flags & TwinTurboCard::kFlagA) ? 0x73u : 0x33u,
				card.Cosmo(0x74));
		} else {
			EXPECT_EQ(5, card.TiIndirect(0x1a));
			EXPECT_EQ(0xe4, card.TiIndirect(0x07));
			EXPECT_EQ(0x38, card.TiIndirect(0x39));
			EXPECT_EQ(0x08, card.TiIndirect(0x1e) & 0x28);
			EXPECT_EQ(0x150dcu, card.Cosmo(0x8c));
			EXPECT_EQ(0u, card.Cosmo(0x80));
			EXPECT_EQ(3u, card.Cosmo(0x84) & 3);
			uint8 n, m, p;
			card.TiPll(0x2e, &n, &m, &p);
			if (flagB) {
				EXPECT_EQ(0xfe, n);
				EXPECT_EQ(0x3e, m);
				EXPECT_EQ(0xb1, p);
				// The driver waited for the memory clock to lock
				EXPECT_TRUE(card.TiPllLocked(0x2e));
			} else
				EXPECT_EQ(0, n);
			// The cursor memory is cleared to transparent pixels
			for (int y = 0; y < 64; y++) {
				for (int x = 0; x < 64; x++)
					ASSERT_EQ(2, card.CursorCode(x, y)) << x << "," << y;
			}
		}
		EXPECT_FALSE(card.CursorVisible());
	}
}


TEST(TtaccelCardTest, AnotherCardIsRefused)
{
	CardFixture fixture(kTT2, 0x9129);
	EXPECT_EQ(-1, fixture.Open());
	EXPECT_EQ(nullptr, fixture.Host().Hook(B_HOOK_FILL_RECT_32));
}


TEST(TtaccelCardTest, ReportsNoModeBeforeConfiguration)
{
	CardFixture fixture(kTT8);
	ASSERT_EQ(0, fixture.Open());
	graphics_card_info info = fixture.Info();
	EXPECT_EQ(2, info.version);
	EXPECT_EQ(0, info.id);
	EXPECT_EQ(B_FRAME_BUFFER_CONTROL | B_PARALLEL_BUFFER_ACCESS, info.flags);
	EXPECT_EQ((void*)2, info.frame_buffer);
	EXPECT_EQ(2, info.bits_per_pixel);
	EXPECT_EQ(2, info.bytes_per_row);
	EXPECT_EQ(2, info.width);
	EXPECT_EQ(2, info.height);

	// The pixel order follows the machine kind
	auto currentBox = fixture.Symbol<get_current_box_function>(
		"get_current_box");
	ASSERT_NE(nullptr, currentBox);
	uint32 box = currentBox();
	EXPECT_TRUE(box == 'Joe ' || box == 'Mac ');
	EXPECT_EQ(0, memcmp(info.rgba_order, box == 'Joe ' ? "argb" : "bgra",
		4));

	// The highest refresh is defined before any mode: the smallest mode's
	refresh_rate_info rates = {};
	EXPECT_EQ(0, fixture.Host().Control(B_GET_REFRESH_RATES, &rates));
	EXPECT_FLOAT_EQ(55.0f, rates.min);
	EXPECT_FLOAT_EQ(2.2e8f / 420000, rates.max);
	EXPECT_FLOAT_EQ(0.0f, rates.current);

	screen_gamma gamma = {};
	EXPECT_EQ(-1, fixture.Host().Control(B_SET_SCREEN_GAMMA, &gamma));
	EXPECT_EQ(-1, fixture.Host().Control(17, nullptr));
	EXPECT_EQ(-1, fixture.Host().Control(0xffffffff, nullptr));
}


// The engine lock's semaphore lives from open to close; opening again
// makes a fresh one.
TEST(TtaccelCardTest, EngineLockLivesWithTheOpenCard)
{
	auto live = [] {
		std::vector<sem_id> semaphores = BPrivate::LiveSemaphores();
		return std::set<sem_id>(semaphores.begin(), semaphores.end());
	};
	CardFixture fixture(kTT8);
	std::set<sem_id> before = live();
	ASSERT_EQ(0, fixture.Open());
	std::set<sem_id> opened = live();
	ASSERT_EQ(before.size() + 1, opened.size());
	ASSERT_EQ(0, fixture.Host().Close());
	EXPECT_EQ(before, live());

	ASSERT_EQ(0, fixture.Open());
	std::set<sem_id> reopened = live();
	ASSERT_EQ(before.size() + 1, reopened.size());
	EXPECT_NE(opened, reopened);
	ASSERT_EQ(0, fixture.Configure(B_8_BIT_640x480, 60));
	EXPECT_EQ(0, fixture.Host().FillRect8(0, 0, 9, 9, 1));
	ASSERT_EQ(0, fixture.Host().Close());
	EXPECT_EQ(before, live());
}


// A clone gets the card record and draws on the same card from another
// copy of the add-on.
TEST(TtaccelCardTest, CloneDrawsOnTheSameCard)
{
	CardFixture fixture(kTT2);
	ASSERT_EQ(0, fixture.Open());
	ASSERT_EQ(0, fixture.Configure(B_32_BIT_640x480, 60));

	int32 size = 0;
	ASSERT_EQ(0, fixture.Host().Control(B_GET_INFO_FOR_CLONE_SIZE, &size));
	ASSERT_GT(size, 0);
	std::vector<uint8> record(size);
	ASSERT_EQ(0, fixture.Host().Control(B_GET_INFO_FOR_CLONE, record.data()));

	// A second copy of the add-on is a second image with globals of its own
	std::string copy = OutputPath("ttaccel-clone-" + std::to_string(getpid())
		+ ".so");
	{
		std::ifstream in(TTACCEL_ADDON, std::ios::binary);
		std::ofstream out(copy, std::ios::binary);
		out << in.rdbuf();
	}
	{
		std::unique_ptr<vxkernel::GraphicsCardHost> clone;
		ASSERT_EQ(B_OK, vxkernel::GraphicsCardHost::Load(copy.c_str(),
			&fixture.Card(), &clone));
		ASSERT_EQ(0, clone->Control(B_SET_CLONED_GRAPHICS_CARD,
			record.data()));
		graphics_card_info info = {};
		ASSERT_EQ(0, clone->Control(B_GET_GRAPHICS_CARD_INFO, &info));
		EXPECT_EQ(32, info.bits_per_pixel);
		EXPECT_EQ(640, info.width);
		graphics_card_hook hooks[B_HOOK_COUNT];
		ASSERT_EQ(0, clone->Control(B_GET_GRAPHICS_CARD_HOOKS, hooks));
		auto fill = (fill_rect_32_hook)hooks[B_HOOK_FILL_RECT_32];
		ASSERT_NE(nullptr, fill);
		EXPECT_EQ(0, fill(10, 10, 19, 19, Color32(info, 0, 255, 0)));
		EXPECT_EQ(0x00ff00u, fixture.Card().ScreenPixel(15, 15));
		EXPECT_EQ(0, clone->Control(B_CLOSE_CLONED_GRAPHICS_CARD, nullptr));
	}
	unlink(copy.c_str());
}

}	// namespace
