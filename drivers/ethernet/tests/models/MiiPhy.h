// A PHY as both Ethernet chip models reach it: the IEEE 802.3 clause 22
// registers (control, status, identifier, own and partner abilities) and
// the management frames that a bit-banged MDIO line carries.
#ifndef MII_PHY_H
#define MII_PHY_H

#include <SupportDefs.h>

#include <harness/ModelPorts.h>

// Ability bits of registers 4 and 5
enum {
	kAbility10Half = 0x0020,
	kAbility10Full = 0x0040,
	kAbility100Half = 0x0080,
	kAbility100Full = 0x0100,
	kAbilitiesAll = 0x01e0,
	kSelector8023 = 0x0001
};

class MiiPhy {
public:
	MiiPhy(uint16 address, uint32 identifier);

	uint16 Address() const { return fAddress; }

	// The link partner's abilities (register 5); 0: no partner, so no
	// autonegotiation completes.
	void SetPartner(uint16 abilities);

	uint16 Read(int reg);
	void Write(int reg, uint16 value);
	uint32 Resets() const { return fResets; }

private:
	uint16 fAddress;
	uint32 fIdentifier;
	uint16 fControl = 0x1000;	// autonegotiation enabled
	uint16 fAdvertised = kAbilitiesAll | kSelector8023;
	uint16 fPartner = kAbilitiesAll | kSelector8023;
	uint32 fResets = 0;
};

// The MDIO line of a bit-banged management interface: the host drives
// the clock, and the data while it drives the line; frames addressed to
// the PHY are carried out, and read data is put on the line bit by bit.
class MdioLine {
public:
	explicit MdioLine(MiiPhy* phy) : fPhy(phy) {}

	// The host's pins; the result is the level of the data line as the
	// host reads it back (the host's own bit while it drives the line).
	bool Set(bool clock, bool drive, bool data);
	bool Level(bool drive, bool data) const;

private:
	enum State { kIdle, kStart, kHeader, kTurnaround, kReadData, kWriteData };

	void _Rise(bool bit);

	MiiPhy* fPhy;
	bool fClock = false;
	State fState = kIdle;
	int fOnes = 0;
	int fBits = 0;
	uint32 fShift = 0;
	bool fRead = false;
	int fPhyAddress = 0;
	int fRegister = 0;
	uint16 fValue = 0;
};

// A 32-bit descriptor field as the chips lay them out
inline uint32
LittleEndian32(const uint8* bytes)
{
	return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (uint32)bytes[3] << 24;
}

// Whether a chip with the station address accepts a frame: broadcast and
// its own address always, any unicast or multicast when told so.
bool AcceptsFrame(const vxkernel::Frame& frame, const uint8 station[6],
	bool allUnicast, bool allMulticast);

#endif
