/*
 * Turns an entry_ref into its path and reads whole files into memory, reporting failure through
 * empty results.
 */
#include "EntryPath.h"

#include <File.h>
#include <Path.h>

#include <new>


BString
__de__ref__(entry_ref entry)
{
	BPath path(&entry);
	if (path.InitCheck() != B_OK)
		return BString();
	return BString(path.Path());
}


raw_data
ReadFileRaw(BString path)
{
	raw_data result = { NULL, 0 };
	BEntry entry(path.String(), true);
	if (entry.InitCheck() != B_OK)
		return result;
	BFile file(&entry, B_READ_ONLY);
	off_t size = 0;
	if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK || size < 0
		|| size > (off_t)UINT32_MAX)
		return result;

	// An empty file still gets one byte of storage, so its data is not NULL and it differs from a
	// failed read, though both have size 0.
	std::unique_ptr<uint8[]> data(new(std::nothrow) uint8[size > 0 ? size : 1]);
	if (!data)
		return result;
	ssize_t got = file.ReadAt(0, data.get(), size);
	if (got != (ssize_t)size)
		return result;
	result.data = std::move(data);
	result.size = (uint32)size;
	return result;
}
