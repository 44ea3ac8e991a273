/*
 * Holds an icon's representations in a fixed array of slots that owns them, and finds them by
 * pixel size or slot number. The ForEach() forms visit the filled slots in ascending order and
 * pass each to a callback, which forwards to the representation. WriteTo() uses the same walk to
 * build the index attribute: the magic first, then the records the representations add.
 */
#include <Icon.h>
#include <RealIcon.h>

#include "icon/IconAttributes.h"
#include "icon/IconCallbacks.h"
#include "icon/SizeClass.h"

#include <DataIO.h>


namespace BPrivate {

NearMap::NearMap()
{
	// NULL marks an empty slot; the lookups, the walks and SetById() rely on it.
	for (uint32 i = 0; i < kSlotCount; i++)
		fSlots[i] = NULL;
}


NearMap::~NearMap()
{
	for (uint32 i = 0; i < kSlotCount; i++)
		delete fSlots[i];
}


RealIcon*
NearMap::operator[](uint32 size) const
{
	return fSlots[SlotForSize(size)];
}


RealIcon*
NearMap::Default() const
{
	return fSlots[kDefaultSlot];
}


// An empty slot for the size falls back to the default slot, which may be empty as well, so
// callers must expect NULL.
RealIcon*
NearMap::Get(uint32 size) const
{
	RealIcon* icon = (*this)[size];
	return icon != NULL ? icon : Default();
}


RealIcon*
NearMap::ById(uint32 slot) const
{
	return slot < kSlotCount ? fSlots[slot] : NULL;
}


// Takes ownership of the icon in every case, even when the slot is out of range, so the caller
// must not delete it afterwards. NULL empties the slot.
void
NearMap::SetById(uint32 slot, RealIcon* icon)
{
	if (slot >= kSlotCount) {
		delete icon;
		return;
	}
	// Setting the same pointer again must not delete it, or the slot would keep a dangling
	// pointer.
	if (fSlots[slot] != icon)
		delete fSlots[slot];
	fSlots[slot] = icon;
}


void
NearMap::ForEach(void (*function)(RealIcon*))
{
	for (uint32 i = 0; i < kSlotCount; i++) {
		if (fSlots[i] != NULL)
			function(fSlots[i]);
	}
}


// Stops at the first failure and returns it; what earlier slots did is not undone.
status_t
NearMap::ForEach(status_t (*function)(RealIcon*, BNode&, const char*,
	const char*), BNode& node, const char* prefix, const char* name)
{
	for (uint32 i = 0; i < kSlotCount; i++) {
		if (fSlots[i] == NULL)
			continue;
		status_t status = function(fSlots[i], node, prefix, name);
		if (status != B_OK)
			return status;
	}
	return B_OK;
}


void
NearMap::ForEach(void (*function)(RealIcon*, BMallocIO&, uint8),
	BMallocIO& buffer)
{
	for (uint32 i = 0; i < kSlotCount; i++) {
		if (fSlots[i] != NULL)
			function(fSlots[i], buffer, (uint8)i);
	}
}


status_t
NearMap::WriteTo(BNode& node, const char* prefix, const char* name)
{
	BMallocIO buffer;
	if (buffer.Write(kIndexMagic, sizeof(kIndexMagic))
			!= (ssize_t)sizeof(kIndexMagic))
		return B_NO_MEMORY;
	ForEach(_IconPartDoHeader, buffer);

	BString attribute = AttributeName(prefix, "D", name);
	return WriteAttribute(node, attribute.String(), kIndexType,
		buffer.Buffer(), buffer.BufferLength());
}


void
_IconPartDoHeader(RealIcon* icon, BMallocIO& buffer, uint8 slot)
{
	icon->WriteHeader(buffer, slot);
}

}	// namespace BPrivate


void
PreloadThis(BPrivate::RealIcon* icon)
{
	icon->Preload();
}


status_t
_SaveEach(BPrivate::RealIcon* icon, BNode& node, const char* prefix,
	const char* name)
{
	return icon->WriteTo(node, prefix, name);
}


void
_RemoveEachAttr(BPrivate::RealIcon* icon)
{
	icon->RemoveAttrs();
}
