// The MPU-401's ports emulated on the chip's UART: port / 2 is the card's
// index, an odd port the status and command port, an even one the data
// port.
#include "OurDevice.h"

#include "es137x_registers.h"

namespace {

const uint8 kStatusOutputNotReady = 0x40;
const uint8 kStatusInputNotReady = 0x80;
const uint8 kAcknowledge = 0xfe;


card*
CardOf(int port)
{
	int index = port / 2;
	return index >= 0 && index < MAX_CARDS ? &theCards[index] : nullptr;
}

}	// namespace


extern "C" {

uint8
es137x_mpu401_emul_read_io_8(int port)
{
	card* card = CardOf(port);
	if (card == nullptr)
		return 0xff;
	if ((port & 1) != 0) {
		uint8 status = PCIReadIO8(card->ioBase + ES_UART_STATUS);
		return ((status & ES_UART_TRANSMIT_READY) == 0
				? kStatusOutputNotReady : 0)
			| ((status & ES_UART_RECEIVE_READY) == 0
				? kStatusInputNotReady : 0);
	}
	if (card->pendingAcks > 0) {
		card->pendingAcks--;
		return kAcknowledge;
	}
	return PCIReadIO8(card->ioBase + ES_UART_DATA);
}


void
es137x_mpu401_emul_write_io_8(int port, uint8 value)
{
	card* card = CardOf(port);
	if (card == nullptr)
		return;
	if ((port & 1) == 0) {
		PCIWriteIO8(card->ioBase + ES_UART_DATA, value);
		return;
	}
	if (value == 0xff) {
		card->uartMode = false;
		card->pendingAcks = 1;
		PCIWriteIO8(card->ioBase + ES_UART_STATUS, ES_UART_RESET);
		PCIWriteIO8(card->ioBase + ES_UART_STATUS, 0x00);
		return;
	}
	if (card->uartMode)
		return;
	card->pendingAcks++;
	if (value == 0x3f)
		card->uartMode = true;
}

}
