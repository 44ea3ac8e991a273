// A stand-in for the web browser's view, for tests only: an add-on that the
// tests install under the browser's signature, so a shelf can make the
// view from the browser's archive. It keeps the archive it was made from and
// the commands it was sent, and hands both out through Archive().
#include <Archivable.h>
#include <Message.h>
#include <String.h>
#include <View.h>

#include <vector>


class NPBaseView : public BView {
public:
	NPBaseView(BMessage* archive);

	static BArchivable* Instantiate(BMessage* archive);
	virtual status_t Archive(BMessage* into, bool deep = true) const;
	virtual void MessageReceived(BMessage* message);
	virtual void Draw(BRect updateRect);

private:
	BMessage fMadeFrom;
	BString fURL;
	std::vector<BMessage> fCommands;
};


namespace {

BRect
FrameOf(BMessage* archive)
{
	BRect frame(0, 0, 99, 99);
	if (archive != NULL)
		archive->FindRect("_frame", &frame);
	return frame;
}


const char*
NameOf(BMessage* archive)
{
	const char* name = NULL;
	if (archive != NULL)
		archive->FindString("_name", &name);
	return name;
}


uint32
FlagsOf(BMessage* archive)
{
	int32 flags = B_WILL_DRAW;
	if (archive != NULL)
		archive->FindInt32("_flags", &flags);
	return (uint32)flags;
}

}	// namespace


NPBaseView::NPBaseView(BMessage* archive)
	:
	BView(FrameOf(archive), NameOf(archive), B_FOLLOW_NONE, FlagsOf(archive)),
	fMadeFrom(*archive)
{
	const char* url = NULL;
	if (archive->FindString("url", &url) == B_OK)
		fURL = url;
	SetViewColor(255, 255, 255);
}


BArchivable*
NPBaseView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, "NPBaseView"))
		return NULL;
	return new NPBaseView(archive);
}


status_t
NPBaseView::Archive(BMessage* into, bool deep) const
{
	status_t status = BView::Archive(into, deep);
	if (status != B_OK)
		return status;
	into->AddMessage("made_from", &fMadeFrom);
	into->AddString("url", fURL.String());
	for (const BMessage& command : fCommands)
		into->AddMessage("command", &command);
	return B_OK;
}


void
NPBaseView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case 'NPOP':
		{
			const char* url = NULL;
			if (message->FindString("be:url", &url) == B_OK)
				fURL = url;
			fCommands.push_back(*message);
			Invalidate();
			break;
		}
		case 'NPHM':
		case 'NPBK':
		case 'NPFW':
		case 'NPST':
		case 'NPRL':
			fCommands.push_back(*message);
			break;
		default:
			BView::MessageReceived(message);
	}
}


void
NPBaseView::Draw(BRect updateRect)
{
	(void)updateRect;
	SetHighColor(0, 0, 0);
	DrawString(fURL.String(), BPoint(40, 60));
}
