// Makes views of controls for parameter webs.
#ifndef _MEDIA_THEME_H
#define _MEDIA_THEME_H

#include <Rect.h>

class BParameterWeb;
class BView;

class BMediaTheme {
public:
	virtual						~BMediaTheme();

			const char*			Name();
			const char*			Info();

	// A view with a control for each parameter of the web: a tab for each
	// of its groups (sub-groups boxed inside), sliders for continuous,
	// check boxes and pop-up menus for discrete parameters, labels for
	// the others. Changing a control sets the parameter's value. The view
	// keeps the web and deletes it with itself. NULL theme: the default.
	static	BView*				ViewFor(BParameterWeb* web,
									const BRect* hintRect = NULL,
									BMediaTheme* usingTheme = NULL);

	static	BMediaTheme*		PreferredTheme();

protected:
								BMediaTheme(const char* name,
									const char* info);

	virtual	BView*				MakeViewFor(BParameterWeb* web,
									const BRect* hintRect = NULL) = 0;

private:
								BMediaTheme(const BMediaTheme&) = delete;
			BMediaTheme&		operator=(const BMediaTheme&) = delete;

			char*				fName;
			char*				fInfo;
};

#endif
