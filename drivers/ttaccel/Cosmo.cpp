// The Cosmo graphics chip: its setting registers, flags, minimal set-up
// and the wait for its drawing engine.
#include "ttaccel.h"

#include <mmio.h>

namespace {

// Offsets of the setting registers in the block's order: 0x30 to 0x94,
// with 0x88 ahead of 0x80 and 0x84.
const uint16 kCosmoOrder[kCosmoRegisterCount] = {
	0x30, 0x34, 0x38, 0x3c, 0x40, 0x44, 0x48, 0x4c, 0x50, 0x54, 0x58, 0x5c,
	0x60, 0x64, 0x68, 0x6c, 0x70, 0x74, 0x78, 0x7c, 0x88, 0x80, 0x84, 0x8c,
	0x90, 0x94
};

const int32 kCosmoMasks[kCosmoRegisterCount] = {
	0x1ff, 0x1ff, 0x1ff, 0x1ff, 0x7ff, 0x7ff, 0x7ff, 0x7ff, 0x1ff, 0x7ff,
	0xff, 0x7ff, 0xffff, 0x7ffff, 0x7ffff, 0x7ffff, 0x7ffff, 0x1ff, 0xffff,
	0xffff, 0x3f, 0xff, 0xff, 0xffffff, 0x7fff, 0xffffff
};

}	// namespace


void
SetupCosmoCB(Cosmo* cosmo, uint8* screenBase)
{
	uint8* registerBase = screenBase + TT_REGISTER_OFFSET;
	for (int i = 0; i < kCosmoRegisterCount; i++)
		cosmo->registers[i] = (volatile uint32*)(registerBase + kCosmoOrder[i]);

	uint32 status = GetCosmoRegister(CosmoRegister(cosmo, kCosmoStatus));
	uint32 config = GetCosmoRegister(CosmoRegister(cosmo, kCosmoConfig));
	cosmo->memoryType = (status >> 8) & 0xf;
	cosmo->flagA = (config >> 9) & 1;
	cosmo->flagB = (config >> 7) & 1;
	cosmo->flagC = (config >> 6) & 1;
	cosmo->flagD = (config >> 8) & 1;
	cosmo->machineKind = get_current_box() == 'Joe ' ? 1 : 0;
}


volatile uint32*
CosmoRegister(const Cosmo* cosmo, uint32 offset)
{
	for (int i = 0; i < kCosmoRegisterCount; i++) {
		if (kCosmoOrder[i] == offset)
			return cosmo->registers[i];
	}
	return nullptr;
}


uint32
GetCosmoRegister(volatile uint32* address)
{
	return mmio_read32(address);
}


void
SetCosmoRegister(volatile uint32* address, uint32 value)
{
	mmio_write32(address, value);
}


void
SetCosmo(uint32 offset, uint32 value)
{
	SetCosmoRegister(CosmoRegister(&ci.cosmo, offset), value);
}


uint32
GetCosmo(uint32 offset)
{
	return GetCosmoRegister(CosmoRegister(&ci.cosmo, offset));
}


void
ChangeCosmoBits(uint32 offset, uint32 set, uint32 clear)
{
	SetCosmo(offset, (GetCosmo(offset) & ~clear) | set);
}


int32
GetCosmoMask(int32 index)
{
	if (index < 0 || index >= kCosmoRegisterCount)
		return -1;
	return kCosmoMasks[index];
}


bool
WaitForCosmoIdle(uint32 mask, bigtime_t timeout)
{
	// The chip is polled without sleeping; a chip that never gets idle
	// gives up after timeout instead of hanging the display server.
	bigtime_t deadline = system_time() + timeout;
	for (int32 looks = 1; (GetCosmo(kCosmoStatus) & mask) != 0; looks++) {
		if (looks >= kWaitLooks && system_time() > deadline)
			return false;
		for (int count = 0; count < 100; count++)
			__asm__ __volatile__("" ::: "memory");
	}
	return true;
}


bool
WaitForEngine()
{
	return WaitForCosmoIdle(1 << 6, kEngineWaitLimit);
}


void
SetMinCosmo()
{
	const Cosmo& cosmo = ci.cosmo;
	if (ci.boardKind == kBoardTT2) {
		uint32 control;
		if (cosmo.memoryType == 2)
			control = 0x13 | (cosmo.flagA ? 0x40 : 0);
		else
			control = cosmo.flagA ? 0x73 : 0x33;
		SetCosmo(0x74, control);
		SetCosmo(0x8c, 0xd0dc | (cosmo.flagD ? 1 : 0));
		SetCosmo(0x60, 0x1031);
		SetCosmo(0x80, 0xc0);
	} else {
		SetCosmo(0x74, 3 | (cosmo.flagA ? 0x40 : 0));
		SetCosmo(0x8c, 0x150dc | (cosmo.flagD ? 1 : 0));
		SetCosmo(0x60, 0x1031);
		SetCosmo(0x80, 3);
		ChangeCosmoBits(0x84, 3, 0);
		SetCosmo(0x80, 0);
	}
}
