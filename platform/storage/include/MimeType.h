// A MIME type ("super/sub" or a bare "super") and what the MIME database
// keeps for it.
//
// The database lies in the root as files with attributes: the type
// "text/plain" is the file "/boot/home/config/settings/beos_mime/text/plain"
// (names lower-cased), a super type is the folder above its subtypes. Each
// carries "META:TYPE" (the type as installed, letter case kept),
// "META:S:DESC", "META:PREF_APP", "META:PPATH" (application hint),
// "META:EXTENS", "META:ATTR_INFO" and "META:SUPP_TYPES" (flattened
// messages), the icons "META:L:STD_ICON" (32 x 32) and "META:M:STD_ICON"
// (16 x 16) as B_CMAP8 bytes, and an application's icons for other types
// as "META:L:<type>" and "META:M:<type>".
//
// Types compare without regard to letter case. Setters install a type that
// is not installed yet; getters of a type not installed fail with
// B_ENTRY_NOT_FOUND.
#ifndef _MIME_TYPE_H
#define _MIME_TYPE_H

#include <Mime.h>

#include <string>

class BBitmap;
class BMessage;
struct entry_ref;

class BMimeType {
public:
								BMimeType();
								BMimeType(const char* type);
	virtual						~BMimeType();

			status_t			SetTo(const char* type);
			void				Unset();
			status_t			InitCheck() const;

			const char*			Type() const;
			bool				IsValid() const;
	static	bool				IsValid(const char* type);
			bool				IsSupertypeOnly() const;
			status_t			GetSupertype(BMimeType* supertype) const;
			bool				Contains(const BMimeType* type) const;
			bool				operator==(const BMimeType& type) const;
			bool				operator==(const char* type) const;

			bool				IsInstalled() const;
			// B_FILE_EXISTS when the type is installed already.
			status_t			Install();

			status_t			GetShortDescription(char* description) const;
			status_t			SetShortDescription(const char* description);

			status_t			GetPreferredApp(char* signature,
									app_verb verb = B_OPEN) const;
			status_t			SetPreferredApp(const char* signature,
									app_verb verb = B_OPEN);

			status_t			GetAppHint(entry_ref* ref) const;
			status_t			SetAppHint(const entry_ref* ref);

			// B_CMAP8 icons whose bounds match the size; NULL removes.
			status_t			GetIcon(BBitmap* icon, icon_size size) const;
			status_t			SetIcon(const BBitmap* icon, icon_size size);
			// The icon this application type shows for files of another.
			status_t			GetIconForType(const char* type,
									BBitmap* icon, icon_size size) const;
			status_t			SetIconForType(const char* type,
									const BBitmap* icon, icon_size size);

			// "extensions": strings, without the dot.
			status_t			GetFileExtensions(BMessage* extensions) const;
			status_t			SetFileExtensions(const BMessage* extensions);

			// "attr:name", "attr:public_name", "attr:type", ...
			status_t			GetAttrInfo(BMessage* info) const;
			status_t			SetAttrInfo(const BMessage* info);

			// Of an application type: "types", the types it opens.
			status_t			GetSupportedTypes(BMessage* types) const;
			status_t			SetSupportedTypes(const BMessage* types);

			// "applications": the signatures of the applications that
			// open this type, those naming it exactly first, then those
			// naming its super type; "be:sub" and "be:super" count them.
			status_t			GetSupportingApps(BMessage* signatures) const;

private:
			std::string			fType;
			status_t			fInitStatus;
};

#endif
