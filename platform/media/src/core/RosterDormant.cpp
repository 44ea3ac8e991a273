// The roster: dormant nodes (flavours of add-ons) and making them live.
#include <MediaRoster.h>

#include <MediaAddOn.h>

#include <string.h>

#include "Names.h"
#include "RosterAccess.h"

using namespace BPrivate::media;

namespace {

// One compatible format is enough. An empty list matches nothing, so a flavour without inputs is
// dropped as soon as the caller asks for an input format.
bool
has_format(const media_format* formats, int32 count, const media_format& wanted)
{
	for (int32 i = 0; i < count; i++) {
		if (format_is_compatible(formats[i], wanted))
			return true;
	}
	return false;
}


// A NULL pattern matches any name, and a '*' counts as a wildcard only at the end. "video*"
// compares the first 5 characters, "*" compares none and so matches all names, and an empty
// pattern matches only an empty name.
bool
name_matches(const char* pattern, const char* name)
{
	if (pattern == NULL)
		return true;
	size_t length = strlen(pattern);
	if (length > 0 && pattern[length - 1] == '*')
		return strncmp(pattern, name, length - 1) == 0;
	return strcmp(pattern, name) == 0;
}


// Looks a flavour up by internal_id, which need not equal its index. The result is the add-on's
// own pointer, not a copy.
const flavor_info*
find_flavor(BMediaAddOn* addOn, int32 flavorID)
{
	int32 count = addOn->CountFlavors();
	for (int32 i = 0; i < count; i++) {
		const flavor_info* flavor;
		if (addOn->GetFlavorAt(i, &flavor) == B_OK
			&& flavor->internal_id == flavorID)
			return flavor;
	}
	return NULL;
}

}	// namespace


// On entry *ioCount is the room in _info, on success the number of entries filled in. Flavours
// beyond that room are dropped without an error.
status_t
BMediaRoster::GetDormantNodes(dormant_node_info* _info, int32* ioCount,
	const media_format* hasInput, const media_format* hasOutput,
	const char* name, uint64 requireKinds, uint64 denyKinds)
{
	if (_info == NULL || ioCount == NULL || *ioCount <= 0)
		return B_BAD_VALUE;
	status_t status = ServerReady();
	if (status != B_OK)
		return status;

	int32 found = 0;
	for (const AddOnEntry& entry : MediaServer::Get().AddOns()) {
		int32 count = entry.addOn->CountFlavors();
		for (int32 i = 0; i < count && found < *ioCount; i++) {
			const flavor_info* flavor;
			if (entry.addOn->GetFlavorAt(i, &flavor) != B_OK)
				continue;
			// All required bits must be present and no denied bit may be. With requireKinds 0x3, a
			// flavour of kinds 0x1 fails because 0x1 & 0x3 is 0x1. Passing 0 for both accepts all
			// kinds.
			if ((flavor->kinds & requireKinds) != requireKinds
				|| (flavor->kinds & denyKinds) != 0
				|| !name_matches(name, flavor->name))
				continue;
			if (hasInput != NULL && !has_format(flavor->in_formats,
					flavor->in_format_count, *hasInput))
				continue;
			if (hasOutput != NULL && !has_format(flavor->out_formats,
					flavor->out_format_count, *hasOutput))
				continue;
			dormant_node_info& info = _info[found++];
			info = dormant_node_info();
			info.addon = entry.id;
			info.flavor_id = flavor->internal_id;
			CopyName(info.name, flavor->name, sizeof(info.name));
		}
	}
	*ioCount = found;
	return B_OK;
}


status_t
BMediaRoster::InstantiateDormantNode(const dormant_node_info& info,
	media_node* _node)
{
	return InstantiateDormantNode(info, _node, B_FLAVOR_IS_GLOBAL);
}


status_t
BMediaRoster::InstantiateDormantNode(const dormant_node_info& info,
	media_node* _node, uint32 flags)
{
	// Every node lives in this program: global and local flavours alike.
	if (_node == NULL || (flags & ~(uint32)(B_FLAVOR_IS_GLOBAL
			| B_FLAVOR_IS_LOCAL)) != 0)
		return B_BAD_VALUE;
	status_t status = ServerReady();
	if (status != B_OK)
		return status;

	MediaServer& server = MediaServer::Get();
	BMediaAddOn* addOn = server.AddOnFor(info.addon);
	if (addOn == NULL)
		return B_MEDIA_ADDON_FAILED;
	const flavor_info* flavor = find_flavor(addOn, info.flavor_id);
	if (flavor == NULL)
		return B_MEDIA_BAD_NODE;

	// A possible_count of 0 or less sets no limit. With a count of 1, one registered node of this
	// add-on and flavour is enough to refuse the next.
	if (flavor->possible_count > 0) {
		int32 instances = 0;
		for (const NodeRecord& record : server.Records()) {
			if (record.fromDormant && record.dormant.addon == info.addon
				&& record.dormant.flavor_id == info.flavor_id)
				instances++;
		}
		if (instances >= flavor->possible_count)
			return B_MEDIA_TOO_MANY_NODES;
	}

	// Preset to an error, so an add-on that returns NULL without setting a status still reports a
	// failure. If it returns NULL with B_OK, B_MEDIA_ADDON_FAILED takes its place.
	status = B_ERROR;
	BMediaNode* node = addOn->InstantiateNodeFor(flavor, NULL, &status);
	if (node == NULL)
		return status != B_OK ? status : B_MEDIA_ADDON_FAILED;

	// Remembers where the node came from, for GetDormantNodeFor() and for the instance count
	// above. The name is the flavour's, not the one the caller passed in.
	dormant_node_info from;
	from.addon = info.addon;
	from.flavor_id = info.flavor_id;
	CopyName(from.name, flavor->name, sizeof(from.name));
	status = server.Register(node, &from);
	if (status != B_OK) {
		// An unregistered node would reach no caller, so the reference is dropped here.
		node->Release();
		return status;
	}
	*_node = node->Node();
	return B_OK;
}


status_t
BMediaRoster::GetDormantNodeFor(const media_node& node,
	dormant_node_info* _info)
{
	if (_info == NULL)
		return B_BAD_VALUE;
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	NodeRecord record;
	if (!MediaServer::Get().FindRecord(node.node, &record))
		return B_MEDIA_BAD_NODE;
	// The node exists but was not made from a flavour, which is kept apart from the
	// B_MEDIA_BAD_NODE of an unknown node.
	if (!record.fromDormant)
		return B_NAME_NOT_FOUND;
	*_info = record.dormant;
	return B_OK;
}
