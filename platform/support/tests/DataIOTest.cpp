// The memory streams: positions, sizes and the end of the data.
#include <DataIO.h>

#include <gtest/gtest.h>

#include <string>


namespace {

// Reads until a read gives 0, as callers do.
std::string
ReadToEnd(BDataIO& stream, size_t chunk)
{
	std::string result;
	char buffer[64];
	for (;;) {
		// chunk may be at most 64, the size of the buffer.
		ssize_t bytes = stream.Read(buffer, chunk);
		if (bytes <= 0) {
			// An error ends the loop too, but fails the test: the end of the data has to be
			// reported as 0.
			EXPECT_EQ(0, bytes);
			return result;
		}
		result.append(buffer, bytes);
	}
}


TEST(MallocIO, WritesSeeksAndReadsBack)
{
	BMallocIO io;
	EXPECT_EQ(5, io.Write("hello", 5));
	EXPECT_EQ(5, io.Position());
	// Seek() returns the new position: the end is at 5, and two back from there is 3.
	EXPECT_EQ(5, io.Seek(0, SEEK_END));
	EXPECT_EQ(3, io.Seek(-2, SEEK_CUR));

	char buffer[16];
	// Only two bytes are left from position 3, so a read of 16 is cut short. The next read gives 0
	// and does not move.
	EXPECT_EQ(2, io.Read(buffer, sizeof(buffer)));
	EXPECT_EQ(0, memcmp(buffer, "lo", 2));
	EXPECT_EQ(0, io.Read(buffer, sizeof(buffer)));
	EXPECT_EQ(5, io.Position());

	// A bad seek leaves the position alone.
	EXPECT_EQ(B_BAD_VALUE, io.Seek(-1, SEEK_SET));
	EXPECT_EQ(B_BAD_VALUE, io.Seek(-6, SEEK_END));
	EXPECT_EQ(B_BAD_VALUE, io.Seek(0, 42));
	EXPECT_EQ(5, io.Position());

	// Writing inside the data overwrites it: bytes 1 and 2 change, the position becomes 3 and the
	// length stays 5.
	EXPECT_EQ(1, io.Seek(1, SEEK_SET));
	EXPECT_EQ(2, io.Write("EL", 2));
	EXPECT_EQ(3, io.Position());
	ASSERT_EQ(5u, io.BufferLength());
	EXPECT_EQ(0, memcmp(io.Buffer(), "hELlo", 5));

	off_t size = 0;
	EXPECT_EQ(B_OK, io.GetSize(&size));
	EXPECT_EQ(5, size);
	// Asking for the size must not move the position.
	EXPECT_EQ(3, io.Position());

	io.Seek(0, SEEK_SET);
	EXPECT_EQ("hELlo", ReadToEnd(io, 2));
}


TEST(MallocIO, WritingPastTheEndFillsWithZeros)
{
	BMallocIO io;
	io.SetBlockSize(4);
	io.Write("ab", 2);
	// Seeking past the end is allowed, and a read there gives 0. The one-byte write at 10 then
	// makes the length 11 and fills bytes 2 to 9 with zeros.
	EXPECT_EQ(10, io.Seek(10, SEEK_SET));
	char buffer[4];
	EXPECT_EQ(0, io.Read(buffer, sizeof(buffer)));
	EXPECT_EQ(1, io.Write("z", 1));
	ASSERT_EQ(11u, io.BufferLength());
	EXPECT_EQ(0, memcmp(io.Buffer(), "ab\0\0\0\0\0\0\0\0z", 11));

	// WriteAt() extends the data to 20 + 3 = 23 bytes but leaves the position at 11, where the
	// last Write() ended.
	EXPECT_EQ(3, io.WriteAt(20, "xyz", 3));
	EXPECT_EQ(23u, io.BufferLength());
	EXPECT_EQ(11, io.Position());
	EXPECT_EQ(B_BAD_VALUE, io.WriteAt(-1, "x", 1));
	EXPECT_EQ(B_BAD_VALUE, io.ReadAt(-1, buffer, 1));
}


TEST(MallocIO, SetSizeCutsGrowsAndEmpties)
{
	BMallocIO io;
	io.Write("abcdef", 6);
	EXPECT_EQ(B_OK, io.SetSize(3));
	EXPECT_EQ(3u, io.BufferLength());
	EXPECT_EQ(3, io.Seek(0, SEEK_END));
	EXPECT_EQ(0, memcmp(io.Buffer(), "abc", 3));

	// The regained bytes have to be zeros, not the "def" that was cut off.
	EXPECT_EQ(B_OK, io.SetSize(6));
	EXPECT_EQ(0, memcmp(io.Buffer(), "abc\0\0\0", 6));

	EXPECT_EQ(B_OK, io.SetSize(0));
	EXPECT_EQ(0u, io.BufferLength());
	EXPECT_EQ(nullptr, io.Buffer());
	EXPECT_EQ(B_BAD_VALUE, io.SetSize(-1));

	// Still usable after being emptied.
	io.Seek(0, SEEK_SET);
	EXPECT_EQ(2, io.Write("ok", 2));
	EXPECT_EQ(0, memcmp(io.Buffer(), "ok", 2));
}


TEST(MallocIO, KeepsLargeDataAcrossBlocks)
{
	std::string data;
	// The pattern repeats after 26 bytes, which does not divide the 333 of a write, so a chunk
	// stored in the wrong place would show.
	for (int i = 0; i < 5000; i++)
		data += char('a' + i % 26);

	// Two block sizes are smaller than one write and one is larger; the 5000 bytes outgrow even a
	// block of 4096.
	for (size_t blockSize : {size_t(1), size_t(7), size_t(4096)}) {
		BMallocIO io;
		io.SetBlockSize(blockSize);
		for (size_t offset = 0; offset < data.size(); offset += 333) {
			// Fifteen writes take 333 bytes each, and the last one takes the remaining 5.
			size_t chunk = std::min<size_t>(333, data.size() - offset);
			ASSERT_EQ((ssize_t)chunk, io.Write(data.data() + offset, chunk));
		}
		ASSERT_EQ(data.size(), io.BufferLength());
		io.Seek(0, SEEK_SET);
		EXPECT_EQ(data, ReadToEnd(io, 50)) << blockSize;
	}
}


// Kept outside the object, which is gone by the time the test looks.
bool gDerivedDeleted = false;

// Sets the flag from its destructor. The override compiles only while the base class has a virtual
// destructor.
class RecordingMallocIO : public BMallocIO {
public:
	~RecordingMallocIO() override
	{
		gDerivedDeleted = true;
	}
};


TEST(MallocIO, SubclassIsDeletedThroughItsBase)
{
	gDerivedDeleted = false;
	BPositionIO* io = new RecordingMallocIO;
	io->Write("data", 4);
	// The static type is BPositionIO, so the derived destructor runs only by virtual dispatch.
	delete io;
	EXPECT_TRUE(gDerivedDeleted);
}


TEST(MemoryIO, ReadOnlyOverConstantMemory)
{
	static const char kData[] = "0123456789";
	// The cast selects the constructor for constant memory, which makes the stream read-only. The
	// length of 10 leaves out the NUL of the literal.
	BMemoryIO io(static_cast<const void*>(kData), 10);

	EXPECT_EQ(10, io.Seek(0, SEEK_END));
	EXPECT_EQ(7, io.Seek(-3, SEEK_END));
	char buffer[8];
	EXPECT_EQ(3, io.Read(buffer, sizeof(buffer)));
	EXPECT_EQ(0, memcmp(buffer, "789", 3));
	EXPECT_EQ(0, io.Read(buffer, sizeof(buffer)));
	EXPECT_EQ(4, io.ReadAt(2, buffer, 4));
	EXPECT_EQ(0, memcmp(buffer, "2345", 4));
	// Reading at the end or far beyond it is no error and gives 0 bytes.
	EXPECT_EQ(0, io.ReadAt(10, buffer, 4));
	EXPECT_EQ(0, io.ReadAt(100, buffer, 4));

	io.Seek(0, SEEK_SET);
	EXPECT_EQ(B_NOT_ALLOWED, io.Write("x", 1));
	EXPECT_EQ(B_NOT_ALLOWED, io.WriteAt(0, "x", 1));
	EXPECT_EQ(B_NOT_ALLOWED, io.SetSize(2));
	EXPECT_EQ(0, io.Position());

	off_t size = 0;
	EXPECT_EQ(B_OK, io.GetSize(&size));
	EXPECT_EQ(10, size);

	// The refused writes and GetSize() left the position at 0, so the whole text is read, in
	// pieces of 3, 3, 3 and 1.
	EXPECT_EQ("0123456789", ReadToEnd(io, 3));
}


TEST(MemoryIO, WritableWithinItsMemory)
{
	char memory[8];
	memcpy(memory, "abcdefgh", 8);
	BMemoryIO io(static_cast<void*>(memory), 8);

	// This moves only the end of the data. The memory behind it keeps its bytes, and the write at
	// 3 extends the size to 5 again.
	EXPECT_EQ(B_OK, io.SetSize(3));
	EXPECT_EQ(3, io.Seek(0, SEEK_END));
	EXPECT_EQ(2, io.Write("XY", 2));
	EXPECT_EQ(5, io.Seek(0, SEEK_END));
	EXPECT_EQ(0, memcmp(memory, "abcXYfgh", 8));

	// Only what fits is written; nothing fitting is an error.
	EXPECT_EQ(3, io.WriteAt(5, "12345", 5));
	EXPECT_EQ(8, io.Seek(0, SEEK_END));
	EXPECT_EQ(0, memcmp(memory, "abcXY123", 8));
	// The seek above put the position at 8, where no byte fits any more.
	EXPECT_EQ(B_DEVICE_FULL, io.Write("z", 1));
	// The size can be set up to the 8 bytes handed in, but not beyond.
	EXPECT_EQ(B_NO_MEMORY, io.SetSize(9));
	EXPECT_EQ(B_BAD_VALUE, io.SetSize(-1));
	EXPECT_EQ(B_OK, io.SetSize(8));
}


// A stream that only provides positioned access, to check the sequential
// calls built on it.
class CountingIO : public BPositionIO {
public:
	ssize_t ReadAt(off_t position, void* buffer, size_t size) override
	{
		fReads++;
		return fInner.ReadAt(position, buffer, size);
	}

	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override
	{
		return fInner.WriteAt(position, buffer, size);
	}

