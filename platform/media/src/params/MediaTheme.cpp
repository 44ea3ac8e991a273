/*
 * Builds a view of sliders, check boxes and pop-up menus from a parameter web. ViewFor picks a
 * theme, and the default one walks the web's groups through add_group and add_parameter, which
 * make the controls and bind them to their parameters in a ParameterView. When the user changes a
 * control, its message brings the binding's index back to that view, which writes the new value to
 * the parameter. Parameters are read only while the view is built, so later changes made elsewhere
 * don't move the controls.
 */
#include <MediaTheme.h>

#include <Box.h>
#include <CheckBox.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <ParameterWeb.h>
#include <PopUpMenu.h>
#include <Slider.h>
#include <StringView.h>
#include <View.h>

#if __has_include(<TabView.h>)
#include <TabView.h>
// Chosen at build time by whether the header is found; it switches MakeViewFor between its two
// layouts.
#define HAS_TAB_VIEW 1
#endif

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

const uint32 kParameterChanged = 'thpv';
const float kWidth = 320;
const float kMargin = 8;


// The controls view: it keeps the web and turns control changes into
// parameter values.
class ParameterView : public BView {
public:
	ParameterView(BRect frame, BParameterWeb* web)
		:
		BView(frame, "parameters", B_FOLLOW_ALL_SIDES, B_WILL_DRAW),
		fWeb(web)
	{
		SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	}

	~ParameterView()
	{
		// Deleting the view deletes the web, so a caller of ViewFor must not delete it as well.
		// The parameters in fBindings are borrowed from the web and stay valid as long as the
		// view.
		delete fWeb;
	}

	// The index the next binding gets (its controls' messages carry it).
	int32 NextBinding() const
	{
		// Bindings are only appended, so the index holds if AddBinding or AddMenuBinding follows
		// before another binding is added.
		return (int32)fBindings.size();
	}

	void AddBinding(BParameter* parameter, BControl* control, float minimum,
		float step)
	{
		fBindings.push_back(Binding{ parameter, control, NULL, minimum, step });
	}

	void AddMenuBinding(BParameter* parameter, BMenu* menu)
	{
		fBindings.push_back(Binding{ parameter, NULL, menu, 0, 0 });
	}

	// Targets are set here because a view can receive messages only once it belongs to a window's
	// looper. The menus are full by then, which matters since SetTargetForItems reaches only the
	// items already present.
	void AllAttached() override
	{
		BView::AllAttached();
		for (const Binding& binding : fBindings) {
			if (binding.control != NULL)
				binding.control->SetTarget(this);
			if (binding.menu != NULL)
				binding.menu->SetTargetForItems(this);
		}
	}

	void MessageReceived(BMessage* message) override
	{
		int32 index;
		if (message->what != kParameterChanged
			|| message->FindInt32("binding", &index) != B_OK
			|| index < 0 || index >= (int32)fBindings.size()) {
			BView::MessageReceived(message);
			return;
		}
		const Binding& binding = fBindings[index];
		BParameter* parameter = binding.parameter;
		if (parameter->Type() == BParameter::B_CONTINUOUS_PARAMETER) {
			// A slider's position counts steps from the minimum: with minimum -10 and step 0.5,
			// position 30 gives 5.
			float value = binding.minimum
				+ binding.control->Value() * binding.step;
			parameter->SetValue(&value, sizeof(value), 0);
		} else if (binding.menu != NULL) {
			int32 value;
			if (message->FindInt32("be:value", &value) == B_OK)
				parameter->SetValue(&value, sizeof(value), 0);
		} else {
			int32 value = binding.control->Value() != 0 ? 1 : 0;
			parameter->SetValue(&value, sizeof(value), 0);
		}
	}

private:
	// Either control or menu is set and the other is NULL; minimum and step are used for
	// continuous parameters alone.
	struct Binding {
		BParameter* parameter;
		BControl* control;
		BMenu* menu;
		float minimum;
		float step;
	};

	BParameterWeb* fWeb;
	std::vector<Binding> fBindings;
};


