#include <IconLoader.h>

#include <Icon.h>

#include <new>


BIconLoader::BIconLoader(BNode& node, const char* prefix)
	:
	fNode(node),
	fPrefix(prefix != NULL ? prefix : "BEOS")
{
}


BIconLoader::~BIconLoader()
{
}


status_t
BIconLoader::InitCheck() const
{
	return fNode.InitCheck();
}


BIcon*
BIconLoader::GetIcon(const char* name, bool preload) const
{
	BIcon* icon = new(std::nothrow) BIcon(fNode, fPrefix.String(),
		name != NULL ? name : "STD_ICON");
	if (icon == NULL)
		return NULL;
	if (icon->InitCheck() != B_OK) {
		delete icon;
		return NULL;
	}
	if (preload)
		icon->PreloadAll();
	return icon;
}
