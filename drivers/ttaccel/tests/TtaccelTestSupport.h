// What the add-on's tests share: a machine with a TwinTurbo card and the
// add-on loaded for it, as the display server loads it, and the colours a
// display server would write for the card's reported pixel order.
#ifndef TTACCEL_TEST_SUPPORT_H
#define TTACCEL_TEST_SUPPORT_H

#include <GraphicsCard.h>

#include <harness/GraphicsCardHost.h>
#include <harness/Machine.h>

#include <TempRoot.h>

#include <memory>
#include <string>

#include "TwinTurboCard.h"

struct BoardSetup {
	const char* name;
	TwinTurboCard::Board board;
	uint32 memory;
	uint32 memoryType;
	uint32 flags;
};

// The boards the tests run on: each DAC, each memory size and memory type
extern const BoardSetup kTT2Small;		// 2 MB
extern const BoardSetup kTT2;			// 4 MB
extern const BoardSetup kTT8;			// 4 MB, memory type 2
extern const BoardSetup kTT8Large;		// 8 MB

class CardFixture {
public:
	explicit CardFixture(const BoardSetup& setup, uint16 device = 0x9128);
	~CardFixture();

	TwinTurboCard& Card() { return fCard; }
	vxkernel::GraphicsCardHost& Host() { return *fHost; }
	vxkernel::Machine& Machine() { return fMachine; }

	int32 Open() { return fHost->Open(); }
	int32 Configure(uint32 space, float refresh);
	graphics_card_info Info();
	template<typename Function>
	Function Symbol(const char* name)
	{
		return (Function)fHost->Symbol(name);
	}

private:
	vxkernel::Machine fMachine;
	TwinTurboCard fCard;
	std::unique_ptr<vxkernel::GraphicsCardHost> fHost;
};

// A pixel of colour (red, green, blue) as its word in memory for the
// card's reported byte order (32 bits) and for 15 bits, the value a fill
// hook takes.
uint32 Color32(const graphics_card_info& info, uint8 red, uint8 green,
	uint8 blue);
uint16 Color15(const graphics_card_info& info, uint8 red, uint8 green,
	uint8 blue);
// What the screen shows for a 15-bit colour (its components widened).
uint32 Shown15(uint8 red, uint8 green, uint8 blue);

using vxtest::OutputPath;

#endif
