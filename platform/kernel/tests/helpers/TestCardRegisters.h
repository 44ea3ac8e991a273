// The tests' tiny graphics card: 2 MB of video memory seen four times over
// the first 8 MB of its memory range, registers from 8 MB on.
#ifndef TEST_CARD_REGISTERS_H
#define TEST_CARD_REGISTERS_H

#define TEST_CARD_VENDOR 0x1e5a
#define TEST_CARD_DEVICE 0x0043

#define TEST_CARD_MEMORY (2 * 1024 * 1024)
#define TEST_CARD_REGISTERS 0x800000

#define TEST_CARD_ID_VALUE 0xca4d

enum {
	TEST_CARD_FILLS = 0x00,		// each write counts one fill
	TEST_CARD_ID = 0x04
};

#endif
