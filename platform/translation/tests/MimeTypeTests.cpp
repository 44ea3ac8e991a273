// The MIME database kept as files and attributes in a temporary root.
#include <gtest/gtest.h>

#include <Bitmap.h>
#include <Entry.h>
#include <Message.h>
#include <MimeType.h>
#include <Node.h>
#include <Path.h>
#include <String.h>
#include <fs_attr.h>

#include <TempRoot.h>

#include "TestImages.h"
#include "mime/DefaultMimeTypes.h"

#include <string.h>

#include <filesystem>
#include <memory>

namespace {

// Draws an icon whose pixels depend on the seed. The pixel at x 2, y 1 with seed 40 is 40 + 6 + 1
// = 47; larger sums wrap at 256. Two seeds less than 256 apart differ in every pixel, so a buffer
// that was never filled cannot pass for the icon that was stored.
std::unique_ptr<BBitmap>
MakeIcon(icon_size size, uint8 seed)
{
	std::unique_ptr<BBitmap> icon(new BBitmap(BRect(0, 0, size - 1, size - 1),
		B_CMAP8));
	uint8* bits = (uint8*)icon->Bits();
	for (int y = 0; y < size; y++) {
		for (int x = 0; x < size; x++)
			bits[y * icon->BytesPerRow() + x] = (uint8)(seed + x * 3 + y);
	}
	return icon;
}


// Takes the width of the first bitmap as the height too, so both must be square and of one size.
// Each row is compared only over its visible pixels, because the bytes that pad a row are not part
// of the picture.
bool
SameIcon(const BBitmap* a, const BBitmap* b)
{
	int size = a->Bounds().IntegerWidth() + 1;
	for (int y = 0; y < size; y++) {
		if (memcmp((const uint8*)a->Bits() + y * a->BytesPerRow(),
				(const uint8*)b->Bits() + y * b->BytesPerRow(), size) != 0)
			return false;
	}
	return true;
}

}


TEST(MimeType, Validity)
{
	struct Case {
		const char*	type;
		bool		valid;
	};
	// A supertype alone is valid, but an empty part on either side of the slash is not, nor is a
	// second slash, white space, a quote or an equals sign.
	const Case cases[] = {
		{ "text/plain", true }, { "text", true }, { "image/svg+xml", true },
		{ "application/x-vnd.Be-TRAK", true }, { "", false }, { "/plain", false },
		{ "text/", false }, { "text/pl/ain", false }, { "te xt/plain", false },
		{ "text/pla\"in", false }, { "text/a=b", false }, { "text\t/x", false },
	};
	for (const Case& c : cases) {
		EXPECT_EQ(BMimeType::IsValid(c.type), c.valid) << c.type;
		BMimeType type(c.type);
		EXPECT_EQ(type.InitCheck() == B_OK, c.valid) << c.type;
	}
	// The letters are all legal and a supertype may stand alone, so only the length can make this
	// one invalid.
	EXPECT_FALSE(BMimeType::IsValid(std::string(300, 'a').c_str()));

	BMimeType plain("Text/Plain");
	BMimeType super;
	ASSERT_EQ(plain.GetSupertype(&super), B_OK);
	// The supertype keeps the spelling it was given, while the comparison with "text/plain" below
	// ignores letter case.
	EXPECT_STREQ(super.Type(), "Text");
	EXPECT_TRUE(super.IsSupertypeOnly());
	EXPECT_TRUE(super.Contains(&plain));
	EXPECT_TRUE(plain == "text/plain");
	// A supertype has no supertype of its own. This comes last because it hands in plain as the
	// place for the result.
	EXPECT_NE(super.GetSupertype(&plain), B_OK);
}


