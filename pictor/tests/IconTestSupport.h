// Helpers shared by the icon tests: a file in a root of its own, bitmaps
// of known pixels, attribute access.
#ifndef _PICTOR_ICON_TEST_SUPPORT_H
#define _PICTOR_ICON_TEST_SUPPORT_H

#include <Bitmap.h>
#include <Directory.h>
#include <File.h>
#include <Icon.h>
#include <Node.h>
#include <Path.h>
#include <RealIcon.h>

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

namespace pictortest {

inline std::unique_ptr<BBitmap>
MakeBitmap(uint32 width, uint32 height, color_space space = B_RGBA32)
{
	return std::make_unique<BBitmap>(BRect(0, 0, width - 1.0f,
		height - 1.0f), space);
}


// Fills a B_RGBA32 bitmap with pixels that differ per position and channel.
inline void
FillPattern(BBitmap* bitmap, uint8 seed = 0)
{
	uint8* bits = (uint8*)bitmap->Bits();
	int32 width = bitmap->Bounds().IntegerWidth() + 1;
	int32 height = bitmap->Bounds().IntegerHeight() + 1;
	for (int32 y = 0; y < height; y++) {
		uint8* row = bits + y * bitmap->BytesPerRow();
		for (int32 x = 0; x < width; x++) {
			row[x * 4 + 0] = (uint8)(x * 7 + y * 3 + seed);
			row[x * 4 + 1] = (uint8)(x * 11 + y * 5 + seed);
			row[x * 4 + 2] = (uint8)(x * 13 + y * 17 + seed);
			row[x * 4 + 3] = (uint8)(255 - x - y - seed);
		}
	}
}


inline void
FillSolid(BBitmap* bitmap, uint8 b, uint8 g, uint8 r, uint8 a)
{
	uint8* bits = (uint8*)bitmap->Bits();
	int32 width = bitmap->Bounds().IntegerWidth() + 1;
	int32 height = bitmap->Bounds().IntegerHeight() + 1;
	for (int32 y = 0; y < height; y++) {
		uint8* row = bits + y * bitmap->BytesPerRow();
		for (int32 x = 0; x < width; x++) {
			row[x * 4 + 0] = b;
			row[x * 4 + 1] = g;
			row[x * 4 + 2] = r;
			row[x * 4 + 3] = a;
		}
	}
}


inline std::vector<uint8>
PixelAt(const BBitmap* bitmap, int32 x, int32 y)
{
	const uint8* p = (const uint8*)bitmap->Bits() + y * bitmap->BytesPerRow()
		+ x * 4;
	return std::vector<uint8>(p, p + 4);
}


inline bool
ReadAttr(const BNode& node, const char* name, type_code* type,
	std::vector<uint8>* data)
{
	attr_info info;
	if (node.GetAttrInfo(name, &info) != B_OK)
		return false;
	data->resize(info.size);
	ssize_t bytes = node.ReadAttr(name, info.type, 0, data->data(),
		data->size());
	if (bytes != info.size)
		return false;
	if (type != NULL)
		*type = info.type;
	return true;
}


inline void
WriteAttr(BNode& node, const char* name, type_code type,
	const std::vector<uint8>& data)
{
	node.WriteAttr(name, type, 0, data.data(), data.size());
}


inline std::vector<uint8>
LE32(uint32 value)
{
	return { (uint8)value, (uint8)(value >> 8), (uint8)(value >> 16),
		(uint8)(value >> 24) };
}


inline std::vector<uint8>
Concat(std::initializer_list<std::vector<uint8>> parts)
{
	std::vector<uint8> all;
	for (const auto& part : parts)
		all.insert(all.end(), part.begin(), part.end());
	return all;
}


// A one-colour 32-bit picture of the size in the slot.
inline void
PutSolid(BIcon& icon, uint32 slot, uint32 size, uint8 value)
{
	auto bitmap = MakeBitmap(size, size);
	FillSolid(bitmap.get(), value, value, value, 255);
	icon.Map()->SetById(slot, new BPrivate::BitmapRealIcon(&icon, bitmap.get(), true));
}


inline void
WriteSolidIcon(BNode& node, uint8 value, const char* prefix = NULL,
	const char* name = NULL)
{
	BIcon icon;
	PutSolid(icon, 5, 32, value);
	ASSERT_EQ(B_OK, icon.WriteTo(node, prefix, name));
}


// The blue byte at the centre after drawing the icon at the size, or -1
// when it does not draw.
inline int
CentreAt(BIcon* icon, uint32 size)
{
	if (icon == NULL)
		return -1;
	auto target = MakeBitmap(size, size);
	FillSolid(target.get(), 1, 1, 1, 1);
	if (icon->Render(target.get()) != B_OK)
		return -1;
	return PixelAt(target.get(), size / 2, size / 2)[0];
}


// A legacy picture of one colour index.
inline std::vector<uint8>
Legacy(uint32 size, uint8 index)
{
	return std::vector<uint8>((size_t)size * size, index);
}


// A file at the path, its folder made first.
inline std::unique_ptr<BFile>
MakeFile(const char* path)
{
	BPath parent(path);
	parent.GetParent(&parent);
	create_directory(parent.Path(), 0755);
	auto file = std::make_unique<BFile>(path, B_READ_WRITE | B_CREATE_FILE);
	EXPECT_EQ(B_OK, file->InitCheck()) << path;
	return file;
}


// A representation that paints one colour and counts what it is asked.
class SolidIcon : public BPrivate::RealIcon {
public:
	SolidIcon(BIcon* owner, uint8 value, int* deleted = NULL)
		:
		RealIcon(owner),
		fValue(value),
		fDeleted(deleted)
	{
	}

	~SolidIcon()
	{
		if (fDeleted != NULL)
			(*fDeleted)++;
	}

	status_t RenderBitmap(BBitmap* target) const
	{
		fRenders++;
		memset(target->Bits(), fValue, target->BitsLength());
		return B_OK;
	}

	status_t Preload() const
	{
		fPreloads++;
		return B_OK;
	}

	status_t WriteTo(BNode&, const char*, const char*) { return B_OK; }
	void WriteHeader(BMallocIO&, uint8) {}
	void RemoveAttrs() {}

	uint8 fValue;
	int* fDeleted;
	mutable int fRenders = 0;
	mutable int fPreloads = 0;
};

}	// namespace pictortest

#endif
