// The sound events panel: the platform's sound events grouped in a list,
// the chosen event's sound, display name, system name and group, playing
// and stopping its sound, choosing another, clearing or removing events,
// and sound themes applied, loaded and saved. Every change of the sound
// registry is made by running installsound; the events and the known themes
// are read by a loader thread the first time the panel is shown.
#ifndef _P_SOUND_PREFS_H
#define _P_SOUND_PREFS_H

#include <FilePanel.h>
#include <Message.h>
#include <PlaySound.h>
#include <View.h>

#include <atomic>
#include <memory>
#include <vector>

#include "SoundThemes.h"

class BBox;
class BButton;
class BControl;
class BMenuField;
class BPopUpMenu;
class BScrollView;
class BStringView;
class BTextControl;
class PDynListView;

enum {
	P_CHOOSE_MSG = 0x45,
	P_SAVE_THEME_MSG = 0x46,
	P_LOAD_THEME_MSG = 0x47,
	P_RENAME_THEME_MSG = 0x48,
	P_PLAY_MSG = 0x4a,
	P_STOP_MSG = 0x4b,
	P_SAVE_MSG = 0x4e,
	P_LIST_MENU_MSG = 0x4f,
	P_THEME_MSG = 0x50,
	P_OPEN_PANEL_MSG = 0x51,
	P_SAVE_PANEL_MSG = 0x52,
	LIST_MSG = 'lImG',
	P_LOADER_MSG = 'tA_s',
	// The loader has finished; its tables can be taken.
	P_LOADER_DONE_MSG = 'tA_d'
};

class PSoundPrefs : public BView {
public:
	// background: the side bar's picture (not owned).
								PSoundPrefs(BRect frame, BBitmap* background);
	virtual						~PSoundPrefs();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				Show();

	// Shows the item at index in the info box.
			void				Update(int32 index);
	// Applies a theme: its events become the panel's, installsound runs for
	// each, and it joins the known themes. ref: the theme's file, or NULL.
			void				UseTheme(sound_theme theme,
									const entry_ref* ref);
			void				UpdateThemesMenu();

	// For tests: what the panel holds.
			const sound_event_table& Events() const { return fEvents; }
			const std::vector<sound_theme>& Themes() const { return fThemes; }
			bool				IsLoaded() const { return fLoaded; }
	// The loader thread: -1 before the panel was first shown, -2 once it
	// has been waited for.
			thread_id			LoaderThread() const { return fLoaderThread; }
			int32				SelectedIndex() const { return fSelected; }
			PDynListView*		List() const { return fList; }
			BFilePanel*			OpenPanel() const { return fOpenPanel; }
			BFilePanel*			SavePanel() const { return fSavePanel; }
			sound_handle		PlayingSound() const { return fPlaying; }

private:
	struct Loader;

	static	int32				SoundLoader(void* data);
			void				_LoaderReport(BMessage* message);
			void				_LoaderDone();
			void				_WaitForLoader();

	// The event shown by the selected item; NULL when none.
			sound_event*		_SelectedEvent();
			sound_event*		_EventForItem(int32 index);
			void				_Play();
			void				_SoundChosen(BMessage* message);
			void				_SaveEdits();
			void				_ListCommand(BMessage* message);
			void				_ThemeChosen(BMessage* message);
			void				_SaveTheme(BMessage* message);
			BFilePanel*			_FilePanel(file_panel_mode mode);
			void				_SetEnabled(BControl* control, bool enabled);
			void				_ShowNote(const char* text);

private:
			int32				fSelected;
			bool				fShown;
			BBitmap*			fBackground;
			sound_event_table	fEvents;
			std::vector<sound_theme> fThemes;
			thread_id			fLoaderThread;
			std::unique_ptr<Loader> fLoader;
			bool				fLoaded;
			sound_handle		fPlaying;

			PDynListView*		fList;
			BScrollView*		fScrollView;
			BStringView*		fFileName;
			BFilePanel*			fOpenPanel;
			BFilePanel*			fSavePanel;
			BBox*				fThemesBox;
			BMenuField*			fThemesField;
			BPopUpMenu*			fThemesMenu;
			BButton*			fSaveThemeButton;
			BButton*			fFindButton;
			BButton*			fRenameButton;
			BBox*				fInfoBox;
			BTextControl*		fSoundName;
			BTextControl*		fSystemName;
			BTextControl*		fGroupName;
			BButton*			fChooseButton;
			BButton*			fPlayButton;
			BButton*			fStopButton;
			BButton*			fSaveButton;
			BMessage			fSoundList;
};

#endif
