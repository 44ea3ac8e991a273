// The whole layout library.
#ifndef _ARRANGE_H
#define _ARRANGE_H

#include <HGroup.h>
#include <MBorder.h>
#include <MButton.h>
#include <MCheckBox.h>
#include <MGroup.h>
#include <MListView.h>
#include <MPlayFW.h>
#include <MPopup.h>
#include <MScrollView.h>
#include <MSlider.h>
#include <MStop.h>
#include <MTextControl.h>
#include <MTextView.h>
#include <MUtils.h>
#include <MView.h>
#include <MWindow.h>
#include <Space.h>
#include <SpinButton.h>
#include <TabGroup.h>
#include <VGroup.h>

#endif
