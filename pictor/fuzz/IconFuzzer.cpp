// Fuzzes reading icons from hostile attribute bytes: the index, the
// 32-bit, legacy and vector pictures and the emblem list of a file and of
// two named icons on the icon path that links may reach. Every icon found
// is drawn at several sizes and stored on another file.
//
// Input: chunks of a node byte (the file or a named icon), an attribute
// byte (which of the names below) and a 16-bit little-endian length, then
// that many bytes of attribute data.
//
// With VX_FUZZ_SEEDS set, seed inputs are written into that folder first.
#include <Bitmap.h>
#include <Directory.h>
#include <File.h>
#include <FuzzCpuLimit.h>
#include <FuzzSeed.h>
#include <Icon.h>
#include <IconLoader.h>
#include <Message.h>
#include <Path.h>
#include <RealIcon.h>
#include <Screen.h>
#include <TempRoot.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kNodes[] = {
	"/boot/home/icon",
	"/boot/home/config/icons/a",
	"/boot/beos/etc/icons/general/b",
};
const size_t kNodeCount = sizeof(kNodes) / sizeof(kNodes[0]);

const char* const kAttributes[] = {
	"BEOS:D:STD_ICON",
	"BEOS:M:STD_ICON",
	"BEOS:L:STD_ICON",
	"BEOS:M32:STD_ICON",
	"BEOS:L32:STD_ICON",
	"BEOS:I32:STD_ICON",
	"BEOS:H32:STD_ICON",
	"BEOS:G32:STD_ICON",
	"BEOS:V:STD_ICON",
	"BEOS:EMBLEMS",
};
const size_t kAttributeCount = sizeof(kAttributes) / sizeof(kAttributes[0]);


struct Chunk {
	uint8				node;
	uint8				attribute;
	std::vector<uint8>	data;
};


std::vector<uint8>
Encode(const std::vector<Chunk>& chunks)
{
	std::vector<uint8> input;
	for (const Chunk& chunk : chunks) {
		input.push_back(chunk.node);
		input.push_back(chunk.attribute);
		input.push_back(chunk.data.size() & 0xff);
		input.push_back(chunk.data.size() >> 8);
		input.insert(input.end(), chunk.data.begin(), chunk.data.end());
	}
	return input;
}


std::vector<uint8>
Index(std::initializer_list<std::vector<uint8>> records)
{
	std::vector<uint8> index = { 'I', 'D', 'X', 'Z' };
	for (const auto& record : records)
		index.insert(index.end(), record.begin(), record.end());
	return index;
}


std::vector<uint8>
Link(uint8 slot, const char* name)
{
	std::vector<uint8> record = { slot, 'L', (uint8)(strlen(name) + 1) };
	record.insert(record.end(), name, name + strlen(name) + 1);
	return record;
}


std::vector<uint8>
Bitmap(uint8 slot, bool packed, uint32 size)
{
	return { slot, 'B', (uint8)(packed ? 1 : 0), (uint8)size,
		(uint8)(size >> 8), (uint8)(size >> 16), (uint8)(size >> 24) };
}


void
WriteSeed(const char* folder, const char* name,
	const std::vector<Chunk>& chunks)
{
	std::vector<uint8> data = Encode(chunks);
	vxtest::WriteFuzzSeed(folder, name, data.data(), data.size());
}


