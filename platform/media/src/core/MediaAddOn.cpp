/*
 * Gives the default answers of a media add-on, which offers no flavours, creates no nodes and
 * starts none by itself, until a subclass overrides them.
 */
#include <MediaAddOn.h>


BMediaAddOn::BMediaAddOn(image_id image)
	:
	fImage(image),
	fAddon(-1)
{
}


BMediaAddOn::~BMediaAddOn()
{
}


status_t
BMediaAddOn::InitCheck(const char** _failureText)
{
	if (_failureText != NULL)
		*_failureText = "";
	return B_OK;
}


int32
BMediaAddOn::CountFlavors()
{
	return 0;
}


status_t
BMediaAddOn::GetFlavorAt(int32, const flavor_info**)
{
	return B_ERROR;
}


// A caller that passes no error pointer learns of the refusal from the NULL alone.
BMediaNode*
BMediaAddOn::InstantiateNodeFor(const flavor_info*, BMessage*,
	status_t* _error)
{
	if (_error != NULL)
		*_error = B_ERROR;
	return NULL;
}


status_t
BMediaAddOn::GetConfigurationFor(BMediaNode*, BMessage*)
{
	return B_ERROR;
}


bool
BMediaAddOn::WantsAutoStart()
{
	return false;
}


status_t
BMediaAddOn::AutoStart(int, BMediaNode**, int32*, bool*)
{
	return B_ERROR;
}


image_id
BMediaAddOn::ImageID()
{
	return fImage;
}


media_addon_id
BMediaAddOn::AddonID()
{
	return fAddon;
}
