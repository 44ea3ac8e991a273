// Playlists: items and playing state, shared by reference between the
// player and the handles add-ons keep.
#include <TunevarController.h>

#include <Autolock.h>
#include <Locker.h>
#include <Path.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "PlaylistData.h"
#include "PlaylistRegistry.h"

namespace {

// Guards both the map and sNextID. A pointer found in the map may be used without it only once a
// reference has been taken.
std::mutex sRegistryLock;
std::map<int32, PrivatePlaylist*>& Registry()
{
	// Allocated once and never deleted, so handles still being made or closed while the process
	// exits find a live map.
	static std::map<int32, PrivatePlaylist*>* registry
		= new std::map<int32, PrivatePlaylist*>;
	return *registry;
}
int32 sNextID = 1;


// What a handle of no playlist points to: invalid and empty.
class NullPlaylist : public PrivatePlaylist {
public:
	// Marked invalid from the start, so that Play, PlayFile and Add refuse on this object and Lock
	// returns false; one shared instance can then serve the empty handles.
	NullPlaylist() : PrivatePlaylist(-1) { MarkInvalid(); }
	void MarkInvalid() { PrivatePlaylist::_Data(this).valid = false; }
};

}	// namespace


PrivatePlaylist*
PlaylistRegistry::Acquire(int32 id)
{
	std::lock_guard<std::mutex> locker(sRegistryLock);
	auto found = Registry().find(id);
	if (found == Registry().end())
		return NULL;
	// The reference is taken before the registry lock goes, so a Remove on another thread followed
	// by the last release cannot delete the playlist in between.
	found->second->_Acquire();
	return found->second;
}


void
PlaylistRegistry::Add(PrivatePlaylist* playlist)
{
	// The map holds a bare pointer and no reference: Remove must come before the playlist's last
	// handle goes.
	std::lock_guard<std::mutex> locker(sRegistryLock);
	Registry()[playlist->ID()] = playlist;
}


void
PlaylistRegistry::Remove(PrivatePlaylist* playlist)
{
	std::lock_guard<std::mutex> locker(sRegistryLock);
	Registry().erase(playlist->ID());
}


int32
PlaylistRegistry::NextID()
{
	std::lock_guard<std::mutex> locker(sRegistryLock);
	return sNextID++;
}


// #pragma mark - PlaylistPtr


PlaylistPtr::PlaylistPtr(int32 id)
	:
	fPlaylist(PlaylistRegistry::Acquire(id))
{
}


// Takes a reference of its own, unlike the id constructor, which keeps the one Acquire took. A new
// playlist starts at 0 references, so its first handle makes it 1.
PlaylistPtr::PlaylistPtr(PrivatePlaylist* playlist)
	:
	fPlaylist(playlist)
{
	if (fPlaylist != NULL)
		fPlaylist->_Acquire();
}


PlaylistPtr::PlaylistPtr(const PlaylistPtr& other)
	:
	PlaylistPtr(other.fPlaylist)
{
}


PlaylistPtr::~PlaylistPtr()
{
	if (fPlaylist != NULL)
		fPlaylist->_Release();
}


PlaylistPtr&
PlaylistPtr::operator=(const PlaylistPtr& other)
{
	// Taking the new reference first makes self-assignment work: a count of 1 goes to 2 and back
	// to 1, where releasing first would reach 0 and delete the playlist.
	if (other.fPlaylist != NULL)
		other.fPlaylist->_Acquire();
	if (fPlaylist != NULL)
		fPlaylist->_Release();
	fPlaylist = other.fPlaylist;
	return *this;
}


PrivatePlaylist*
PlaylistPtr::operator->() const
{
	if (fPlaylist != NULL)
		return fPlaylist;
	static NullPlaylist* none = new NullPlaylist;
	return none;
}


// #pragma mark - PrivatePlaylist


PrivatePlaylist::PrivatePlaylist(int32 id)
	:
	fID(id),
	fData(new Data)
{
}


PrivatePlaylist::~PrivatePlaylist()
{
	delete fData;
}


bool
PrivatePlaylist::Lock()
{
	if (!fData->valid)
		return false;
	return fData->lock.Lock();
}


void
PrivatePlaylist::Unlock()
{
	fData->lock.Unlock();
}


