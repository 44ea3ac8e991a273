// Hostile icons and SVG documents, each a few hundred stored bytes or a
// short text: every one is drawn or refused within a bounded CPU time and
// heap, whatever its size once unpacked.
#include <Icon.h>
#include <IconLoader.h>

#include "IconTestSupport.h"
#include "ResourceMeter.h"
#include "icon/IconAttributes.h"

#include <File.h>
#include <Message.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace pictortest;

namespace {

void
ExpectWithinBounds(const Usage& usage)
{
	EXPECT_LT(usage.cpuSeconds, HostileCpuLimit());
	EXPECT_LT(usage.peakBytes, kHostileMemoryLimit);
}

}	// namespace


// A node with an emblem list of 100,000 names: drawing its icon looks up
// a few of them, not every one.
TEST(HostileInput, LongEmblemList)
{
	vxtest::TempRoot root;
	auto file = MakeFile("/boot/home/emblems");
	WriteSolidIcon(*file, 5);
	std::vector<uint8> list = { 'L', 'b', 'm', 'E' };
	for (int i = 0; i < 100000; i++) {
		std::string name = "e" + std::to_string(i);
		list.push_back(0);
		list.push_back(name.size() + 1);
		list.insert(list.end(), name.begin(), name.end());
		list.push_back(0);
	}
	ASSERT_LT(list.size(), 1024u * 1024);
	WriteAttr(*file, "BEOS:EMBLEMS", 'EmbL', list);

	static int sLookups;
	sLookups = 0;
	BPrivate::gEmblemLookupHook = [](const char*, const BIcon*) {
		sLookups++;
	};
	auto target = MakeBitmap(32, 32);
	status_t status = B_ERROR;
	Usage usage = Measure([&]() {
		BIconLoader loader(*file, NULL);
		status = loader.RenderTrackerIcon(target.get(), true);
	});
	BPrivate::gEmblemLookupHook = NULL;
	ExpectWithinBounds(usage);
	EXPECT_EQ(B_OK, status);
	EXPECT_EQ(BPrivate::kMaxEmblemLookups, sLookups);
}
