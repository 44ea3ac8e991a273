// Keys, modifiers, interface colours, window and view constants, and the
// global calls about the screen, keyboard and pointer.
#ifndef _INTERFACE_DEFS_H
#define _INTERFACE_DEFS_H

#include <GraphicsDefs.h>
#include <Point.h>
#include <Rect.h>

// Each value fits in one byte, and B_RETURN and B_ENTER share 0x0a, so a switch can hold only one
// of them and code using these values can't tell the two keys apart.
enum {
	B_BACKSPACE = 0x08,
	B_RETURN = 0x0a,
	B_ENTER = 0x0a,
	B_SPACE = 0x20,
	B_TAB = 0x09,
	B_ESCAPE = 0x1b,
	B_SUBSTITUTE = 0x1a,

	B_LEFT_ARROW = 0x1c,
	B_RIGHT_ARROW = 0x1d,
	B_UP_ARROW = 0x1e,
	B_DOWN_ARROW = 0x1f,

	B_INSERT = 0x05,
	B_DELETE = 0x7f,
	B_HOME = 0x01,
	B_END = 0x04,
	B_PAGE_UP = 0x0b,
	B_PAGE_DOWN = 0x0c,

	B_FUNCTION_KEY = 0x10
};

// The unnumbered names count up from B_F1_KEY, so B_F12_KEY is 0x0d, right below B_PRINT_KEY; a
// name added between them would collide. These numbers overlap the characters above (B_F3_KEY and
// B_END are both 0x04, B_F9_KEY and B_RETURN both 0x0a), so a value means nothing until it is
// known which set it comes from.
enum {
	B_F1_KEY = 0x02,
	B_F2_KEY, B_F3_KEY, B_F4_KEY, B_F5_KEY, B_F6_KEY, B_F7_KEY, B_F8_KEY,
	B_F9_KEY, B_F10_KEY, B_F11_KEY, B_F12_KEY,
	B_PRINT_KEY = 0x0e,
	B_SCROLL_KEY = 0x0f,
	B_PAUSE_KEY = 0x10
};

// One bit each, to be tested with &. Comparing a whole mask with == B_SHIFT_KEY fails as soon as a
// lock or a left or right bit is set as well.
enum {
	B_SHIFT_KEY = 0x00000001,
	B_COMMAND_KEY = 0x00000002,
	B_CONTROL_KEY = 0x00000004,
	B_CAPS_LOCK = 0x00000008,
	B_SCROLL_LOCK = 0x00000010,
	B_NUM_LOCK = 0x00000020,
	B_OPTION_KEY = 0x00000040,
	B_MENU_KEY = 0x00000080,
	B_LEFT_SHIFT_KEY = 0x00000100,
	B_RIGHT_SHIFT_KEY = 0x00000200,
	B_LEFT_COMMAND_KEY = 0x00000400,
	B_RIGHT_COMMAND_KEY = 0x00000800,
	B_LEFT_CONTROL_KEY = 0x00001000,
	B_RIGHT_CONTROL_KEY = 0x00002000,
	B_LEFT_OPTION_KEY = 0x00004000,
	B_RIGHT_OPTION_KEY = 0x00008000
};

// Bits, so buttons held together add up: 0x03 is primary and secondary.
enum {
	B_PRIMARY_MOUSE_BUTTON = 0x01,
	B_SECONDARY_MOUSE_BUTTON = 0x02,
	B_TERTIARY_MOUSE_BUTTON = 0x04
};

enum border_style {
	B_PLAIN_BORDER,
	B_FANCY_BORDER,
	B_NO_BORDER
};

enum orientation {
	B_HORIZONTAL,
	B_VERTICAL
};

enum alignment {
	B_ALIGN_LEFT,
	B_ALIGN_RIGHT,
	B_ALIGN_CENTER
};

enum join_mode {
	B_ROUND_JOIN = 0,
	B_MITER_JOIN,
	B_BEVEL_JOIN,
	B_BUTT_JOIN,
	B_SQUARE_JOIN
};

