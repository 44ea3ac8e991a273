// What the tests that hold for both Ethernet drivers need of a driver and
// its chip model, so that one set of tests runs over each.
#ifndef NIC_UNDER_TEST_H
#define NIC_UNDER_TEST_H

#include <harness/ChipModel.h>
#include <harness/ModelPorts.h>

#include "MiiPhy.h"

#include <memory>
#include <string>

class NicModel {
public:
	virtual ~NicModel() = default;

	virtual vxkernel::PciModel& Pci() = 0;
	virtual vxkernel::Wire& Port() = 0;
	virtual MiiPhy& Phy() = 0;
	virtual void InjectDamagedFrame(const vxkernel::Frame& frame) = 0;
	virtual void SetTransmitHeld(bool held) = 0;
	// Raises a source that no step of the driver's handler acknowledges
	virtual void RaiseStuckSource() = 0;
	// Whether the chip would still interrupt for that source
	virtual bool StuckSourceEnabled() = 0;
	// Whether the chip receives frames (started, not stopped)
	virtual bool Receiving() = 0;
};

struct NicKind {
	const char* driver;		// the add-on's name
	const char* path;
	const char* tag;		// the chip tag, start of every log line
	const char* cardName;	// the match row's name of the card made
	size_t txFree;		// frames the transmit ring takes at once
	size_t rxRing;
	std::unique_ptr<NicModel> (*make)(const uint8 station[6]);
	// Another card of the family, with the name its match row gives
	std::unique_ptr<NicModel> (*makeOther)(const uint8 station[6]);
	const char* otherName;
};

// The kinds, one per driver (defined beside each chip's own tests)
extern const NicKind kGigabitKind;
extern const NicKind kFastKind;

#endif
