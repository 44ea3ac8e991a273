// The system's own media add-ons: the test video sources and the decoder
// of their encoded video.
#include <MediaAddOn.h>

#include "../core/BuiltinNodes.h"
#include "../video/RunLengthCodec.h"
#include "PatternSource.h"
#include "VideoDecoder.h"

namespace BPrivate {
namespace media {

namespace {

const uint64 kSourceKinds = B_BUFFER_PRODUCER | B_CONTROLLABLE
	| B_PHYSICAL_INPUT;

// Ids need to be unique within one add-on only, which is why the decoder can use 0 as well.
enum {
	kTestPatternFlavor = 0,
	kEncodedSourceFlavor = 1,
	kDecoderFlavor = 0
};


// Sets just the type and colour space; the remaining fields stay as the media_format constructor
// leaves them, so the format serves as a template.
media_format
raw_video(color_space space)
{
	media_format format;
	format.type = B_MEDIA_RAW_VIDEO;
	format.u.raw_video.display.format = space;
	return format;
}


media_format
encoded_video()
{
	media_format format;
	format.type = B_MEDIA_ENCODED_VIDEO;
	// The run-length codec has its own encoding number, outside the kit's enum, hence the cast.
	// Source and decoder both build their format here, so the two flavors name the same encoding.
	format.u.encoded_video.encoding
		= (media_encoded_video_format::video_encoding)kRunLengthEncoding;
	return format;
}


// Stores the pointers it is given and copies nothing behind them. Names and format arrays must
// therefore live as long as the flavor; here they are string literals and members of the add-on.
flavor_info
make_flavor(const char* name, const char* info, uint64 kinds, int32 id,
	const media_format* in, int32 inCount, const media_format* out,
	int32 outCount)
{
	flavor_info flavor = {};
	flavor.name = name;
	flavor.info = info;
	flavor.kinds = kinds;
	flavor.flavor_flags = B_FLAVOR_IS_LOCAL;
	flavor.internal_id = id;
	flavor.possible_count = 0;
	flavor.in_format_count = inCount;
	flavor.in_formats = in;
	flavor.out_format_count = outCount;
	flavor.out_formats = out;
	return flavor;
}


// Offers the test picture in two flavors, raw and encoded, both made by PatternSource with a
// different output mode. The flavors point into the format members of the same object, so they are
// good as long as the add-on lives.
class VideoSourcesAddOn : public BMediaAddOn {
public:
	VideoSourcesAddOn()
		:
		BMediaAddOn(-1)
	{
		// The order of the formats is the order in which the flavor lists them, with B_YCbCr422
		// first.
		fRawFormats[0] = raw_video(B_YCbCr422);
		fRawFormats[1] = raw_video(B_RGB32);
		fEncodedFormat = encoded_video();
		fFlavors[0] = make_flavor("Test Pattern Video",
			"Colour bars with a moving marker and a frame counter",
			kSourceKinds, kTestPatternFlavor, NULL, 0, fRawFormats, 2);
		fFlavors[1] = make_flavor("Encoded Test Video",
			"The test picture as encoded video", kSourceKinds,
			kEncodedSourceFlavor, NULL, 0, &fEncodedFormat, 1);
	}

	int32 CountFlavors() override
	{
		return 2;
	}

	status_t GetFlavorAt(int32 index, const flavor_info** _info) override
	{
		if (_info == NULL)
			return B_BAD_VALUE;
		// Valid indexes are 0 and 1, matching CountFlavors. The caller gets a pointer into
		// fFlavors, not a copy.
		if (index < 0 || index >= 2)
			return B_BAD_INDEX;
		*_info = &fFlavors[index];
		return B_OK;
	}

	BMediaNode* InstantiateNodeFor(const flavor_info* info, BMessage*,
		status_t* _error) override
	{
		// The flavor is chosen by internal_id, not by its place in the array. A NULL info or an
		// unknown id leaves node NULL, which is reported as B_BAD_VALUE if the caller asked for
		// the error.
		BMediaNode* node = NULL;
		if (info != NULL && info->internal_id == kTestPatternFlavor)
			node = new PatternSource(this, kTestPatternFlavor, info->name,
				VideoOutput::kRaw);
		else if (info != NULL && info->internal_id == kEncodedSourceFlavor)
			node = new PatternSource(this, kEncodedSourceFlavor, info->name,
				VideoOutput::kEncoded);
		if (_error != NULL)
			*_error = node != NULL ? B_OK : B_BAD_VALUE;
		return node;
	}

private:
	media_format fRawFormats[2];
	media_format fEncodedFormat;
	flavor_info fFlavors[2];
};


// Offers one flavor that is both consumer and producer: encoded video in, either of two raw colour
// spaces out. As with the sources, its formats are members because the flavor points to them.
class VideoDecoderAddOn : public BMediaAddOn {
public:
	VideoDecoderAddOn()
		:
		BMediaAddOn(-1)
	{
		fInFormat = encoded_video();
		fOutFormats[0] = raw_video(B_YCbCr422);
		fOutFormats[1] = raw_video(B_RGB32);
		fFlavor = make_flavor("Test Video Decoder",
			"Decodes the encoded test video into raw video",
			B_BUFFER_PRODUCER | B_BUFFER_CONSUMER, kDecoderFlavor, &fInFormat,
			1, fOutFormats, 2);
	}

	int32 CountFlavors() override
	{
		return 1;
	}

	status_t GetFlavorAt(int32 index, const flavor_info** _info) override
	{
		if (_info == NULL)
			return B_BAD_VALUE;
		if (index != 0)
			return B_BAD_INDEX;
		*_info = &fFlavor;
		return B_OK;
	}

	BMediaNode* InstantiateNodeFor(const flavor_info* info, BMessage*,
		status_t* _error) override
	{
		BMediaNode* node = NULL;
		// The id alone is compared, and the sources' raw flavor has the same number 0, so the info
		// must come from this add-on.
		if (info != NULL && info->internal_id == kDecoderFlavor)
			node = new VideoDecoder(this, kDecoderFlavor, info->name);
		if (_error != NULL)
			*_error = node != NULL ? B_OK : B_BAD_VALUE;
		return node;
	}

private:
	media_format fInFormat;
	media_format fOutFormats[2];
	flavor_info fFlavor;
};

}	// namespace


std::vector<BMediaAddOn*>
MakeBuiltinAddOns()
{
	// Each call makes a new pair of add-ons and keeps no hold on them, so their lifetime is up to
	// the caller.
	return { new VideoSourcesAddOn, new VideoDecoderAddOn };
}

}	// namespace media
}	// namespace BPrivate
