// Class functions the viewer's parts share: where new windows go, the
// maker's settings folder, plain-text dumps of media formats, menu targets,
// the application's front window and a font's line height.
#ifndef _K_UTILITY_H
#define _K_UTILITY_H

#include <MediaDefs.h>
#include <Messenger.h>
#include <Point.h>
#include <Rect.h>

class BDirectory;
class BFont;
class BHandler;
class BMenu;
class BPath;
class BWindow;

class KUtility {
public:
	// The top-left corner of a new window: beside the Deskbar.
	static	BPoint				StandardWindowLocation();

	// The folder "Olvenmark" in the user's settings folder.
	static	status_t			FindOlvenmarkDirectory(BPath* path,
									bool create);
	static	status_t			FindOlvenmarkDirectory(BDirectory* directory,
									bool create);

	// Dumps on standard output.
	static	void				Dump(const media_format& format);
	static	void				Dump(const media_raw_video_format& format);
	static	void				Dump(const media_video_display_info& info);
	static	void				Dump(const media_raw_audio_format& format);
	static	void				Dump(const media_multi_audio_info& info);
	static	void				Dump(const media_encoded_audio_format& format);
	static	void				Dump(const media_multi_audio_format& format);
	static	void				Dump(const media_encoded_video_format& format);

	// The offset that centres inner in a rectangle of outer's size at the
	// origin (a view's bounds).
	static	BPoint				CenteringOffset(BRect outer, BRect inner);

	// Every item of the menu and of its submenus, at every depth.
	static	void				SetTargetForItems(BMenu& menu,
									BMessenger messenger);
	static	void				SetTargetForItems(BMenu& menu,
									BHandler* handler);

	static	BWindow*			FrontWindow();
	static	BWindow*			ActiveWindow();

	static	float				GetFontHeight(const BFont& font);

private:
								KUtility() = delete;
};

#endif