// Caps borrow the numbers of the matching joins, which gives 0, 3 and 4 with a gap. Don't use a
// cap as an index into a three-entry table.
enum cap_mode {
	B_ROUND_CAP = B_ROUND_JOIN,
	B_BUTT_CAP = B_BUTT_JOIN,
	B_SQUARE_CAP = B_SQUARE_JOIN
};

inline constexpr float B_DEFAULT_MITER_LIMIT = 10.0f;

enum button_width {
	B_WIDTH_AS_USUAL,
	B_WIDTH_FROM_WIDEST,
	B_WIDTH_FROM_LABEL
};

// Which interface colour ui_color() gives.
enum color_which {
	B_PANEL_BACKGROUND_COLOR = 1,
	B_MENU_BACKGROUND_COLOR = 2,
	B_WINDOW_TAB_COLOR = 3,
	B_KEYBOARD_NAVIGATION_COLOR = 4,
	B_DESKTOP_COLOR = 5,
	B_MENU_SELECTION_BACKGROUND_COLOR = 6,
	B_MENU_ITEM_TEXT_COLOR = 7,
	B_MENU_SELECTED_ITEM_TEXT_COLOR = 8,
	B_MENU_SELECTED_BORDER_COLOR = 9,
	B_PANEL_TEXT_COLOR = 10,
	B_DOCUMENT_BACKGROUND_COLOR = 11,
	B_DOCUMENT_TEXT_COLOR = 12,
	B_CONTROL_BACKGROUND_COLOR = 13,
	B_CONTROL_TEXT_COLOR = 14,
	B_CONTROL_BORDER_COLOR = 15,
	B_CONTROL_HIGHLIGHT_COLOR = 16,
	B_NAVIGATION_PULSE_COLOR = 17,
	B_SHINE_COLOR = 18,
	B_SHADOW_COLOR = 19,
	B_TOOLTIP_BACKGROUND_COLOR = 20,
	B_TOOLTIP_TEXT_COLOR = 21,

	// Second names for values above; a switch that lists both names of a pair doesn't compile.
	B_UI_PANEL_BACKGROUND_COLOR = B_PANEL_BACKGROUND_COLOR,
	B_NAVIGATION_BASE_COLOR = B_KEYBOARD_NAVIGATION_COLOR
};

rgb_color ui_color(color_which which);

// A lower factor is lighter, so B_LIGHTEN_2_TINT lies further from B_NO_TINT than B_LIGHTEN_1_TINT
// does, while the darkening steps rise with their number.
inline constexpr float B_LIGHTEN_MAX_TINT = 0.0f;
inline constexpr float B_LIGHTEN_2_TINT = 0.385f;
inline constexpr float B_LIGHTEN_1_TINT = 0.590f;
inline constexpr float B_NO_TINT = 1.0f;
inline constexpr float B_DARKEN_1_TINT = 1.147f;
inline constexpr float B_DARKEN_2_TINT = 1.295f;
inline constexpr float B_DARKEN_3_TINT = 1.407f;
inline constexpr float B_DARKEN_4_TINT = 1.555f;
inline constexpr float B_DARKEN_MAX_TINT = 2.0f;
// The next three follow the general steps, so changing a step changes these uses too.
inline constexpr float B_DISABLED_LABEL_TINT = B_DARKEN_3_TINT;
inline constexpr float B_HIGHLIGHT_BACKGROUND_TINT = B_DARKEN_2_TINT;
inline constexpr float B_DISABLED_MARK_TINT = B_LIGHTEN_2_TINT;

// Below 1 the colour moves towards white (0 is white), above 1 towards
// black (2 is black).
rgb_color tint_color(rgb_color color, float tint);

// Windows.
enum window_type {
	B_UNTYPED_WINDOW = 0,
	B_TITLED_WINDOW = 1,
	B_MODAL_WINDOW = 3,
	B_DOCUMENT_WINDOW = 11,
	B_BORDERED_WINDOW = 20,
	B_FLOATING_WINDOW = 21
};

