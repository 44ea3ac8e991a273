// The tiny chip of the kernel tests, as its driver and its model both see
// it: one register file, in I/O range 0 and again in memory range 1.
#ifndef TEST_CHIP_REGISTERS_H
#define TEST_CHIP_REGISTERS_H

#define TEST_CHIP_VENDOR 0x1e5a
#define TEST_CHIP_DEVICE 0x0042

#define TEST_CHIP_ID_VALUE 0x7e57c41f

enum {
	TEST_CHIP_CONTROL = 0x00,		// bit 0: interrupts enabled
	TEST_CHIP_STATUS = 0x04,		// bit 0 sent, bit 1 received; 1 clears
	TEST_CHIP_DMA_ADDRESS = 0x08,	// bus address of the buffer
	TEST_CHIP_DMA_LENGTH = 0x0c,
	TEST_CHIP_COMMAND = 0x10,		// 1 send the buffer, 2 receive into it
	TEST_CHIP_RECEIVED = 0x14,		// bytes the last receive delivered
	TEST_CHIP_ID = 0x18
};

enum {
	TEST_CHIP_SENT = 0x1,
	TEST_CHIP_RECEIVED_DATA = 0x2
};

// Control codes of the test driver
enum {
	TEST_DRIVER_SPIN = 20000,		// int64 µs at arg: spin() that long
	TEST_DRIVER_BREAK_RULE,			// int32 at arg: one of the rules below
	TEST_DRIVER_BLOCK,				// waits until the device is closed
	TEST_DRIVER_READ_ID				// uint32 out: the ID register by memory
};

enum {
	TEST_RULE_SPINLOCK_WITH_INTERRUPTS = 1,
	TEST_RULE_RETURN_INTERRUPTS_OFF,
	TEST_RULE_WAIT_IN_HANDLER,
	TEST_RULE_HANDLER_FORGETS_ACK,
	TEST_RULE_COPY_UNDER_SPINLOCK,
	TEST_RULE_CLOSE_LEAVES_AREA,
	TEST_RULE_RELEASE_RESCHEDULES,
	TEST_RULE_KEEP_GAME_PORT_DEVICE,
	TEST_RULE_CREATE_AREA_IN_HANDLER,
	TEST_RULE_DELETE_AREA_IN_HANDLER
};

#endif