	off_t Seek(off_t position, uint32 seekMode) override
	{
		return fInner.Seek(position, seekMode);
	}

	off_t Position() const override { return fInner.Position(); }

	BMallocIO fInner;
	// Counts the ReadAt() calls, to show that one Read() makes just one.
	int fReads = 0;
};


TEST(PositionIO, SequentialCallsFollowThePosition)
{
	CountingIO io;
	EXPECT_EQ(3, io.Write("abc", 3));
	EXPECT_EQ(3, io.Write("def", 3));
	EXPECT_EQ(6, io.Position());
	io.Seek(2, SEEK_SET);
	char buffer[3];
	// Read() is inherited from BPositionIO, which has to advance the position by the bytes read: 2
	// + 3 = 5.
	EXPECT_EQ(3, io.Read(buffer, 3));
	EXPECT_EQ(0, memcmp(buffer, "cde", 3));
	EXPECT_EQ(5, io.Position());
	EXPECT_EQ(1, io.fReads);

	// A stream that cannot change its size says so.
	EXPECT_EQ(B_ERROR, io.SetSize(1));
	off_t size;
	// GetSize() is inherited as well, and has to find the 6 bytes without leaving the position
	// changed.
	EXPECT_EQ(B_OK, io.GetSize(&size));
	EXPECT_EQ(6, size);
	EXPECT_EQ(5, io.Position());
	EXPECT_EQ(B_BAD_VALUE, io.GetSize(NULL));
}

}