// Several looks have the number of the window type of the same name, but not all: floating is 7
// here and 21 in window_type. Convert by name, not with a cast.
enum window_look {
	B_BORDERED_WINDOW_LOOK = 20,
	B_NO_BORDER_WINDOW_LOOK = 19,
	B_TITLED_WINDOW_LOOK = 1,
	B_DOCUMENT_WINDOW_LOOK = 11,
	B_MODAL_WINDOW_LOOK = 3,
	B_FLOATING_WINDOW_LOOK = 7
};

// Modal feels are 1 to 3 and floating feels 4 to 6; in both groups the application feel comes
// before the subset feel by number, unlike the order of the lines.
enum window_feel {
	B_NORMAL_WINDOW_FEEL = 0,
	B_MODAL_SUBSET_WINDOW_FEEL = 2,
	B_MODAL_APP_WINDOW_FEEL = 1,
	B_MODAL_ALL_WINDOW_FEEL = 3,
	B_FLOATING_SUBSET_WINDOW_FEEL = 5,
	B_FLOATING_APP_WINDOW_FEEL = 4,
	B_FLOATING_ALL_WINDOW_FEEL = 6
};

// Most bits take something away, so 0 leaves a window movable, closable and resizable.
// B_NOT_RESIZABLE is a bit of its own: setting both the H and V bits gives 0x600 and leaves 0x02
// clear, so a test for a fixed size has to look at all three.
enum {
	B_NOT_MOVABLE = 0x00000001,
	B_NOT_CLOSABLE = 0x00000020,
	B_NOT_ZOOMABLE = 0x00000040,
	B_NOT_MINIMIZABLE = 0x00004000,
	B_NOT_RESIZABLE = 0x00000002,
	B_NOT_H_RESIZABLE = 0x00000200,
	B_NOT_V_RESIZABLE = 0x00000400,
	B_AVOID_FRONT = 0x00000080,
	B_AVOID_FOCUS = 0x00002000,
	B_WILL_ACCEPT_FIRST_CLICK = 0x00000010,
	B_OUTLINE_RESIZE = 0x00001000,
	B_NO_WORKSPACE_ACTIVATION = 0x00000100,
	B_NOT_ANCHORED_ON_ACTIVATE = 0x00020000,
	B_ASYNCHRONOUS_CONTROLS = 0x00080000,
	B_QUIT_ON_WINDOW_CLOSE = 0x00100000
};

#define B_CURRENT_WORKSPACE 0
#define B_ALL_WORKSPACES 0xffffffff

// Views.
enum {
	// These flags stay in the upper bits, the lowest being 0x00400000, while a resizing mode fills
	// only the lower 16, so the two can share a 32-bit word. The top flag needs an unsigned type.
	B_FULL_UPDATE_ON_RESIZE = 0x80000000UL,
	_B_RESERVED1_ = 0x40000000UL,
	B_WILL_DRAW = 0x20000000UL,
	B_PULSE_NEEDED = 0x10000000UL,
	B_NAVIGABLE_JUMP = 0x08000000UL,
	B_FRAME_EVENTS = 0x04000000UL,
	B_NAVIGABLE = 0x02000000UL,
	B_SUBPIXEL_PRECISE = 0x01000000UL,
	B_DRAW_ON_CHILDREN = 0x00800000UL,
	B_INPUT_METHOD_AWARE = 0x00400000UL
};

// Resizing modes: what each edge of a view follows in its parent.
#define _VIEW_LEFT_ 1UL
// The edge codes are numbers, not bits: right (3) equals left | top, so they can't be combined
// with | inside one field of a rule.
#define _VIEW_TOP_ 2UL
#define _VIEW_RIGHT_ 3UL
#define _VIEW_BOTTOM_ 4UL
#define _VIEW_CENTER_ 5UL
// Packs one edge code into each four bits, in the order left, top, right, bottom.
// B_FOLLOW_ALL_SIDES becomes 0x1234.
#define _rule_(l, t, r, b) (((l) << 12) | ((t) << 8) | ((r) << 4) | (b))

