// The PHY, its MDIO line and the address filter of the chip models.
#include "MiiPhy.h"

#include <string.h>


// Models the PHY's registers and the serial frames that reach them. MdioLine::Set finds rising
// clock edges and passes each sampled bit to _Rise, a state machine that collects a frame and then
// calls Read or Write on the PHY if the address matches. Level reports the line from that same
// state, so the host sees a read value one bit per clock.
MiiPhy::MiiPhy(uint16 address, uint32 identifier)
	:
	fAddress(address),
	fIdentifier(identifier)
{
}


void
MiiPhy::SetPartner(uint16 abilities)
{
	fPartner = abilities;
}


uint16
MiiPhy::Read(int reg)
{
	// Link and completion are worked out anew on each read, so dropping the partner or clearing
	// bit 12 of control shows at once.
	bool negotiated = fPartner != 0 && (fControl & 0x1000) != 0;
	switch (reg) {
		case 0:
			return fControl;
		case 1:
			// 100 and 10 Mbit/s in both duplexes, can negotiate,
			// extended registers; link and negotiation done with a partner
			return 0x7809 | (negotiated ? 0x0024 : 0);
		case 2:
			return fIdentifier >> 16;
		case 3:
			return fIdentifier & 0xffff;
		case 4:
			return fAdvertised;
		case 5:
			return negotiated ? fPartner : 0;
	}
	return 0;
}


void
MiiPhy::Write(int reg, uint16 value)
{
	switch (reg) {
		case 0:
			// A reset finishes within this write: bit 15 never reads back set, and the partner's
			// abilities stay.
			if (value & 0x8000) {
				fResets++;
				fAdvertised = kAbilitiesAll | kSelector8023;
				value = 0x1000;
			}
			// A restart of the negotiation finishes at once
			fControl = value & ~0x0200;
			break;
		case 4:
			fAdvertised = value;
			break;
	}
}


bool
MdioLine::Level(bool drive, bool data) const
{
	if (drive)
		return data;
	if (fState == kReadData && fRead) {
		if (fPhyAddress != fPhy->Address())
			return true;
		return (fValue >> (15 - fBits)) & 1;
	}
	// Pulled up while nobody drives it
	return true;
}


bool
MdioLine::Set(bool clock, bool drive, bool data)
{
	bool rising = clock && !fClock;
	fClock = clock;
	if (rising)
		_Rise(Level(drive, data));
	return Level(drive, data);
}


void
MdioLine::_Rise(bool bit)
{
	switch (fState) {
		case kIdle:
			if (bit)
				fOnes++;
			else {
				// Any zero before 32 ones restarts the preamble count.
				fState = fOnes >= 32 ? kStart : kIdle;
				fOnes = 0;
			}
			break;
		case kStart:
			if (bit) {
				fState = kHeader;
				fBits = 0;
				fShift = 0;
			} else
				fState = kIdle;
			break;
		case kHeader:
			fShift = fShift << 1 | bit;
			if (++fBits == 12) {
				// Header bits 10 00001 00010 make 0x822: opcode 2 (read), PHY 1, register 2.
				int opcode = fShift >> 10;
				fPhyAddress = (fShift >> 5) & 0x1f;
				fRegister = fShift & 0x1f;
				if (opcode == 2 || opcode == 1) {
					fRead = opcode == 2;
					fState = kTurnaround;
					fBits = 0;
				} else
					fState = kIdle;
			}
			break;
		case kTurnaround:
			if (++fBits == 2) {
				fBits = 0;
				fShift = 0;
				if (fRead) {
					// The register is read once here, so all 16 bits come from one value.
					fValue = fPhyAddress == fPhy->Address()
						? fPhy->Read(fRegister) : 0xffff;
					fState = kReadData;
				} else
					fState = kWriteData;
			}
			break;
		case kReadData:
			if (++fBits == 16) {
				fState = kIdle;
				fOnes = 0;
			}
			break;
		case kWriteData:
			fShift = fShift << 1 | bit;
			if (++fBits == 16) {
				if (fPhyAddress == fPhy->Address())
					fPhy->Write(fRegister, fShift & 0xffff);
				fState = kIdle;
				fOnes = 0;
			}
			break;
	}
}


bool
AcceptsFrame(const vxkernel::Frame& frame, const uint8 station[6],
	bool allUnicast, bool allMulticast)
{
	if (frame.size() < 6)
		return false;
	static const uint8 kBroadcast[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
	if (memcmp(frame.data(), kBroadcast, 6) == 0
		|| memcmp(frame.data(), station, 6) == 0)
		return true;
	// Broadcast also has this bit set, so it had to be accepted earlier.
	bool multicast = (frame[0] & 1) != 0;
	return multicast ? allMulticast : allUnicast;
}