TEST(MimeType, InstalledAsFilesWithAttributes)
{
	// The root has to exist before the first query: the checks that the type is not yet installed
	// count on an empty database.
	vxtest::TempRoot root;
	BMimeType type("Text/X-Vornix-Notes");
	EXPECT_FALSE(type.IsInstalled());
	char buffer[B_MIME_TYPE_LENGTH];
	EXPECT_EQ(type.GetPreferredApp(buffer), B_ENTRY_NOT_FOUND);
	ASSERT_EQ(type.Install(), B_OK);
	EXPECT_EQ(type.Install(), B_FILE_EXISTS);
	EXPECT_TRUE(type.IsInstalled());
	// Installing a subtype brings its supertype along, which becomes the directory that holds the
	// subtype's file.
	EXPECT_TRUE(BMimeType("text").IsInstalled());
	// The file name is in lower case whatever the spelling of the type. The spelling as installed
	// survives in the META:TYPE attribute read below.
	std::string file = root.HostPath(
		"/boot/home/config/settings/beos_mime/text/x-vornix-notes");
	EXPECT_TRUE(std::filesystem::is_regular_file(file));
	EXPECT_TRUE(std::filesystem::is_directory(
		root.HostPath("/boot/home/config/settings/beos_mime/text")));

	BNode node("/boot/home/config/settings/beos_mime/text/x-vornix-notes");
	BString installed;
	ASSERT_EQ(node.ReadAttrString("META:TYPE", &installed), B_OK);
	EXPECT_STREQ(installed.String(), "Text/X-Vornix-Notes");

	EXPECT_EQ(type.SetShortDescription("Vornix notes"), B_OK);
	EXPECT_EQ(type.GetShortDescription(buffer), B_OK);
	EXPECT_STREQ(buffer, "Vornix notes");

	BMessage extensions;
	extensions.AddString("extensions", "vnotes");
	extensions.AddString("extensions", "vn");
	EXPECT_EQ(type.SetFileExtensions(&extensions), B_OK);
	BMessage read;
	// A new object with another spelling does the reading, so the answer has to come from the
	// database and not from anything the first object remembers.
	ASSERT_EQ(BMimeType("text/x-vornix-notes").GetFileExtensions(&read), B_OK);
	const char* extension = NULL;
	// Index 1 is the second extension, which shows that the whole list was kept and in its order.
	EXPECT_EQ(read.FindString("extensions", 1, &extension), B_OK);
	EXPECT_STREQ(extension, "vn");

	// Nothing has set attribute info for this type. An installed type then answers with success
	// and an empty message, not with an error.
	BMessage info;
	EXPECT_EQ(type.GetAttrInfo(&info), B_OK);
	EXPECT_TRUE(info.IsEmpty());
}