#define B_FOLLOW_NONE 0
#define B_FOLLOW_ALL_SIDES _rule_(_VIEW_LEFT_, _VIEW_TOP_, _VIEW_RIGHT_, _VIEW_BOTTOM_)
#define B_FOLLOW_ALL B_FOLLOW_ALL_SIDES
// Both the left and the right edge follow the parent's left, which keeps the width. The horizontal
// modes leave the vertical fields 0 and the reverse, so one of each combines with |: left and top
// give 0x1010 | 0x0202 = 0x1212.
#define B_FOLLOW_LEFT _rule_(_VIEW_LEFT_, 0, _VIEW_LEFT_, 0)
#define B_FOLLOW_RIGHT _rule_(_VIEW_RIGHT_, 0, _VIEW_RIGHT_, 0)
// Not the same as B_FOLLOW_LEFT | B_FOLLOW_RIGHT: that is 0x1010 | 0x3030 = 0x3030, which is just
// B_FOLLOW_RIGHT. This mode is 0x1030.
#define B_FOLLOW_LEFT_RIGHT _rule_(_VIEW_LEFT_, 0, _VIEW_RIGHT_, 0)
#define B_FOLLOW_H_CENTER _rule_(_VIEW_CENTER_, 0, _VIEW_CENTER_, 0)
#define B_FOLLOW_TOP _rule_(0, _VIEW_TOP_, 0, _VIEW_TOP_)
#define B_FOLLOW_BOTTOM _rule_(0, _VIEW_BOTTOM_, 0, _VIEW_BOTTOM_)
// As with left and right, joining the top and bottom modes with | gives 0x0606, which is no mode
// here, instead of 0x0204.
#define B_FOLLOW_TOP_BOTTOM _rule_(0, _VIEW_TOP_, 0, _VIEW_BOTTOM_)
#define B_FOLLOW_V_CENTER _rule_(0, _VIEW_CENTER_, 0, _VIEW_CENTER_)

// Mouse transit codes given to MouseMoved.
enum {
	B_ENTERED_VIEW = 0,
	B_INSIDE_VIEW,
	B_EXITED_VIEW,
	B_OUTSIDE_VIEW
};

// SetMouseEventMask.
enum {
	B_POINTER_EVENTS = 0x00000001,
	B_KEYBOARD_EVENTS = 0x00000002
};

// These options reuse the numbers of the event bits above, so they must travel in a separate
// argument and not be mixed into the event mask.
enum {
	B_LOCK_WINDOW_FOCUS = 0x00000001,
	B_SUSPEND_VIEW_FOCUS = 0x00000002,
	B_NO_POINTER_HISTORY = 0x00000004
};

// View bitmaps.
enum {
	B_TILE_BITMAP_X = 0x00000001,
	B_TILE_BITMAP_Y = 0x00000002,
	// Both tiling bits together; a plain & test is already true when only one direction is set.
	B_TILE_BITMAP = 0x00000003
};

enum {
	B_OVERLAY_FILTER_HORIZONTAL = 0x00010000,
	B_OVERLAY_FILTER_VERTICAL = 0x00020000,
	B_OVERLAY_MIRROR = 0x00040000,
	B_OVERLAY_TRANSFER_CHANNEL = 0x00080000
};

// Keyboard and pointer.
struct key_info {
	uint32 modifiers;
	// Sixteen bytes hold 128 bits, one for each key.
	uint8 key_states[16];
};

uint32 modifiers();
status_t get_key_info(key_info* info);
void set_keyboard_locks(uint32 modifiers);
// The pointer on the screen and the buttons held.
status_t get_mouse(BPoint* where, uint32* buttons);

// The desktop's interface settings: merges the fields of "changes" into the
// stored settings (the message "be:settings" of
// "/boot/home/config/settings/UI_settings"; other fields stay) and rewrites
// the file. A stored file that is no message is left alone and the call
// fails.
class BMessage;
status_t update_ui_settings(const BMessage& changes, uint32 flags,
	BMessage* reserved = NULL);

// Workspaces.
int32 count_workspaces();
void set_workspace_count(int32 count);
// Workspaces are given here as an index, not as a bit mask like B_ALL_WORKSPACES.
int32 current_workspace();
void activate_workspace(int32 workspace);

#endif
