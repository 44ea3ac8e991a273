// The programs' own icons in a made root (one root for every check: making
// it takes long): drawn from their SVG sources when
// the root is made and stored under each program's signature, so that the
// launcher's icon finder, the MIME database and the icon library find them
// by signature, and the launcher folder's items show them instead of the
// generic document icon.
#include "IconFinder.h"
#include "IconManager.h"
#include "LauncherTestSupport.h"

#include <Command.h>
#include <DataIO.h>
#include <Icon.h>
#include <IconLoader.h>
#include <MimeType.h>
#include <SVGRenderer.h>

#include <fstream>
#include <sstream>

using namespace wqltest;

namespace {

const struct Program {
	const char*	path;
	const char*	signature;
	const char*	source;		// under the source tree
} kPrograms[] = {
	{ "/boot/beos/preferences/WenkControlPanel",
		"application/x-vnd.wenk-ControlPanel",
		"controlpanel/icon/WenkControlPanel.svg" },
	{ "/boot/beos/apps/WenkQuickLauncher",
		"application/x-vnd.wenk-QuickLauncher",
		"launcher/app/icon/WenkQuickLauncher.svg" },
	{ "/boot/beos/apps/htv", "application/x-vnd.olvenmark-htv",
		"tv/icon/htv.svg" },
	{ "/boot/beos/apps/ClippedVornBurnAnim",
		"application/x-vnd.wenk-ClippedVornBurnAnim",
		"tools/ClippedVornBurnAnim/icon/ClippedVornBurnAnim.svg" },
	{ "/boot/beos/apps/imagemount", "application/BeFS-imagemount",
		"tools/imagemount/icon/imagemount.svg" },
	{ "/boot/beos/system/servers/greeter", "application/x-vnd.Vorn-greeter",
		"login/greeter/icon/greeter.svg" },
	{ "/boot/beos/system/servers/Vorn-Server",
		"application/x-vnd.Vorn-Server", "login/server/icon/Vorn-Server.svg" },
};


// The source drawn at size x size pixels by the icon library's renderer.
std::unique_ptr<BBitmap>
DrawSource(const char* source, int32 size)
{
	std::ifstream file(std::string(WQL_SOURCE_ROOT) + "/" + source);
	std::stringstream text;
	text << file.rdbuf();
	std::string document = text.str();
	auto picture = std::make_unique<BBitmap>(BRect(0, 0, size - 1, size - 1),
		B_RGBA32);
	BMemoryIO stream(document.data(), document.size());
	BSVGRenderer renderer;
	EXPECT_EQ(B_OK, renderer.Load(stream)) << source;
	EXPECT_EQ(B_OK, renderer.Render(picture.get(), size, size)) << source;
	return picture;
}


// Whether two 32-bit pictures of one size hold the same pixels.
::testing::AssertionResult
SamePixels(const BBitmap* a, const BBitmap* b)
{
	if (a == NULL || b == NULL)
		return ::testing::AssertionFailure() << "no picture";
	if (a->Bounds() != b->Bounds())
		return ::testing::AssertionFailure() << "sizes differ";
	int32 size = a->Bounds().IntegerWidth() + 1;
	for (int32 y = 0; y < size; y++) {
		for (int32 x = 0; x < size; x++) {
			rgb_color p = PixelAt(a, x, y);
			rgb_color q = PixelAt(b, x, y);
			// Transparent pixels match whatever colour they carry.
			if (p.alpha == 0 && q.alpha == 0)
				continue;
			if (!SameColor(p, q) || p.alpha != q.alpha) {
				return ::testing::AssertionFailure() << "pixel " << x << ","
					<< y << " differs";
			}
		}
	}
	return ::testing::AssertionSuccess();
}


class ProgramIconsTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		std::string output;
		ASSERT_TRUE(vxtest::MakeRoot(fRoot.Path(), &output)) << output;
	}

	vxtest::TempRoot	fRoot;
};

}	// namespace


TEST_F(ProgramIconsTest, EachProgramsIconIsFoundByItsSignature)
{
	for (const Program& program : kPrograms) {
		SCOPED_TRACE(program.signature);
		ASSERT_TRUE(Exists(program.path));
		std::unique_ptr<BBitmap> drawn = DrawSource(program.source, 32);

		// The launcher: by signature, and for the program's file, whose
		// signature leads there.
		std::unique_ptr<BBitmap> bySignature(
			PIconFinder::FindAppIcon(program.signature));
		EXPECT_TRUE(SamePixels(drawn.get(), bySignature.get()));
		found_icon found = PIconFinder::FindTrackerIcon(program.path);
		EXPECT_STREQ(program.signature, found.name.String());
		EXPECT_TRUE(SamePixels(drawn.get(), found.bitmap.get()));

		// The MIME database: the platform's legacy icons of the signature,
		// and the vector icon the icon library draws at any size.
		BMimeType type(program.signature);
		EXPECT_TRUE(type.IsInstalled());
		for (icon_size size : { B_LARGE_ICON, B_MINI_ICON }) {
			BBitmap legacy(BRect(0, 0, size - 1, size - 1), B_CMAP8);
			ASSERT_EQ(B_OK, type.GetIcon(&legacy, size));
			// Opaque where the picture is mostly opaque, and nowhere else.
			std::unique_ptr<BBitmap> picture = DrawSource(program.source,
				size);
			int32 opaque = 0;
			for (int32 y = 0; y < size; y++) {
				for (int32 x = 0; x < size; x++) {
					bool drawn = PixelAt(picture.get(), x, y).alpha >= 128;
					EXPECT_EQ(drawn, PixelAt(&legacy, x, y).alpha == 255)
						<< x << "," << y;
					opaque += drawn ? 1 : 0;
				}
			}
			EXPECT_GT(opaque, size * size / 4);
		}
		std::unique_ptr<BIcon> icon(BIconLoader::GetMimeTypeIcon(&type,
			NULL));
		ASSERT_NE(nullptr, icon);
		BBitmap large(BRect(0, 0, 63, 63), B_RGBA32);
		ASSERT_EQ(B_OK, icon->Render(&large));
		EXPECT_TRUE(SamePixels(DrawSource(program.source, 64).get(),
			&large));
	}

	// The first home's launcher items of programs show their programs'
	// icons, not the generic document icon.
	std::unique_ptr<BBitmap> generic(PIconManager::Icon(kUnknownFileIconCode,
		""));
	ASSERT_NE(nullptr, generic);
	const char* const items[][2] = {
		{ "WenkControlPanel", "application/x-vnd.wenk-ControlPanel" },
		{ "htv", "application/x-vnd.olvenmark-htv" },
	};
	for (const auto& item : items) {
		SCOPED_TRACE(item[0]);
		std::string link = std::string("/boot/home/config/QuickLaunch/")
			+ item[0];
		BEntry entry(link.c_str(), false);
		entry_ref ref;
		ASSERT_EQ(B_OK, entry.GetRef(&ref));
		found_icon found = PIconFinder::FindTrackerIcon(&ref);
		EXPECT_STREQ(item[1], found.name.String());
		ASSERT_NE(nullptr, found.bitmap);
		EXPECT_FALSE(SamePixels(generic.get(), found.bitmap.get()));
	}
}
