/*
 * Holds recorded picture data by shared pointer, so copies refer to the same data until _SetData
 * gives one another; null becomes fresh empty data.
 */
#include <Picture.h>

#include "window/PictureData.h"

BPicture::BPicture()
	:
	fData(std::make_shared<BPrivate::PictureData>())
{
}


BPicture::BPicture(const BPicture& other)
	:
	fData(other.fData)
{
}


BPicture::~BPicture()
{
}


BPicture&
BPicture::operator=(const BPicture& other)
{
	fData = other.fData;
	return *this;
}


void
BPicture::_SetData(std::shared_ptr<BPrivate::PictureData> data)
{
	fData = data != nullptr ? data : std::make_shared<BPrivate::PictureData>();
}
