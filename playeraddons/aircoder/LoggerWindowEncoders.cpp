// The encoder descriptions beside the plug-in and the command of each
// description and stream-format preset.
#include "LoggerWindow.h"

#include <Path.h>

#include "DirWalker.h"

const char* const kDescriptionFolder = "(Aircoder)";


// The commands are built even when no folder is found, which leaves an empty list and an encoder
// popup without items.
void
LoggerWindow::_FindEncoders(entry_ref* pluginFile)
{
	if (pluginFile != NULL && pluginFile->name != NULL) {
		BPath file;
		BPath folder;
		if (file.SetTo(pluginFile) == B_OK && file.GetParent(&folder) == B_OK
			&& folder.Append(kDescriptionFolder) == B_OK) {
			// Folders in parentheses hold what is not a description
			DirWalker walker(folder.Path(), true, true);
			// A file that yields no template is passed over; the walk goes on with the next.
			entry_ref file;
			while (walker.NextRef(&file) == B_OK)
				ParseEncoderConfig(&file);
		}
	}
	MakeEncoderStrings();
}


status_t
LoggerWindow::ParseEncoderConfig(entry_ref* file)
{
	BPath path;
	status_t status = path.SetTo(file);
	if (status != B_OK)
		return status;
	BString commandTemplate;
	status = ReadEncoderTemplate(path.Path(), commandTemplate);
	if (status != B_OK)
		return status;
	// Name and command are added together, after every check has passed, so that the same index
	// finds both.
	fEncoders.AddString("name", file->name);
	fEncoders.AddString("command", commandTemplate);
	fEncoderCount++;
	return B_OK;
}


void
LoggerWindow::MakeEncoderStrings()
{
	fEncoderStrings.clear();
	const char* commandTemplate;
	for (int32 i = 0; fEncoders.FindString("command", i, &commandTemplate)
			== B_OK; i++) {
		// A command that could not be expanded is stored too, marked as not valid: leaving it out
		// would shift the records behind it away from encoder * kPresetCount + preset.
		for (int32 preset = 0; preset < kPresetCount; preset++) {
			fEncoderStrings.push_back(ExpandTemplate(commandTemplate,
				encoderpreset[preset]));
		}
	}
}


// The pointer holds until MakeEncoderStrings() next rebuilds the list.
const EncoderString*
LoggerWindow::EncoderStringAt(int32 index) const
{
	if (index < 0 || index >= (int32)fEncoderStrings.size())
		return NULL;
	return &fEncoderStrings[index];
}
