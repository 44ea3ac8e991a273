/*
 * Opens a menu as a pop-up and delivers the choice, either while the caller waits or later, in the
 * thread that closes the last window. Both ways start a MenuSession in _Go and end in _Chosen. An
 * asynchronous opening shares its AsyncState between the menu and the completion, so the state
 * lasts even when one side goes first.
 */
#include <PopUpMenu.h>

#include <condition_variable>
#include <mutex>

#include <MenuItem.h>
#include <Window.h>

#include "menus/MenuSession.h"
#include "modal/ModalWait.h"

using namespace BPrivate;


// Whether an asynchronous menu is still open, for the destructor to wait
// on.
struct BPopUpMenu::AsyncState {
	std::mutex				lock;
	std::condition_variable	closed;
	bool					open = true;
	// The thread running the completion; a destructor called from it must not wait for itself.
	thread_id				completing = -1;
};


BPopUpMenu::BPopUpMenu(const char* name, bool radioMode, bool labelFromMarked,
	menu_layout layout)
	:
	BMenu(name, layout),
	fAutoDestruct(false)
{
	SetRadioMode(radioMode);
	if (labelFromMarked)
		SetLabelFromMarked(true);
}


BPopUpMenu::~BPopUpMenu()
{
	std::shared_ptr<AsyncState> async = fAsync;
	if (async == nullptr)
		return;
	std::unique_lock<std::mutex> guard(async->lock);
	// Deleted by its own closing (auto destruct): nothing to wait for.
	if (!async->open || async->completing == find_thread(NULL))
		return;
	std::shared_ptr<MenuSession> tracking = fTracking;
	// The completion needs this lock to report the closing, so it cannot be held across Cancel.
	guard.unlock();
	// Still open: close it and wait until its windows have let go of it.
	if (tracking != nullptr)
		tracking->Cancel();
	guard.lock();
	async->closed.wait(guard, [&]() { return !async->open; });
}


BMenuItem*
BPopUpMenu::Go(BPoint where, bool deliversMessage, bool openAnyway,
	bool async)
{
	return _Go(where, deliversMessage, openAnyway, NULL, async);
}


BMenuItem*
BPopUpMenu::Go(BPoint where, bool deliversMessage, bool openAnyway,
	BRect clickToOpen, bool async)
{
	return _Go(where, deliversMessage, openAnyway, &clickToOpen, async);
}


void
BPopUpMenu::SetAsyncAutoDestruct(bool state)
{
	fAutoDestruct = state;
}


bool
BPopUpMenu::AsyncAutoDestruct() const
{
	return fAutoDestruct;
}


void
BPopUpMenu::_Chosen(BMenuItem* item, bool deliversMessage)
{
	if (item == NULL)
		return;
	// Only this menu's own items are marked here, not those chosen in a submenu.
	if (IsRadioMode() && item->Menu() == this)
		item->SetMarked(true);
	if (deliversMessage)
		item->Invoke();
}


BMenuItem*
BPopUpMenu::_Go(BPoint where, bool deliversMessage, bool openAnyway,
	BRect* clickToOpen, bool async)
{
	// A menu that is already open or sits in a window is not opened again.
	if (fSession != NULL || Window() != NULL)
		return NULL;
	MenuSession::Options options;
	options.openAnyway = openAnyway;
	if (clickToOpen != NULL) {
		options.hasClickToOpen = true;
		options.clickToOpen = *clickToOpen;
	}

	if (async) {
		std::shared_ptr<AsyncState> state = std::make_shared<AsyncState>();
		fAsync = state;
		// The menu may close before OpenPopUp returns: its closing waits
		// until fTracking is set.
		std::unique_lock<std::mutex> opening(state->lock);
		fTracking = MenuSession::OpenPopUp(this, where, options,
			[this, state, deliversMessage](BMenuItem* chosen) {
				{
					std::lock_guard<std::mutex> guard(state->lock);
					state->completing = find_thread(NULL);
				}
				_Chosen(chosen, deliversMessage);
				// Read before open turns false: from then on a destructor waiting in another
				// thread may free the menu, so nothing of it is touched afterwards unless it is
				// deleted here.
				bool destruct = fAutoDestruct;
				{
					std::lock_guard<std::mutex> guard(state->lock);
					if (!destruct)
						fTracking.reset();
					state->open = false;
					state->closed.notify_all();
				}
				if (destruct)
					delete this;
			});
		bool opened = fTracking != nullptr;
		opening.unlock();
		// No completion will come, so auto destruct happens here. With it set, the menu may be
		// gone when Go returns.
		if (!opened) {
			fAsync.reset();
			if (fAutoDestruct)
				delete this;
		}
		return NULL;
	}

	sem_id closed = create_sem(0, "pop-up menu closed");
	if (closed < 0)
		return NULL;
	// The closing thread writes the result before it releases the semaphore, and it is read only
	// after the wait.
	std::shared_ptr<BMenuItem*> result = std::make_shared<BMenuItem*>(
		(BMenuItem*)NULL);
	fTracking = MenuSession::OpenPopUp(this, where, options,
		[result, closed](BMenuItem* chosen) {
			*result = chosen;
			release_sem(closed);
		});
	if (fTracking == nullptr) {
		delete_sem(closed);
		return NULL;
	}
	ModalWait(closed);
	delete_sem(closed);
	fTracking.reset();
	// By now the windows have let go of the menu, and the item is invoked in the caller's own
	// thread.
	_Chosen(*result, deliversMessage);
	return *result;
}