BMessage*
change_message(int32 binding)
{
	// Each control or menu item owns the message it is given, so every call makes a new one.
	BMessage* message = new BMessage(kParameterChanged);
	message->AddInt32("binding", binding);
	return message;
}


// Adds the control of one parameter at *top in parent; moves *top down.
void
add_parameter(ParameterView* owner, BView* parent, BParameter* parameter,
	float width, float* top)
{
	BRect frame(kMargin, *top, width - kMargin, *top + 20);
	if (parameter->Type() == BParameter::B_CONTINUOUS_PARAMETER) {
		BContinuousParameter* continuous = (BContinuousParameter*)parameter;
		float minimum = continuous->MinValue();
		float maximum = continuous->MaxValue();
		// Without a step of its own the range is cut into 1000: 0 to 10 gives steps of 0.01, and a
		// value of 2.5 puts the slider at 250. An empty range would give step 0, so 1 is used to
		// keep the divisions below defined.
		float step = continuous->ValueStep() > 0 ? continuous->ValueStep()
			: (maximum - minimum) / 1000;
		if (step <= 0)
			step = 1;
		int32 steps = (int32)lroundf((maximum - minimum) / step);
		std::string label = parameter->Name();
		if (parameter->Unit()[0] != '\0')
			label += std::string(" (") + parameter->Unit() + ")";
		frame.bottom = frame.top + 40;
		int32 binding = owner->NextBinding();
		BSlider* slider = new BSlider(frame, parameter->Name(), label.c_str(),
			change_message(binding), 0, steps);
		float value = minimum;
		size_t size = sizeof(value);
		// If the value can't be read, the slider stays at position 0, the minimum.
		if (parameter->GetValue(&value, &size, NULL) == B_OK)
			slider->SetValue((int32)lroundf((value - minimum) / step));
		owner->AddBinding(parameter, slider, minimum, step);
		parent->AddChild(slider);
		*top = frame.bottom + 6;
		return;
	}

	if (parameter->Type() == BParameter::B_DISCRETE_PARAMETER) {
		BDiscreteParameter* discrete = (BDiscreteParameter*)parameter;
		int32 current = 0;
		size_t size = sizeof(current);
		// When this fails, the check box stays off and no menu item is marked.
		bool known = parameter->GetValue(&current, &size, NULL) == B_OK;
		if (discrete->CountItems() <= 2) {
			int32 binding = owner->NextBinding();
			BCheckBox* box = new BCheckBox(frame, parameter->Name(),
				parameter->Name(), change_message(binding));
			if (known)
				box->SetValue(current != 0 ? B_CONTROL_ON : B_CONTROL_OFF);
			owner->AddBinding(parameter, box, 0, 1);
			parent->AddChild(box);
		} else {
			BPopUpMenu* menu = new BPopUpMenu(parameter->Name());
			int32 binding = owner->NextBinding();
			owner->AddMenuBinding(parameter, menu);
			for (int32 i = 0; i < discrete->CountItems(); i++) {
				// All items of a menu share one binding index; be:value tells MessageReceived
				// which was chosen.
				BMessage* message = change_message(binding);
				message->AddInt32("be:value", discrete->ItemValueAt(i));
				BMenuItem* item = new BMenuItem(discrete->ItemNameAt(i),
					message);
				item->SetMarked(known && discrete->ItemValueAt(i) == current);
				menu->AddItem(item);
			}
			frame.bottom = frame.top + 22;
			parent->AddChild(new BMenuField(frame, parameter->Name(),
				parameter->Name(), menu));
		}
		*top = frame.bottom + 6;
		return;
	}

	parent->AddChild(new BStringView(frame, parameter->Name(),
		parameter->Name()));
	*top = frame.bottom + 4;
}


