/*
 * Keeps a list of replicants, views built from archived messages and shown in a container view.
 * Each entry pairs the view with the shelf's own copy of its archive and a uid. The container owns
 * the views while they are attached, the shelf owns the archives, and deleting a replicant frees
 * both.
 */
#include <Shelf.h>

#include <Archivable.h>
#include <Message.h>
#include <View.h>
#include <Window.h>


BShelf::BShelf(BView* container, bool allowDrags, const char* shelfType)
	:
	BHandler(shelfType != NULL ? shelfType : "shelf"),
	fContainer(container),
	fType(shelfType != NULL ? shelfType : ""),
	fNextUid(1),
	fAllowDrags(allowDrags)
{
}


BShelf::~BShelf()
{
	// The views stay children of the container, which deletes them.
	for (Replicant& replicant : fReplicants)
		delete replicant.archive;
}


status_t
BShelf::AddReplicant(BMessage* archive, BPoint location)
{
	if (archive == NULL || fContainer == NULL)
		return B_BAD_VALUE;
	BArchivable* object = instantiate_object(archive);
	if (object == NULL)
		return B_ERROR;
	BView* view = dynamic_cast<BView*>(object);
	if (view == NULL) {
		// An archive may hold an object that is no view; nobody else has it yet, so it is freed
		// here.
		delete object;
		return B_BAD_TYPE;
	}
	view->MoveTo(location);
	fContainer->AddChild(view);
	// Uids count up from 1 and are not reused, while an index shifts when an earlier replicant
	// goes.
	fReplicants.push_back(Replicant{new BMessage(*archive), view,
		fNextUid++});
	return B_OK;
}


status_t
BShelf::DeleteReplicant(int32 index)
{
	if (index < 0 || index >= (int32)fReplicants.size())
		return B_BAD_INDEX;
	// Copied, because erase() would invalidate a reference to the entry.
	Replicant replicant = fReplicants[index];
	fReplicants.erase(fReplicants.begin() + index);
	// The view leaves its parent before it is deleted, so the container keeps no pointer to it.
	replicant.view->RemoveSelf();
	delete replicant.view;
	delete replicant.archive;
	return B_OK;
}


status_t
BShelf::DeleteReplicant(BView* replicant)
{
	for (size_t i = 0; i < fReplicants.size(); i++) {
		if (fReplicants[i].view == replicant)
			return DeleteReplicant((int32)i);
	}
	return B_NAME_NOT_FOUND;
}


int32
BShelf::CountReplicants() const
{
	return (int32)fReplicants.size();
}


BMessage*
BShelf::ReplicantAt(int32 index, BView** view, uint32* uid,
	status_t* error) const
{
	if (index < 0 || index >= (int32)fReplicants.size()) {
		if (error != NULL)
			*error = B_BAD_INDEX;
		if (view != NULL)
			*view = NULL;
		return NULL;
	}
	const Replicant& replicant = fReplicants[index];
	if (view != NULL)
		*view = replicant.view;
	if (uid != NULL)
		*uid = replicant.uid;
	if (error != NULL)
		*error = B_OK;
	// The archive still belongs to the shelf and is gone once its replicant is deleted.
	return replicant.archive;
}


bool
BShelf::AllowsDragging() const
{
	return fAllowDrags;
}


void
BShelf::SetAllowsDragging(bool state)
{
	fAllowDrags = state;
}


const char*
BShelf::Type() const
{
	return fType.c_str();
}