TEST(MimeType, PreferredAppHintAndIcons)
{
	vxtest::TempRoot root;
	std::filesystem::create_directories(root.HostPath("/boot/apps"));
	// The content does not matter; the file only gives the entry_ref below something to name.
	vxtest::WriteHostFile(root.HostPath("/boot/apps/Editor"), { 'x' });

	// Setting installs the type.
	BMimeType type("text/x-script");
	ASSERT_EQ(type.SetPreferredApp("application/x-vnd.Vornix-Editor"), B_OK);
	EXPECT_TRUE(type.IsInstalled());
	char signature[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(BMimeType("TEXT/X-SCRIPT").GetPreferredApp(signature), B_OK);
	EXPECT_STREQ(signature, "application/x-vnd.Vornix-Editor");
	// The spaces make this an invalid type, and the signature of a preferred app has to be a valid
	// one.
	EXPECT_EQ(type.SetPreferredApp("not a type"), B_BAD_VALUE);

	entry_ref editor;
	ASSERT_EQ(get_ref_for_path("/boot/apps/Editor", &editor), B_OK);
	BMimeType app("application/x-vnd.Vornix-Editor");
	ASSERT_EQ(app.SetAppHint(&editor), B_OK);
	entry_ref hint;
	ASSERT_EQ(app.GetAppHint(&hint), B_OK);
	EXPECT_EQ(hint, editor);

	// Both sizes go through the same round trip. The bitmap read into starts with seed 0, so it
	// equals the stored icon (seed 40) only if GetIcon filled it.
	for (icon_size size : { B_LARGE_ICON, B_MINI_ICON }) {
		std::unique_ptr<BBitmap> icon = MakeIcon(size, 40);
		ASSERT_EQ(type.SetIcon(icon.get(), size), B_OK);
		std::unique_ptr<BBitmap> back = MakeIcon(size, 0);
		ASSERT_EQ(type.GetIcon(back.get(), size), B_OK);
		EXPECT_TRUE(SameIcon(icon.get(), back.get()));

		// The icon an application supplies for a type is kept under the application, apart from
		// the type's own icon. At this point back still holds the seed 40 picture, so a match with
		// seed 90 means it was read anew. The changed letter case must lead to the same entry.
		std::unique_ptr<BBitmap> forType = MakeIcon(size, 90);
		ASSERT_EQ(app.SetIconForType("text/x-script", forType.get(), size), B_OK);
		ASSERT_EQ(app.GetIconForType("Text/X-Script", back.get(), size), B_OK);
		EXPECT_TRUE(SameIcon(forType.get(), back.get()));
	}
	// A bitmap of the wrong size is refused both ways.
	std::unique_ptr<BBitmap> wrong = MakeIcon(B_MINI_ICON, 1);
	EXPECT_EQ(type.GetIcon(wrong.get(), B_LARGE_ICON), B_BAD_VALUE);
	EXPECT_EQ(type.SetIcon(wrong.get(), B_LARGE_ICON), B_BAD_VALUE);

	BNode node("/boot/home/config/settings/beos_mime/text/x-script");
	attr_info info;
	ASSERT_EQ(node.GetAttrInfo("META:L:STD_ICON", &info), B_OK);
	EXPECT_EQ(info.type, (uint32)'ICON');
	// One byte for each pixel: 32 x 32 is 1024 for the large icon, and 16 x 16 is 256 for the mini
	// icon below.
	EXPECT_EQ(info.size, 1024);
	ASSERT_EQ(node.GetAttrInfo("META:M:STD_ICON", &info), B_OK);
	EXPECT_EQ(info.type, (uint32)'MICN');
	EXPECT_EQ(info.size, 256);

	// Setting a NULL icon removes the attribute instead of storing an empty one.
	ASSERT_EQ(type.SetIcon(NULL, B_MINI_ICON), B_OK);
	EXPECT_NE(node.GetAttrInfo("META:M:STD_ICON", &info), B_OK);
}


TEST(MimeType, SupportingAppsKeepTheirLetterCase)
{
	vxtest::TempRoot root;
	struct App {
		const char*					signature;
		std::vector<const char*>	types;
	};
	// The order matters here. Aardvark is added last, yet is expected first, so the result cannot
	// simply follow the order of installing. It also names its type in capitals, which must still
	// count as text/plain.
	const App apps[] = {
		{ "application/x-vnd.Vornix-StyledEdit", { "text/plain", "text/html" } },
		{ "application/x-vnd.Vornix-AnyText", { "text" } },
		{ "application/x-vnd.Vornix-Picture", { "image/png" } },
		{ "application/x-vnd.Vornix-Aardvark", { "TEXT/PLAIN" } },
	};
	for (const App& app : apps) {
		BMessage types;
		for (const char* type : app.types)
			types.AddString("types", type);
		ASSERT_EQ(BMimeType(app.signature).SetSupportedTypes(&types), B_OK);
	}

	BMessage reply;
	ASSERT_EQ(BMimeType("text/plain").GetSupportingApps(&reply), B_OK);
	std::vector<std::string> found;
	const char* signature;
	for (int32 i = 0; reply.FindString("applications", i, &signature) == B_OK; i++)
		found.push_back(signature);
	// Applications for the exact type come first, sorted by name, then those that only support the
	// supertype. Sorting all three together would put AnyText before StyledEdit. The two counts
	// below tell where the groups meet: 2 for the subtype, 1 for the supertype.
	EXPECT_EQ(found, (std::vector<std::string>{
		"application/x-vnd.Vornix-Aardvark",
		"application/x-vnd.Vornix-StyledEdit",
		"application/x-vnd.Vornix-AnyText" }));
	int32 count = -1;
	EXPECT_EQ(reply.FindInt32("be:sub", &count), B_OK);
	EXPECT_EQ(count, 2);
	EXPECT_EQ(reply.FindInt32("be:super", &count), B_OK);
	EXPECT_EQ(count, 1);

	// The reply still holds three applications from the query above, so finding none shows that
	// the call empties the message before filling it.
	ASSERT_EQ(BMimeType("audio/x-wav").GetSupportingApps(&reply), B_OK);
	EXPECT_EQ(reply.FindString("applications", &signature), B_NAME_NOT_FOUND);
}


TEST(MimeType, DefaultTypesComeWithIcons)
{
	vxtest::TempRoot root;
	// As the root-making script runs it: a program of its own.
	ASSERT_EQ(vxtest::RunProgram({ vxtest::BuildBinDir() + "/vx_default_mime_types" }), 0);
	for (const char* name : { B_DIRECTORY_MIME_TYPE, B_VOLUME_MIME_TYPE,
			B_APP_MIME_TYPE, B_FILE_MIME_TYPE }) {
		BMimeType type(name);
		EXPECT_TRUE(type.IsInstalled()) << name;
		std::unique_ptr<BBitmap> icon = MakeIcon(B_LARGE_ICON, 0);
		EXPECT_EQ(type.GetIcon(icon.get(), B_LARGE_ICON), B_OK) << name;
	}
	BMimeType png("image/png");
	char description[B_MIME_TYPE_LENGTH];
	ASSERT_EQ(png.GetShortDescription(description), B_OK);
	EXPECT_STREQ(description, "PNG Image");

	// Running again keeps what the user changed.
	ASSERT_EQ(png.SetShortDescription("Portable pictures"), B_OK);
	// This time the installer is called within the test itself, on a database that already holds
	// its types.
	ASSERT_EQ(BPrivate::InstallDefaultMimeTypes(), B_OK);
	ASSERT_EQ(png.GetShortDescription(description), B_OK);
	EXPECT_STREQ(description, "Portable pictures");
}
