// The resources of a program file: typed pieces of data (images, strings,
// anything else) found by type and id or by type and name.
//
// The build links a program's resources into it (see vx_add_resources and
// ResourceFormat.h); they are read-only here. Data returned by
// LoadResource() stays valid while the BResources object lives.
#ifndef _RESOURCES_H
#define _RESOURCES_H

#include <SupportDefs.h>

class BFile;

namespace BPrivate {
class ResourceData;
}

class BResources {
public:
								BResources();
	// clobber asks to start the file's resources afresh, which a program
	// file built here does not allow.
								BResources(const BFile* file,
									bool clobber = false);
	virtual						~BResources();

								BResources(const BResources&) = delete;
			BResources&			operator=(const BResources&) = delete;

			status_t			SetTo(const BFile* file, bool clobber = false);
			void				Unset();
			status_t			InitCheck() const;

			const void*			LoadResource(type_code type, int32 id,
									size_t* outSize);
			const void*			LoadResource(type_code type, const char* name,
									size_t* outSize);

			bool				HasResource(type_code type, int32 id);
			bool				HasResource(type_code type, const char* name);

			bool				GetResourceInfo(int32 byIndex,
									type_code* typeFound, int32* idFound,
									const char** nameFound,
									size_t* lengthFound);
			bool				GetResourceInfo(type_code byType,
									int32 andIndex, int32* idFound,
									const char** nameFound,
									size_t* lengthFound);
			bool				GetResourceInfo(type_code byType, int32 andID,
									const char** nameFound,
									size_t* lengthFound);
			bool				GetResourceInfo(type_code byType,
									const char* andName, int32* idFound,
									size_t* lengthFound);
			bool				GetResourceInfo(const void* byPointer,
									type_code* typeFound, int32* idFound,
									size_t* lengthFound,
									const char** nameFound);

private:
			BPrivate::ResourceData* fData;
			status_t			fInitStatus;

	friend class BPrivate::ResourceData;
};

#endif
