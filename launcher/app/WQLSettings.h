// The launcher's settings: one message read from and written whole to the
// launcher settings file, the answers the bar asks of it, and the
// settings window.
//
// Every access to the message goes through the object's own lock, which
// is never held while a window is locked or waited for, so any thread may
// ask. The settings window never takes the bar's lock: it tells the bar of
// a new icon size by a message.
#ifndef _WQL_SETTINGS_H
#define _WQL_SETTINGS_H

#include <Messenger.h>
#include <Rect.h>
#include <SupportDefs.h>

#include <atomic>
#include <memory>
#include <mutex>

class BMessage;
class BView;

extern const char* const kWQLSettingsPath;

// Fields of the settings message.
extern const char* const kCreditField;
extern const char* const kAutoHideField;
extern const char* const kIconSizeField;
extern const char* const kShapeWindowField;
extern const char* const kLockPositionField;
extern const char* const kPositionField;
extern const char* const kSetWinFrameField;

// Messages of the settings window.
enum {
	kSettingsChanged = 'neat',		// a control changed
	kIconSizeChanged = 'sChA',		// to the bar: the icon size may differ
	kRefreshSettings = 'wqRf'		// to the settings view: show the values
};

class WQLSettings : public std::enable_shared_from_this<WQLSettings> {
public:
	// bar: the view told of changes made in the settings window (may be
	// NULL); it is reached through a messenger made when the window opens.
								WQLSettings(BView* bar);
								~WQLSettings();

			void				ReadPrefs();
			void				SetDefaults();
			void				SavePrefs();

	// Opens the settings window, or brings it forward. Owned by a
	// shared pointer: the window keeps the settings alive while it is open.
			void				Show();
	// Asks an open settings window to close (the bar is going away).
			void				CloseWindow();
			bool				WindowClosed() const { return fWindowClosed; }

			bool				AutoHide();
			bool				LockPosition();
			int32				IconSize();
			int32				Position();
	// The bar is always shaped.
			bool				ShapeWindow();

			void				SetAutoHide(bool autoHide);
			void				SetLockPosition(bool lock);
			void				SetShapeWindow(bool shape);
			void				SetIconSize(int32 size);
			void				SetPosition(int32 position);

	// The settings window's stored frame.
			bool				GetSetWinFrame(BRect* frame);
			void				SetSetWinFrame(BRect frame);

	// For the settings view: store the controls' values at once and tell
	// the bar.
			void				StoreControls(int32 iconSize, bool autoHide,
									bool shapeWindow, bool lockPosition);
			void				SetWindowClosed(bool closed);

private:
			bool				_Bool(const char* name, bool fallback);
			int32				_Int32(const char* name, int32 fallback);
			void				_SetBool(const char* name, bool value);
			void				_SetInt32(const char* name, int32 value);
			void				_SetDefaultsLocked();
			void				_SaveLocked();

			std::recursive_mutex fLock;
			std::unique_ptr<BMessage> fPrefs;
			BView*				fBar;
			BMessenger			fBarMessenger;
			BMessenger			fSetView;
			BMessenger			fSetWindow;
			std::atomic<bool>	fWindowClosed;
};

#endif
