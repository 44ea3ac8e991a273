// Bus addresses of memory and DMA by models: contiguous areas in one run
// (below 16 MB when asked), other locked memory in scattered pages, and
// DMA refused where no locked memory is or without bus mastering.
#include <KernelExport.h>
#include <mmio.h>

#include <harness/ChipModel.h>
#include <harness/Machine.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

using namespace vxkernel;

namespace {

// Checks the bus addresses given out by get_memory_map, using DMA of a chip model to prove that
// they lead to the right memory. The MemoryTest fixture attaches a DmaChip with bus mastering on;
// its tests get memory, translate it and let the chip read or write at the result. An address is
// good only while its area exists or its memory is locked, and refused accesses are recorded as
// violations in the machine. The last test checks the user copy calls and needs no machine.
class DmaChip : public PciModel {
public:
	DmaChip() : PciModel("dma chip", 0x1e5a, 0x0050) {}

	void SetBusMaster(bool on)
	{
		std::lock_guard<std::recursive_mutex> locker(Lock());
		// Bit 0x4 of the PCI command register at offset 4 enables bus mastering. The other bits
		// are kept, and the lock covers both the read and the write, so no change in between is
		// lost.
		uint16 command = Command();
		WriteConfig(0x04, 2, on ? command | 0x4 : command & ~0x4);
	}
};


class MemoryTest : public testing::Test {
protected:
	void SetUp() override
	{
		fMachine.AddPciDevice(&fChip, 5);
		fChip.SetBusMaster(true);
	}

	std::vector<physical_entry> Map(const void* address, size_t size)
	{
		physical_entry table[16];
		EXPECT_EQ(B_OK, get_memory_map(address, size, table, 16));
		std::vector<physical_entry> entries;
		// An entry of size 0 ends the table. The index is tested first, since a full table has no
		// such entry.
		for (int i = 0; i < 16 && table[i].size != 0; i++)
			entries.push_back(table[i]);
		return entries;
	}

