// A shelf holds replicants: views made again from their archives inside a
// container view.
#ifndef _SHELF_H
#define _SHELF_H

#include <Handler.h>
#include <Point.h>

#include <string>
#include <vector>

class BMessage;
class BView;

class BShelf : public BHandler {
public:
								BShelf(BView* container,
									bool allowDrags = true,
									const char* shelfType = NULL);
	// The replicants' views stay in the container, which deletes them.
	virtual						~BShelf();

	// Makes the archived view (the archive is copied) and adds it to the
	// container at the point; fails, adding nothing, when the archive
	// makes no view.
			status_t			AddReplicant(BMessage* archive,
									BPoint location);
			status_t			DeleteReplicant(int32 index);
			status_t			DeleteReplicant(BView* replicant);
			int32				CountReplicants() const;
	// The replicant's archive (owned by the shelf), and its view.
			BMessage*			ReplicantAt(int32 index, BView** view = NULL,
									uint32* uid = NULL,
									status_t* error = NULL) const;

			bool				AllowsDragging() const;
			void				SetAllowsDragging(bool state);
			const char*			Type() const;

private:
	struct Replicant {
		BMessage*		archive;
		BView*			view;
		uint32			uid;
	};

			BView*				fContainer;
			std::vector<Replicant> fReplicants;
			std::string			fType;
			uint32				fNextUid;
			bool				fAllowDrags;
};

#endif
