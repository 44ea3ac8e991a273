/*
 * Finds the mute switch of one mixer channel through the media roster, then reads, sets and
 * recognises it. The public calls take mutelocker and run FindMuteParam() while no parameter is
 * known, so a failed search is repeated at the next call. A successful one is cached for all
 * callers together with the web that owns the parameter.
 */
#include "MixerMute.h"

#include <Autolock.h>
#include <MediaRoster.h>
#include <Message.h>
#include <ParameterWeb.h>

#include <string.h>

#include <memory>

BParameter* muteparam = NULL;
BLocker mutelocker("mutelocker");

namespace {

// The mixer's channel that carries the player's own audio
const char* const kChannelName = "Tunevar";
const char* const kMuteName = "Mute";

// The web the parameter belongs to lives as long as the parameter is used
std::unique_ptr<BParameterWeb> sMixerWeb;

}	// namespace


void
FindMuteParam()
{
	BMediaRoster* roster = BMediaRoster::Roster();
	if (roster == NULL)
		return;
	media_node mixer;
	if (roster->GetAudioMixer(&mixer) != B_OK)
		return;
	BParameterWeb* web = NULL;
	status_t status = roster->GetParameterWebFor(mixer, &web);
	// Released before the status is looked at, so that no path keeps the reference to the node.
	roster->ReleaseNode(mixer);
	if (status != B_OK || web == NULL)
		return;

	// The caller owns the web, and its groups and parameters die with it. Without a match it is
	// freed on return; with one it moves to sMixerWeb, which keeps muteparam valid.
	std::unique_ptr<BParameterWeb> owned(web);
	for (int32 i = 0; i < web->CountGroups(); i++) {
		BParameter* found = FindInGroup(web->GroupAt(i), kChannelName, 0);
		if (found != NULL) {
			sMixerWeb = std::move(owned);
			muteparam = found;
			return;
		}
	}
}


BParameter*
FindInGroup(BParameterGroup* group, const char* channel, int32 depth)
{
	if (group == NULL)
		return NULL;
	for (int32 i = 0; i < group->CountGroups(); i++) {
		BParameter* found = FindInGroup(group->GroupAt(i), channel, depth + 2);
		if (found != NULL)
			return found;
	}

	// Local to this group, so a channel name in one group cannot pair with a "Mute" in another. In
	// the order "Mute", "Tunevar", "Gain", "Mute" the last one is returned.
	bool inChannel = false;
	for (int32 i = 0; i < group->CountParameters(); i++) {
		BParameter* parameter = group->ParameterAt(i);
		const char* name = parameter->Name();
		if (name == NULL)
			continue;
		if (strcmp(name, channel) == 0)
			inChannel = true;
		else if (inChannel && strcmp(name, kMuteName) == 0)
			return parameter;
	}
	return NULL;
}


void
mutestream(bool mute)
{
	BAutolock locker(mutelocker);
	if (muteparam == NULL)
		FindMuteParam();
	if (muteparam == NULL)
		return;
	int32 value = mute ? 1 : 0;
	muteparam->SetValue(&value, sizeof(value), 0);
}


bool
ismuted()
{
	BAutolock locker(mutelocker);
	if (muteparam == NULL)
		FindMuteParam();
	if (muteparam == NULL)
		return false;
	int32 value = 0;
	size_t size = sizeof(value);
	bigtime_t when;
	// GetValue() sets size to what it delivered; any other size means the value is not a plain
	// int32, and counts as not muted.
	if (muteparam->GetValue(&value, &size, &when) != B_OK
		|| size != sizeof(value)) {
		return false;
	}
	return value != 0;
}


bool
MuteChanged(BMessage* notice)
{
	// The first search may run on another thread at the same time: the
	// parameter and its web are only touched under the lock
	BAutolock locker(mutelocker);
	if (muteparam == NULL)
		FindMuteParam();
	// With no parameter to compare, the notice cannot be ruled out, so the answer is yes; the same
	// goes for a notice without an id.
	if (muteparam == NULL)
		return true;
	int32 id;
	if (notice == NULL || notice->FindInt32("be:parameter", &id) != B_OK)
		return true;
	return id == muteparam->ID();
}
