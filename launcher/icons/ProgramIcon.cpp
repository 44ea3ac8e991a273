// wql_program_icon (<signature> <svg file>)...
//
// Stores programs' icons, drawn from our own SVG sources, under the
// programs' signatures in the root named by VORNIX_ROOT:
//   - in the icon roster's signature roster, as a 32-pixel picture: the
//     launch bar finds a program's icon there by its signature;
//   - in the MIME database entry of the signature (installed when missing):
//     the SVG text as a vector icon, drawn at any size, and the legacy 32-
//     and 16-pixel icons of the screen's colours for readers of the
//     platform's icons.
// Making a root runs it once for every program that has an icon.
//
// Exit status: 0 done, 1 a failure (said on standard error), 64 usage.
#include "IconRoster.h"

#include <Bitmap.h>
#include <DataIO.h>
#include <Directory.h>
#include <FindDirectory.h>
#include <Icon.h>
#include <IconFactory.h>
#include <IconLoader.h>
#include <MimeType.h>
#include <Path.h>
#include <SVGRenderer.h>
#include <Screen.h>
#include <String.h>

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The size the system icons of the roster have too.
const int32 kRosterSize = 32;
// Our own icon sources are small; anything larger is not one.
const size_t kMaxSourceSize = 1024 * 1024;


// The source lies in the build's tree, outside the root: it is read by
// its Linux path.
status_t
ReadSource(const char* path, std::string* text)
{
	std::ifstream file(path, std::ios::binary);
	if (!file)
		return B_ENTRY_NOT_FOUND;
	std::ostringstream content;
	content << file.rdbuf();
	*text = content.str();
	if (text->empty() || text->size() > kMaxSourceSize)
		return B_BAD_VALUE;
	return B_OK;
}


// The picture drawn at size x size pixels, or NULL.
BBitmap*
Draw(const std::string& text, int32 size, status_t* status)
{
	std::unique_ptr<BBitmap> picture(new BBitmap(BRect(0, 0, size - 1,
		size - 1), B_RGBA32));
	*status = picture->InitCheck();
	if (*status != B_OK)
		return NULL;
	BMemoryIO stream(text.data(), text.size());
	BSVGRenderer renderer;
	*status = renderer.Load(stream);
	if (*status == B_OK)
		*status = renderer.Render(picture.get(), size, size);
	return *status == B_OK ? picture.release() : NULL;
}


// The picture in the screen's colours; pixels mostly transparent stay
// transparent.
status_t
SetLegacyIcon(BMimeType& type, const BBitmap* picture, icon_size size)
{
	BBitmap legacy(BRect(0, 0, size - 1, size - 1), B_CMAP8);
	status_t status = legacy.InitCheck();
	if (status != B_OK)
		return status;
	BScreen screen(B_MAIN_SCREEN_ID);
	for (int32 y = 0; y < size; y++) {
		const uint8* from = (const uint8*)picture->Bits()
			+ y * picture->BytesPerRow();
		uint8* to = (uint8*)legacy.Bits() + y * legacy.BytesPerRow();
		for (int32 x = 0; x < size; x++) {
			const uint8* pixel = from + x * 4;
			to[x] = screen.IndexForColor(pixel[2], pixel[1], pixel[0],
				pixel[3]);
		}
	}
	return type.SetIcon(&legacy, size);
}


status_t
StoreInMimeDatabase(const char* signature, const std::string& text)
{
	BMimeType type(signature);
	if (!type.IsValid())
		return B_BAD_VALUE;
	status_t status = B_OK;
	if (!type.IsInstalled())
		status = type.Install();
	if (status != B_OK)
		return status;

	for (icon_size size : { B_LARGE_ICON, B_MINI_ICON }) {
		std::unique_ptr<BBitmap> picture(Draw(text, size, &status));
		if (!picture)
			return status;
		status = SetLegacyIcon(type, picture.get(), size);
		if (status != B_OK)
			return status;
	}

	// The vector icon lies on the type's database file, beside the legacy
	// ones.
	BPath path;
	status = find_directory(B_USER_CONFIG_DIRECTORY, &path);
	if (status != B_OK)
		return status;
	BString file("settings/beos_mime/");
	file << type.Type();
	file.ToLower();
	path.Append(file.String());
	BNode node(path.Path());
	status = node.InitCheck();
	if (status != B_OK)
		return status;
	BMemoryIO stream(text.data(), text.size());
	std::unique_ptr<BIcon> icon(BIconFactory::BuildFromData(stream));
	if (!icon)
		return B_NO_MEMORY;
	BIconLoader loader(node, "META");
	return loader.SetIcon(icon.get(), NULL);
}


status_t
StoreInRoster(const char* signature, const std::string& text)
{
	const char* const folders[] = { kIconRosterFolder, kSigIconFolder };
	for (const char* folder : folders) {
		status_t status = create_directory(folder, 0755);
		if (status != B_OK)
			return status;
	}
	status_t status;
	std::unique_ptr<BBitmap> picture(Draw(text, kRosterSize, &status));
	if (!picture)
		return status;
	return PIconRoster::SetBySig(signature, picture.get());
}

}	// namespace


int
main(int argc, char** argv)
{
	if (argc < 3 || argc % 2 != 1) {
		fprintf(stderr, "usage: %s (<signature> <svg file>)...\n", argv[0]);
		return 64;
	}
	for (int i = 1; i < argc; i += 2) {
		const char* signature = argv[i];
		const char* source = argv[i + 1];
		std::string text;
		status_t status = ReadSource(source, &text);
		if (status != B_OK) {
			fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], source,
				strerror(status));
			return 1;
		}
		status = StoreInMimeDatabase(signature, text);
		if (status == B_OK)
			status = StoreInRoster(signature, text);
		if (status != B_OK) {
			fprintf(stderr, "%s: cannot store the icon of %s: %s\n",
				argv[0], signature, strerror(status));
			return 1;
		}
	}
	return 0;
}
