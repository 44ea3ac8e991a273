// A recorded sequence of drawing operations, replayed by DrawPicture or used
// as a clip (ClipToPicture) or a window's shape.
#ifndef _PICTURE_H
#define _PICTURE_H

#include <memory>

#include <SupportDefs.h>

namespace BPrivate {
class PictureData;
}

class BPicture {
public:
	BPicture();
	BPicture(const BPicture& other);
	virtual ~BPicture();

	BPicture& operator=(const BPicture& other);

	// Private: the recorded operations, shared between copies.
	const std::shared_ptr<BPrivate::PictureData>& _Data() const { return fData; }
	void _SetData(std::shared_ptr<BPrivate::PictureData> data);

private:
	std::shared_ptr<BPrivate::PictureData> fData;
};

#endif
