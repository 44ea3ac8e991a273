// An icon kept in node attributes: one representation per size class,
// reference counted.
#ifndef _PICTOR_ICON_H
#define _PICTOR_ICON_H

#include <Node.h>
#include <SimpleAtom.h>
#include <String.h>

class BBitmap;
class BLooper;
class BMallocIO;
class BMessenger;

namespace BPrivate {

class RealIcon;

// Six slots: 0..4 serve the size classes, 5 any size whose slot is empty.
class NearMap {
public:
	static	const uint32		kSlotCount = 6;
	static	const uint32		kDefaultSlot = 5;

								NearMap();
								~NearMap();

								NearMap(const NearMap&) = delete;
			NearMap&			operator=(const NearMap&) = delete;

			// The representation in the slot of the size's class.
			RealIcon*			operator[](uint32 size) const;
			RealIcon*			Default() const;
			// That slot, or the default one when it is empty.
			RealIcon*			Get(uint32 size) const;

			RealIcon*			ById(uint32 slot) const;
			// Takes the representation; the previous occupant is deleted.
			// A slot number beyond the map deletes the representation.
			void				SetById(uint32 slot, RealIcon* icon);

			void				ForEach(void (*function)(RealIcon*));
			status_t			ForEach(status_t (*function)(RealIcon*,
									BNode&, const char*, const char*),
									BNode& node, const char* prefix,
									const char* name);
			void				ForEach(void (*function)(RealIcon*,
									BMallocIO&, uint8), BMallocIO& buffer);

			// Writes the index attribute naming every representation.
			status_t			WriteTo(BNode& node, const char* prefix,
									const char* name);

private:
			RealIcon*			fSlots[kSlotCount];
};

}	// namespace BPrivate


class BIcon : public BSimpleAtom {
public:
								BIcon();
								// A null prefix or name stands for "BEOS"
								// or "STD_ICON".
								BIcon(const BNode& node, const char* prefix,
									const char* name);
	virtual						~BIcon();

			status_t			InitCheck() const;

			// Draws into a square B_RGBA32 bitmap, overwriting it.
			status_t			Render(BBitmap* target);
			status_t			Preload(uint32 size);
			void				PreloadAll();

			// Every representation's data first, the index last.
			status_t			WriteTo(BNode& node, const char* prefix,
									const char* name);
			void				RemoveSelfFromNode();

			BNode&				SourceNode();
			const char*			DataPrefix() const;
			const char*			IconName() const;

			bool				HasLinks() const;

			status_t			StartWatching(BMessenger target,
									BLooper* looper);
			status_t			StopWatching(BMessenger target);

			// The representations, for the library's builders.
			BPrivate::NearMap*	Map() const { return fMap; }

private:
			void				_Init(const char* prefix, const char* name);
			void				_ReadFromNode(const BNode& node);

			status_t			fStatus;
			BNode				fNode;
			BString				fPrefix;
			BString				fName;
			BPrivate::NearMap*	fMap;
};

void PreloadThis(BPrivate::RealIcon* icon);

#endif