	Machine fMachine;
	DmaChip fChip;
};


TEST_F(MemoryTest, AreasGetBusAddressesByTheirLock)
{
	// Four contiguous pages come as one entry of 4 pages, below 16 MB for B_LOMEM. With
	// B_FULL_LOCK each of the 3 pages gets its own entry.
	struct Case {
		uint32 lock;
		size_t pages;
		size_t entries;
		bool low;
	} cases[] = {
		{B_CONTIGUOUS, 4, 1, false},
		{B_LOMEM, 4, 1, true},
		{B_FULL_LOCK, 3, 3, false},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(testing::Message() << "lock " << test.lock);
		void* address;
		size_t size = test.pages * B_PAGE_SIZE;
		area_id area = create_area("dma test", &address, B_ANY_KERNEL_ADDRESS,
			size, test.lock, B_READ_AREA | B_WRITE_AREA);
		ASSERT_GE(area, 0);
		std::vector<physical_entry> entries = Map(address, size);
		ASSERT_EQ(test.entries, entries.size());
		size_t total = 0;
		for (const physical_entry& entry : entries) {
			total += entry.size;
			EXPECT_NE(0u, entry.address);
			if (test.low) {
				// The end of the run is tested, not its start; it is exclusive, so it may equal 16
				// MB.
				EXPECT_LE(entry.address + entry.size, 16u * 1024 * 1024);
			}
		}
		EXPECT_EQ(size, total);

		// The same addresses again, also for a part from the middle
		EXPECT_EQ(entries[0].address, Map(address, size)[0].address);
		// The offset carries over: 100 bytes into the area is 100 bytes past its bus address.
		EXPECT_EQ(entries[0].address + 100,
			Map((char*)address + 100, 50)[0].address);

		// The model reaches the memory through them, both ways
		const char text[] = "through the bus";
		ASSERT_EQ(B_OK, fChip.DmaWrite(entries.back().address, text,
			sizeof(text)));
		// The last entry covers the end of the area: offset 0 for a single run, the third page for
		// the scattered one.
		EXPECT_STREQ(text, (char*)address + size - entries.back().size);
		char back[sizeof(text)];
		ASSERT_EQ(B_OK, fChip.DmaRead(entries.back().address, back,
			sizeof(back)));
		EXPECT_STREQ(text, back);

		// Gone with the area
		ASSERT_EQ(B_OK, delete_area(area));
		// The old bus address must lead nowhere now, even for a single byte.
		EXPECT_EQ(B_BAD_ADDRESS, fChip.DmaRead(entries[0].address, back, 1));
		EXPECT_TRUE(fMachine.WaitForViolation("DMA from bus address", 0));
		fMachine.ClearViolations();
	}
}


TEST_F(MemoryTest, OtherMemoryMustBeLockedFirst)
{
	std::vector<char> buffer(3 * B_PAGE_SIZE);
	physical_entry table[8];
	EXPECT_EQ(B_BAD_VALUE, get_memory_map(buffer.data(), buffer.size(), table,
		8));
	EXPECT_TRUE(fMachine.WaitForViolation("which is not locked", 0));
	fMachine.ClearViolations();

	ASSERT_EQ(B_OK, lock_memory(buffer.data(), buffer.size(), B_DMA_IO));
	// The buffer need not start on a page boundary, so 3 pages of bytes may touch 4 pages; hence
	// at least 3 entries below.
	std::vector<physical_entry> entries = Map(buffer.data(), buffer.size());
	size_t total = 0;
	for (const physical_entry& entry : entries)
		total += entry.size;
	EXPECT_EQ(buffer.size(), total);
	// Pages of the heap are not one run on the bus
	EXPECT_GE(entries.size(), 3u);

	// DMA across the page boundary reaches both pages
	char* boundary = (char*)(((uintptr_t)buffer.data() + B_PAGE_SIZE)
		& ~(uintptr_t)(B_PAGE_SIZE - 1));
	// Two bytes before the first page boundary past the buffer's start: for a buffer at 0x1010 the
	// boundary is 0x2000 and this is 0x1ffe. Four bytes from here split into two and two.
	char* middle = boundary - 2;
	physical_entry pieces[4];
	ASSERT_EQ(B_OK, get_memory_map(middle, 4, pieces, 4));
	ASSERT_EQ(2u, pieces[0].size);
	ASSERT_EQ(B_OK, fChip.DmaWrite(pieces[0].address, "ab", 2));
	ASSERT_EQ(B_OK, fChip.DmaWrite(pieces[1].address, "cd", 2));
	EXPECT_EQ(0, memcmp(middle, "abcd", 4));

	ASSERT_EQ(B_OK, unlock_memory(buffer.data(), buffer.size(), B_DMA_IO));
	char byte;
	EXPECT_EQ(B_BAD_ADDRESS, fChip.DmaRead(pieces[0].address, &byte, 1));
	EXPECT_EQ(B_BAD_VALUE, unlock_memory(buffer.data(), buffer.size(), 0));
	// The refused DMA and the refused second unlock; the earlier report was cleared.
	EXPECT_EQ(2u, fMachine.Violations().size());
}


TEST_F(MemoryTest, DmaNeedsBusMastering)
{
	void* address;
	area_id area = create_area("dma test", &address, B_ANY_KERNEL_ADDRESS,
		B_PAGE_SIZE, B_CONTIGUOUS, B_READ_AREA | B_WRITE_AREA);
	physical_entry entry[2];
	ASSERT_EQ(B_OK, get_memory_map(address, B_PAGE_SIZE, entry, 2));
	// The area is still mapped, so bus mastering is the only reason left for a refusal.
	fChip.SetBusMaster(false);
	char byte = 1;
	EXPECT_EQ(B_NOT_ALLOWED, fChip.DmaWrite(entry[0].address, &byte, 1));
	EXPECT_TRUE(fMachine.WaitForViolation("dma chip: DMA with bus mastering off",
		0));
	// The byte sent was 1, so a write that got through would show here.
	EXPECT_EQ(0, *(char*)address);
	delete_area(area);
}


TEST_F(MemoryTest, RegisterAccessOutsideMappedRangesIsReported)
{
	// An ordinary variable is no mapped register: the read gives all ones, the write is dropped,
	// and each adds one violation.
	uint32 word = 0x12345678;
	EXPECT_EQ(0xffffffffu, mmio_read32(&word));
	mmio_write32(&word, 0);
	EXPECT_EQ(0x12345678u, word);
	EXPECT_EQ(2u, fMachine.Violations().size());
}


TEST(UserMemoryTest, CopiesCheckBothAddresses)
{
	char from[] = "caller's data";
	char to[sizeof(from)] = {};
	EXPECT_EQ(B_OK, user_memcpy(to, from, sizeof(from)));
	EXPECT_STREQ(from, to);
	EXPECT_EQ(B_BAD_ADDRESS, user_memcpy(to, (const void*)8, 4));
	EXPECT_EQ(B_BAD_ADDRESS, user_memcpy((void*)8, from, 4));
	// With nothing to copy, even a bad address is accepted.
	EXPECT_EQ(B_OK, user_memcpy((void*)8, from, 0));

	char small[5];
	// Returns the full length of the source, 13, not what fitted: 4 characters and the terminating
	// zero.
	EXPECT_EQ((ssize_t)strlen(from), user_strlcpy(small, from, sizeof(small)));
	EXPECT_STREQ("call", small);
	EXPECT_EQ(B_BAD_ADDRESS, user_strlcpy(small, (const char*)8,
		sizeof(small)));
}

}	// namespace
