// The left side of an alert: a darker stripe with the icon of the alert's
// type over its edge. On the headless display it also closes an alert
// nobody answers in time.
#ifndef _VX_ALERT_ICON_H
#define _VX_ALERT_ICON_H

#include <Alert.h>
#include <View.h>

namespace BPrivate {

const float kAlertStripeWidth = 30;
const float kAlertIconLeft = 18;
const float kAlertIconTop = 6;
const float kAlertIconSize = 32;

class AlertIcon : public BView {
public:
								AlertIcon(BRect frame, alert_type type);

	virtual	void				Draw(BRect updateRect);
	virtual	void				Pulse();

	// After this time (0: never) the alert closes itself.
			void				SetDeadline(bigtime_t deadline);

private:
			void				_DrawInfo(BRect icon);
			void				_DrawIdea(BRect icon);
			void				_DrawWarning(BRect icon);
			void				_DrawStop(BRect icon);

private:
			alert_type			fType;
			bigtime_t			fDeadline;
			bool				fTimedOut;
};

}

#endif