// The controls of a group: its parameters, then its sub-groups boxed.
void
add_group(ParameterView* owner, BView* parent, BParameterGroup* group,
	float width, float* top)
{
	for (int32 i = 0; i < group->CountParameters(); i++)
		add_parameter(owner, parent, group->ParameterAt(i), width, top);
	for (int32 i = 0; i < group->CountGroups(); i++) {
		BParameterGroup* child = group->GroupAt(i);
		// The height of 10 is provisional, since the box can be sized only after its content is
		// laid out. A lone check box starts at 20, below the label, and moves inner to 46; the box
		// becomes 50 high and *top advances by 56.
		BBox* box = new BBox(BRect(kMargin, *top, width - kMargin, *top + 10),
			child->Name());
		box->SetLabel(child->Name());
		float inner = 20;
		add_group(owner, box, child, width - 2 * kMargin, &inner);
		box->ResizeTo(width - 2 * kMargin, inner + 4);
		parent->AddChild(box);
		*top += inner + 4 + 6;
	}
}


class DefaultTheme : public BMediaTheme {
public:
	DefaultTheme()
		:
		BMediaTheme("Default", "The system's controls")
	{
	}

protected:
	BView* MakeViewFor(BParameterWeb* web, const BRect* hintRect) override
	{
		// Width() is one less than the pixels covered, so a hint from 0 to 299 gives 300. Only the
		// hint's width is used, and a hint of 100 or less falls back to kWidth.
		float width = hintRect != NULL && hintRect->Width() > 100
			? hintRect->Width() + 1 : kWidth;
		ParameterView* view = new ParameterView(BRect(0, 0, width - 1, 100),
			web);
		float height = 0;
#ifdef HAS_TAB_VIEW
		BTabView* tabs = new BTabView(view->Bounds(), "groups",
			B_WIDTH_FROM_LABEL, B_FOLLOW_ALL_SIDES);
		float tabHeight = tabs->TabHeight();
		for (int32 i = 0; i < web->CountGroups(); i++) {
			BParameterGroup* group = web->GroupAt(i);
			// The page's name becomes the label of its tab.
			BView* page = new BView(BRect(0, 0, width - 1, 100),
				group->Name(), B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
			page->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
			float top = kMargin;
			add_group(view, page, group, width, &top);
			// The pages share one area, so the tallest decides the height.
			if (top > height)
				height = top;
			tabs->AddTab(page);
		}
		height += tabHeight + kMargin;
		view->ResizeTo(width - 1, height);
		tabs->ResizeTo(width - 1, height);
		view->AddChild(tabs);
#else
		// Without tabs the groups stand one under the other, boxed.
		float top = kMargin;
		for (int32 i = 0; i < web->CountGroups(); i++) {
			BParameterGroup* group = web->GroupAt(i);
			BBox* box = new BBox(BRect(kMargin, top, width - kMargin, top + 10),
				group->Name());
			box->SetLabel(group->Name());
			float inner = 20;
			add_group(view, box, group, width - 2 * kMargin, &inner);
			box->ResizeTo(width - 2 * kMargin, inner + 4);
			view->AddChild(box);
			top += inner + 4 + kMargin;
		}
		height = top;
		view->ResizeTo(width - 1, height);
#endif
		return view;
	}
};

}	// namespace


// Both strings are copied, with NULL stored as an empty string, and the destructor frees the
// copies; pointers from Name() and Info() last only as long as the theme.
BMediaTheme::BMediaTheme(const char* name, const char* info)
	:
	fName(strdup(name != NULL ? name : "")),
	fInfo(strdup(info != NULL ? info : ""))
{
}


BMediaTheme::~BMediaTheme()
{
	free(fName);
	free(fInfo);
}


const char*
BMediaTheme::Name()
{
	return fName;
}


const char*
BMediaTheme::Info()
{
	return fInfo;
}


BView*
BMediaTheme::ViewFor(BParameterWeb* web, const BRect* hintRect,
	BMediaTheme* usingTheme)
{
	if (web == NULL)
		return NULL;
	BMediaTheme* theme = usingTheme != NULL ? usingTheme : PreferredTheme();
	return theme->MakeViewFor(web, hintRect);
}


BMediaTheme*
BMediaTheme::PreferredTheme()
{
	// Made on the first call and shared by all later ones, so callers must not delete it.
	static BMediaTheme* theme = new DefaultTheme;
	return theme;
}
