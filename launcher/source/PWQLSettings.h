// The launcher's coded preference store: twenty preferences named by their
// P_ codes, kept in one message and in the file
// "/boot/home/config/settings/WQL" as that message flattened. Watchers
// registered for a code are posted a message of their own choosing when a
// preference whose code shares a bit with it changes.
#ifndef _PWQL_SETTINGS_H
#define _PWQL_SETTINGS_H

#include <SupportDefs.h>

class BHandler;
class BMessage;

// The watchers: a growable array of entries, in the order they came.
class notArray {
public:
	struct Entry {
		BHandler*	handler;
		BMessage*	message;	// the caller's, kept alive while it watches
		uint32		mask;		// the codes registered, ORed together
		bool		removed;
	};

								notArray();
								~notArray();

	// Appends one empty entry.
			void				grow_list();
	// Drops every entry of the handler; the others keep their order.
			void				DeleteWatcher(BHandler* handler);

			int32				CountEntries() const { return fCount; }
			Entry&				EntryAt(int32 index) { return fEntries[index]; }

private:
								notArray(const notArray&);
			notArray&			operator=(const notArray&);

			Entry*				fEntries;
			int32				fCount;
};


class PWQLSettings {
public:
								PWQLSettings();
								~PWQLSettings();

	// Reads the store file, or makes the defaults (without notices) when
	// it cannot be opened. Does nothing while the file is kept.
			void				Load();
	// Writes the current preferences to the store file, only while the
	// file is kept.
			void				Save();
	// While set, the store owns its file: Save writes it and Load leaves
	// the current preferences alone. Clear when the store is made.
			void				SetKeepsFile(bool keep) { fKeepsFile = keep; }
			bool				KeepsFile() const { return fKeepsFile; }

			void				GenerateDefaults(bool notify);
	// Adds the default of every preference the current message lacks.
			void				CheckPrefs();

	// Replaces the preference's 4 bytes with those at data, then tells its
	// watchers.
			void				Set(uint32 code, void* data);
	// The preference's 4 bytes in the current message, or NULL.
			const void*			GetCurrent(uint32 code);
			uint32				GetDefault(uint32 code);
			type_code			GetType(uint32 code);

			bool				CanRevert();
	// Makes the message as last loaded or saved the current one again.
			void				Revert(bool notify);

	// Posts message to the handler's looper whenever a preference whose
	// code shares a bit with code changes. B_BAD_VALUE without a message
	// or a handler, or for a code above the last.
			status_t			Watch(uint32 code, BMessage* message,
									BHandler* handler);
			void				StopWatching(BHandler* handler);

private:
								PWQLSettings(const PWQLSettings&);
			PWQLSettings&		operator=(const PWQLSettings&);

			void				_AddDefault(uint32 code);
			void				_Notify(uint32 code);
			void				_NotifyAll();
	// Makes message the current one (and the saved one too when asked),
	// deleting what neither keeps.
			void				_Replace(BMessage* current, BMessage* saved);

			BMessage*			fSets;
			BMessage*			fSaved;
			bool				fKeepsFile;
			notArray			fWatchers;
};

#endif