void
WriteSeeds(const char* folder)
{
	std::vector<uint8> raw16(16 * 16 * 4, 0x80);
	std::vector<uint8> legacy16(16 * 16, 5);
	std::vector<uint8> legacy32(32 * 32, 9);
	// A packed 16-pixel picture: length header, then a zlib stream of
	// 1024 bytes of 0x80.
	std::vector<uint8> packed16 = { 0x00, 0x04, 0x00, 0x00, 0x78, 0x5e, 0x6b,
		0x68, 0x18, 0x05, 0xa3, 0x21, 0x30, 0x1a, 0x02, 0x23, 0x35, 0x04, 0x00,
		0x40, 0x0f, 0x00, 0x1f };
	std::vector<uint8> emblems = { 'L', 'b', 'm', 'E', 0x30, 10, 'a', 0, 2,
		0, 0, 0, 0, 0, 0x80, 0x41, 0x00, 2, 'b', 0 };

	WriteSeed(folder, "bitmaps", {
		{ 0, 0, Index({ Bitmap(0, false, 16), Bitmap(5, true, 16) }) },
		{ 0, 3, raw16 },
		{ 0, 3, packed16 },
	});
	WriteSeed(folder, "legacy", {
		{ 0, 1, legacy16 }, { 0, 2, legacy32 }, { 0, 9, emblems },
	});
	WriteSeed(folder, "links", {
		{ 0, 0, Index({ Link(5, "a"), Link(1, "general/b") }) },
		{ 1, 0, Index({ Link(0, "general/b"), Bitmap(5, false, 16) }) },
		{ 1, 3, raw16 },
		{ 2, 0, Index({ Link(5, "a") }) },
		{ 2, 1, legacy16 },
	});
	const char* svg = "<svg viewBox='0 0 8 8'><rect x='1' y='1' width='6'"
		" height='6' fill='#f00'/></svg>";
	WriteSeed(folder, "vector", {
		{ 0, 0, Index({ { 5, 'S', 0 }, Bitmap(0, false, 16) }) },
		{ 0, 8, std::vector<uint8>(svg, svg + strlen(svg)) },
		{ 0, 3, raw16 },
	});
	WriteSeed(folder, "stop-record", {
		{ 0, 0, Index({ Bitmap(1, false, 16), { 5, '8', 0, 32, 0, 0, 0 },
			{ 3, 'S', 1 } }) },
		{ 0, 3, raw16 }, { 0, 2, legacy32 },
	});
}


void
Draw(BIcon* icon)
{
	for (float size : { 16.0f, 32.0f, 48.0f, 128.0f }) {
		BBitmap target(BRect(0, 0, size - 1, size - 1), B_RGBA32);
		icon->Render(&target);
	}
}


std::unique_ptr<vxtest::TempRoot> sRoot;

}	// namespace


extern "C" int
LLVMFuzzerInitialize(int* argc, char*** argv)
{
	(void)argc;
	(void)argv;
	if (const char* folder = getenv("VX_FUZZ_SEEDS"))
		WriteSeeds(folder);
	sRoot = std::make_unique<vxtest::TempRoot>();
	atexit([] { sRoot.reset(); });
	for (const char* node : kNodes) {
		BPath path(node);
		BPath parent;
		path.GetParent(&parent);
		create_directory(parent.Path(), 0755);
		BFile file(node, B_READ_WRITE | B_CREATE_FILE);
	}
	// The system palette is built on its first use, which takes seconds
	// under the sanitizers: built here, it is not counted against the
	// first input that draws a palette icon.
	BScreen(B_MAIN_SCREEN_ID).ColorForIndex(0);
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	vxtest::FuzzCpuLimit limit;
	std::vector<std::unique_ptr<BFile>> nodes;
	for (const char* path : kNodes) {
		nodes.push_back(std::make_unique<BFile>(path, B_READ_WRITE));
		for (const char* attribute : kAttributes)
			nodes.back()->RemoveAttr(attribute);
	}

	size_t position = 0;
	while (size - position >= 4) {
		uint8 node = data[position] % kNodeCount;
		uint8 attribute = data[position + 1] % kAttributeCount;
		size_t length = data[position + 2] | (data[position + 3] << 8);
		position += 4;
		if (length > size - position)
			length = size - position;
		nodes[node]->WriteAttr(kAttributes[attribute], 'fuzz', 0,
			data + position, length);
		position += length;
	}

	BFile copy("/boot/home/copy", B_READ_WRITE | B_CREATE_FILE
		| B_ERASE_FILE);
	for (const char* attribute : kAttributes)
		copy.RemoveAttr(attribute);

	BIconLoader loader(*nodes[0], NULL);
	std::unique_ptr<BIcon> icon(loader.GetIcon(NULL, true));
	if (icon) {
		Draw(icon.get());
		if (icon->WriteTo(copy, NULL, NULL) == B_OK) {
			BIcon again(copy, NULL, NULL);
			if (again.InitCheck() == B_OK)
				Draw(&again);
		}
	}
	std::unique_ptr<BIcon> tracker(loader.GetTrackerIcon(false));
	if (tracker)
		Draw(tracker.get());
	BBitmap target(BRect(0, 0, 31, 31), B_RGBA32);
	loader.RenderTrackerIcon(&target, true);

	BMessage emblems;
	if (loader.GetEmblems(&emblems) == B_OK) {
		BIconLoader copyLoader(copy, NULL);
		copyLoader.WriteEmblems(&emblems);
	}
	return 0;
}
