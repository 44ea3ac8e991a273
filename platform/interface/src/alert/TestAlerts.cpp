/*
 * Gives tests a plain interface to the alert registry, turning its std::string results into
 * BString and its label lists into counts or single labels. The calls keep no state here, and an
 * alert number is a position in the list of open alerts, so it can shift when an earlier alert
 * closes.
 */
#include <private/TestAlerts.h>

#include "alert/AlertRegistry.h"

namespace BPrivate {

void
TestAlerts::QueueAnswer(int32 buttonIndex)
{
	AlertRegistry::Get().QueueAnswer(buttonIndex, "");
}


// NULL becomes an empty label with index -1, which fits no button: the next alert uses the answer
// up and reports it on stderr.
void
TestAlerts::QueueAnswer(const char* buttonLabel)
{
	AlertRegistry::Get().QueueAnswer(-1, buttonLabel != NULL
		? buttonLabel : "");
}


void
TestAlerts::ClearAnswers()
{
	AlertRegistry::Get().ClearAnswers();
}


int32
TestAlerts::CountOpen()
{
	return AlertRegistry::Get().CountOpen();
}


bool
TestAlerts::WaitForAlert(bigtime_t timeout)
{
	return AlertRegistry::Get().WaitForAlert(timeout);
}


// With no such alert Describe leaves the string empty, and so is the result.
BString
TestAlerts::Title(int32 alert)
{
	std::string title;
	AlertRegistry::Get().Describe(alert, &title, NULL, NULL);
	return BString(title.c_str());
}


BString
TestAlerts::Text(int32 alert)
{
	std::string text;
	AlertRegistry::Get().Describe(alert, NULL, &text, NULL);
	return BString(text.c_str());
}


int32
TestAlerts::CountButtons(int32 alert)
{
	std::vector<std::string> labels;
	if (!AlertRegistry::Get().Describe(alert, NULL, NULL, &labels))
		return 0;
	return (int32)labels.size();
}


BString
TestAlerts::ButtonLabel(int32 button, int32 alert)
{
	std::vector<std::string> labels;
	if (!AlertRegistry::Get().Describe(alert, NULL, NULL, &labels)
		|| button < 0 || button >= (int32)labels.size())
		return BString();
	return BString(labels[button].c_str());
}


status_t
TestAlerts::Press(int32 button, int32 alert)
{
	return AlertRegistry::Get().Press(alert, button, NULL);
}


status_t
TestAlerts::Press(const char* label, int32 alert)
{
	// The registry would read NULL as "go by the number", here -1, and report B_NAME_NOT_FOUND.
	if (label == NULL)
		return B_BAD_VALUE;
	return AlertRegistry::Get().Press(alert, -1, label);
}


int32
TestAlerts::CountShown()
{
	return AlertRegistry::Get().CountShown();
}


BString
TestAlerts::ShownText(int32 index)
{
	return BString(AlertRegistry::Get().ShownText(index).c_str());
}


void
TestAlerts::SetUnansweredTimeout(bigtime_t timeout)
{
	AlertRegistry::Get().SetUnansweredTimeout(timeout);
}

}
