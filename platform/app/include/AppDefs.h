// Message codes with a meaning to the kits, and the launch flags of
// applications.
#ifndef _APP_DEFS_H
#define _APP_DEFS_H

#include <SupportDefs.h>

// Application and looper messages.
enum {
	// A code is four characters packed into an integer; GCC and Clang put the first one in the
	// highest byte, so '_ABR' is 0x5f414252.
	B_ABOUT_REQUESTED			= '_ABR',
	B_APP_ACTIVATED				= '_ACT',
	B_ARGV_RECEIVED				= '_ARG',
	B_QUIT_REQUESTED			= '_QRQ',
	// The same value as B_QUIT_REQUESTED: a receiver cannot tell the two apart by the code, and
	// one switch cannot have a case for each.
	B_CLOSE_REQUESTED			= '_QRQ',
	B_CANCEL					= '_CNC',
	B_KEY_DOWN					= '_KYD',
	B_KEY_UP					= '_KYU',
	B_UNMAPPED_KEY_DOWN			= '_UKD',
	B_UNMAPPED_KEY_UP			= '_UKU',
	B_MODIFIERS_CHANGED			= '_MCH',
	B_MINIMIZE					= '_WMN',
	B_MOUSE_DOWN				= '_MDN',
	B_MOUSE_MOVED				= '_MMV',
	B_MOUSE_ENTER_EXIT			= '_MEX',
	B_MOUSE_UP					= '_MUP',
	B_MOUSE_WHEEL_CHANGED		= '_MWC',
	B_OPEN_IN_WORKSPACE			= '_OWS',
	B_PRINTER_CHANGED			= '_PCH',
	B_PULSE						= '_PUL',
	B_READY_TO_RUN				= '_RTR',
	B_REFS_RECEIVED				= '_RRC',
	B_SCREEN_CHANGED			= '_SCH',
	B_VALUE_CHANGED				= '_VCH',
	B_VIEW_MOVED				= '_VMV',
	B_VIEW_RESIZED				= '_VRS',
	// Shares its value with B_APP_ACTIVATED, so only the receiver or the message's contents can
	// tell which is meant.
	B_WINDOW_ACTIVATED			= '_ACT',
	B_WINDOW_MOVED				= '_WMV',
	B_WINDOW_RESIZED			= '_WRS',
	B_WORKSPACES_CHANGED		= '_WCG',
	B_WORKSPACE_ACTIVATED		= '_WAC',
	B_ZOOM						= '_WZM'
};

// Other commands of the kits.
enum {
	// These codes travel in the same field of a message as those above, so a new one must differ
	// from both lists.
	B_SET_PROPERTY				= 'PSET',
	B_GET_PROPERTY				= 'PGET',
	B_CREATE_PROPERTY			= 'PCRT',
	B_DELETE_PROPERTY			= 'PDEL',
	B_COUNT_PROPERTIES			= 'PCNT',
	B_EXECUTE_PROPERTY			= 'PEXE',
	B_GET_SUPPORTED_SUITES		= 'SUIT',
	B_UNDO						= 'UNDO',
	B_CUT						= 'CCUT',
	B_COPY						= 'COPY',
	B_PASTE						= 'PSTE',
	B_SELECT_ALL				= 'SALL',
	B_SAVE_REQUESTED			= 'SAVE',
	B_MESSAGE_NOT_UNDERSTOOD	= 'MNOT',
	B_NO_REPLY					= 'NONE',
	B_REPLY						= 'RPLY',
	B_SIMPLE_DATA				= 'DATA',
	B_MIME_DATA					= 'MIME',
	B_ARCHIVED_OBJECT			= 'ARCV',
	B_UPDATE_STATUS_BAR			= 'SBUP',
	B_RESET_STATUS_BAR			= 'SBRS',
	B_NODE_MONITOR				= 'NDMN',
	B_QUERY_UPDATE				= 'QUPD',
	B_ENDORSABLE				= 'ENDO',
	B_COPY_TARGET				= 'DDCP',
	B_MOVE_TARGET				= 'DDMV',
	B_TRASH_TARGET				= 'DDRM',
	B_LINK_TARGET				= 'DDLN',
	B_INPUT_DEVICES_CHANGED		= 'IDCH',
	B_INPUT_METHOD_EVENT		= 'IMEV',
	B_WINDOW_MOVE_TO			= 'WDMT',
	B_WINDOW_MOVE_BY			= 'WDMB',
	B_SILENT_RELAUNCH			= 'AREL',
	B_OBSERVER_NOTICE_CHANGE	= 'NTCH',
	B_CONTROL_INVOKED			= 'CIVK',
	B_CONTROL_MODIFIED			= 'CMOD'
};

// Notices of the roster to its watchers.
enum {
	B_SOME_APP_LAUNCHED			= 'BRAS',
	B_SOME_APP_QUIT				= 'BRAQ',
	B_SOME_APP_ACTIVATED		= 'BRAW'
};

// Launch flags of an application ("BEOS:APP_FLAGS").
#define B_SINGLE_LAUNCH			(0x0)
#define B_MULTIPLE_LAUNCH		(0x1)
#define B_EXCLUSIVE_LAUNCH		(0x2)
// The launch mode is a number in the low two bits, not a set of flags. Single launch is 0 and can
// be tested only after masking: flags of 0x6 give 0x2, exclusive, with the background bit 0x4 set
// beside it.
#define B_LAUNCH_MASK			(0x3)
// This bit and the next lie outside the mask and combine with any launch mode.
#define B_BACKGROUND_APP		(0x4)
#define B_ARGV_ONLY				(0x8)
#define _B_APP_INFO_RESERVED1_	(0x10000000)

#endif