int32
PrivatePlaylist::CountItems()
{
	BAutolock locker(fData->lock);
	return fData->items.size();
}


const char*
PrivatePlaylist::NameForItem(int32 index)
{
	BAutolock locker(fData->lock);
	if (index < 0 || index >= (int32)fData->items.size())
		return "";
	return fData->items[index].name.c_str();
}


const char*
PrivatePlaylist::PathForItem(int32 index)
{
	BAutolock locker(fData->lock);
	if (index < 0 || index >= (int32)fData->items.size())
		return "";
	return fData->items[index].path.c_str();
}


status_t
PrivatePlaylist::Add(const entry_ref& ref, int32 index)
{
	BPath path(&ref);
	if (path.InitCheck() != B_OK)
		return path.InitCheck();
	BAutolock locker(fData->lock);
	if (!fData->valid)
		return B_NO_INIT;
	if (index < 0 || index > (int32)fData->items.size())
		index = fData->items.size();
	PlaylistItem item;
	item.name = path.Leaf();
	item.path = path.Path();
	fData->items.insert(fData->items.begin() + index, item);
	// The chosen song stays chosen although its number moves: with current 2, an insert at 1 makes
	// it 3. The generation stays, so the player does not reopen the song.
	if (fData->current >= index && fData->current >= 0
		&& fData->current < (int32)fData->items.size() - 1) {
		fData->current++;
	}
	return B_OK;
}


void
PrivatePlaylist::MakeEmpty()
{
	{
		BAutolock locker(fData->lock);
		fData->items.clear();
		fData->current = -1;
		fData->playing = false;
		// The new generation tells a player still busy with the old song that its choice is
		// outdated, so it does not advance the emptied list.
		fData->generation++;
	}
	_PlayStateChanged();
}


void
PrivatePlaylist::Play()
{
	{
		BAutolock locker(fData->lock);
		if (!fData->valid || fData->items.empty())
			return;
		// Only a list with nothing chosen starts at item 0 with a new generation; after Pause both
		// stay, so the song goes on where it stopped.
		if (fData->current < 0) {
			fData->current = 0;
			fData->generation++;
		}
		fData->playing = true;
	}
	_PlayStateChanged();
}


void
PrivatePlaylist::Pause()
{
	{
		BAutolock locker(fData->lock);
		fData->playing = false;
	}
	_PlayStateChanged();
}


void
PrivatePlaylist::PlayFile(int32 index)
{
	{
		BAutolock locker(fData->lock);
		if (!fData->valid || index < 0 || index >= (int32)fData->items.size())
			return;
		fData->current = index;
		fData->playing = true;
		// Raised even when index is already current, so choosing the same song again starts it
		// from the beginning.
		fData->generation++;
	}
	_PlayStateChanged();
}


void
PrivatePlaylist::SetPitch(float pitch)
{
	BAutolock locker(fData->lock);
	// 0 holds the list where it is (a deck held still by hand); a
	// reversed clock is not a pitch
	if (pitch == 0.0f || (pitch > 0.01f && pitch < 100.0f))
		fData->pitch = pitch;
}


void
PrivatePlaylist::SetVolume(float volume)
{
	BAutolock locker(fData->lock);
	if (volume >= 0)
		fData->volume = volume;
}


bool
PrivatePlaylist::HasControls()
{
	BAutolock locker(fData->lock);
	return fData->controls;
}


void
PrivatePlaylist::AddControls()
{
	BAutolock locker(fData->lock);
	if (fData->valid)
		fData->controls = true;
}


bool
PrivatePlaylist::IsValid()
{
	BAutolock locker(fData->lock);
	return fData->valid;
}


void
PrivatePlaylist::_PlayStateChanged()
{
}


void
PrivatePlaylist::_Acquire()
{
	fData->references.fetch_add(1);
}


void
PrivatePlaylist::_Release()
{
	if (fData->references.fetch_sub(1) == 1)
		delete this;
}


PrivatePlaylist::Data&
PrivatePlaylist::_Data(PrivatePlaylist* playlist)
{
	return *playlist->fData;
}


TunevarController::~TunevarController()
{
}


TunevarBufferedReader::~TunevarBufferedReader()
{
}
