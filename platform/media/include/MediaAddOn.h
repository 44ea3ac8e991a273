// A maker of nodes: the flavours it offers are the dormant nodes of the
// system; instantiating one makes a live node.
#ifndef _MEDIA_ADD_ON_H
#define _MEDIA_ADD_ON_H

#include <MediaDefs.h>
#include <image.h>

// Lists the nodes an add-on can make and makes them on request. CountFlavors() and GetFlavorAt()
// give the flavor_info records, and InstantiateNodeFor() takes such a record with a configuration
// message and returns the node or sets an error. GetConfigurationFor() goes the other way, from a
// node to a message.
class BMediaNode;
class BMessage;

namespace BPrivate {
namespace media {
	class NodeAccess;
}
}

struct flavor_info {
	const char* name;
	const char* info;
	uint64 kinds;
	uint32 flavor_flags;
	// AutoStart() and BMediaNode::AddOn() pass out an internal id too, which ties a live node to
	// its flavour.
	int32 internal_id;
	int32 possible_count;

	int32 in_format_count;
	uint32 in_format_flags;
	// Points to in_format_count entries. The record neither copies nor frees them, so the array
	// must outlive its users.
	const media_format* in_formats;

	int32 out_format_count;
	uint32 out_format_flags;
	const media_format* out_formats;

	uint32 _reserved_[16];
};

class BMediaAddOn {
public:
	explicit					BMediaAddOn(image_id image);
	virtual						~BMediaAddOn();

	virtual	status_t			InitCheck(const char** _failureText);
	virtual	int32				CountFlavors();
	virtual	status_t			GetFlavorAt(int32 index,
									const flavor_info** _info);
	virtual	BMediaNode*			InstantiateNodeFor(const flavor_info* info,
									BMessage* config, status_t* _error);
	virtual	status_t			GetConfigurationFor(BMediaNode* yourNode,
									BMessage* intoMessage);
	virtual	bool				WantsAutoStart();
	virtual	status_t			AutoStart(int index, BMediaNode** _node,
									int32* _internalID, bool* _hasMore);

			image_id			ImageID();
			media_addon_id		AddonID();

private:
	friend class BPrivate::media::NodeAccess;

								BMediaAddOn(const BMediaAddOn&) = delete;
			BMediaAddOn&		operator=(const BMediaAddOn&) = delete;

			image_id			fImage;
			media_addon_id		fAddon;
};

#endif
