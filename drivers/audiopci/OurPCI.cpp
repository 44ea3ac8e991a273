// The card's PCI side: I/O ports and configuration space through the PCI
// bus manager, bus mastering, the card table and the hardware lock.
#include "OurDevice.h"

#include "es137x_registers.h"

extern "C" {

// Carries the driver's port and configuration accesses through one module pointer, which the entry
// points set and clear. Device scans share a saved index: FindPCIDevice rewinds it and
// NextPCIDevice continues from it, so two scans cannot be interleaved. The configuration helpers
// use the bus location such a scan left in the card's info.
pci_module_info* pci = nullptr;

}

namespace {

// Where the next scan goes on
long sPciIndex = 0;

}	// namespace


extern "C" {

cpu_status
LockOurHardware(card* card)
{
	// Interrupts go off before the lock is taken; otherwise the handler could interrupt the holder
	// on the same processor and spin forever.
	cpu_status state = disable_interrupts();
	acquire_spinlock(&card->hardwareLock);
	return state;
}


void
UnlockOurHardware(card* card, cpu_status state)
{
	// The reverse order of locking, for the same reason. The state must come from the matching
	// LockOurHardware call.
	release_spinlock(&card->hardwareLock);
	restore_interrupts(state);
}


// Without the bus manager a read gives 0 and a write does nothing.
uint8
PCIReadIO8(int port)
{
	return pci != nullptr ? pci->read_io_8(port) : 0;
}


uint16
PCIReadIO16(int port)
{
	return pci != nullptr ? pci->read_io_16(port) : 0;
}


uint32
PCIReadIO32(int port)
{
	return pci != nullptr ? pci->read_io_32(port) : 0;
}


void
PCIWriteIO8(int port, uint8 value)
{
	if (pci != nullptr)
		pci->write_io_8(port, value);
}


void
PCIWriteIO16(int port, uint16 value)
{
	if (pci != nullptr)
		pci->write_io_16(port, value);
}


void
PCIWriteIO32(int port, uint32 value)
{
	if (pci != nullptr)
		pci->write_io_32(port, value);
}


uint32
PCIReadConfig32(uchar bus, uchar device, uchar function, uchar offset)
{
	// The 4 is the access width in bytes.
	return pci != nullptr
		? pci->read_pci_config(bus, device, function, offset, 4) : 0;
}


void
PCIWriteConfig32(uchar bus, uchar device, uchar function, uchar offset,
	uint32 value)
{
	if (pci != nullptr)
		pci->write_pci_config(bus, device, function, offset, 4, value);
}


uint32
ReadOurPCIConfig32(card* card, uchar offset)
{
	return PCIReadConfig32(card->info.bus, card->info.device,
		card->info.function, offset);
}


void
WriteOurPCIConfig32(card* card, uchar offset, uint32 value)
{
	PCIWriteConfig32(card->info.bus, card->info.device, card->info.function,
		offset, value);
}


void
EnableOurBusMastering(card* card)
{
	// Reads the command register and adds the master bit, without which the card cannot fetch or
	// store ring data by DMA.
	WriteOurPCIConfig32(card, PCI_command,
		ReadOurPCIConfig32(card, PCI_command) | PCI_command_master);
}


void
DisableOurBusMastering(card* card)
{
	WriteOurPCIConfig32(card, PCI_command,
		ReadOurPCIConfig32(card, PCI_command) & ~PCI_command_master);
}


int32
CheckVendorAndDeviceId(uint16 vendor, uint16 device)
{
	// Device numbers have meaning only within a vendor, so the vendor is tested first.
	if (vendor != ES137X_VENDOR)
		return kTypeNone;
	switch (device) {
		case ES1370_DEVICE:
			return kTypeEs1370;
		case CT5880_DEVICE:
			return kTypeCt5880;
	}
	return kTypeNone;
}


int32
FindPCIDevice(pci_info* info)
{
	sPciIndex = 0;
	return NextPCIDevice(info);
}


int32
NextPCIDevice(pci_info* info)
{
	if (pci == nullptr)
		return kTypeNone;
	// Each probe overwrites info, matching or not, so its contents describe a supported card only
	// when the result is not kTypeNone.
	while (pci->get_nth_pci_info(sPciIndex, info) == B_OK) {
		// Advanced before the test, so a match at index 3 leaves 4 and the next call resumes
		// behind it.
		sPciIndex++;
		int32 type = CheckVendorAndDeviceId(info->vendor_id, info->device_id);
		if (type != kTypeNone)
			return type;
	}
	return kTypeNone;
}

}
