/*
 * Turns C++ plug-in objects into the plain tables of function pointers that the player calls. The
 * first get_plugin_list call made with an application object scans the plug-in folder; each
 * factory accepted gets a descriptor and a pool index, by which its entry points find it again.
 * Instantiating through a descriptor creates the filter, hands it back as the cookie and returns a
 * table of forwarders that cast the cookie back. Which pointers are set depends on comparing
 * vtable slots with those of plain base objects.
 */
#include "CppBridge.h"

#include <Application.h>
#include <List.h>
#include <Path.h>
#include <Roster.h>
#include <image.h>

#include <stdio.h>
#include <string.h>

#include <array>
#include <utility>

#include "DirWalker.h"

namespace {

BList sPluginList(20);
plugin_descriptor** sPlugins = NULL;

// The descriptors live until the add-on is unloaded
struct DescriptorsOwner {
	// Runs before sPluginList is destroyed, because statics of one source file go in reverse order
	// of construction; the list must stay declared above this object.
	~DescriptorsOwner()
	{
		for (int32 i = 0; i < sPluginList.CountItems(); i++)
			delete static_cast<plugin_descriptor*>(sPluginList.ItemAt(i));
		sPluginList.MakeEmpty();
		delete[] sPlugins;
		sPlugins = NULL;
	}
} sDescriptorsOwner;
// The factory each set of entry points serves
PluginFactory* sFactories[kEntryPoolSize];


// The vtable slot of a virtual operation, from the pointer to it (a
// virtual one holds one more than its byte offset in the vtable).
template<typename Method>
int32
SlotOf(Method method)
{
	// Mirrors a member pointer of the Itanium C++ ABI, with the function word first.
	struct {
		uintptr_t	pointer;
		ptrdiff_t	adjustment;
	} raw;
	static_assert(sizeof(method) == sizeof(raw), "an unexpected member pointer");
	memcpy(&raw, &method, sizeof(raw));
	if ((raw.pointer & 1) == 0)
		return -1;
	// With 8-byte pointers, the slot at byte offset 24 is stored as 25, and (25 - 1) / 8 gives
	// slot 3.
	return (int32)((raw.pointer - 1) / sizeof(void*));
}


void* const*
VirtualTable(const void* object)
{
	return *static_cast<void* const* const*>(object);
}


int32
FactorySlot(int32 which)
{
	// The constants are mere labels: the slot comes from the member pointer, so other virtual
	// functions declared in between do not upset it.
	switch (which) {
		case CPlusAPIAccessor::kID: return SlotOf(&PluginFactory::ID);
		case CPlusAPIAccessor::kType: return SlotOf(&PluginFactory::Type);
		case CPlusAPIAccessor::kName: return SlotOf(&PluginFactory::Name);
		case CPlusAPIAccessor::kAboutText:
			return SlotOf(&PluginFactory::AboutText);
		case CPlusAPIAccessor::kAbout: return SlotOf(&PluginFactory::About);
		case CPlusAPIAccessor::kConfigureView:
			return SlotOf(&PluginFactory::ConfigureView);
		case CPlusAPIAccessor::kCreate: return SlotOf(&PluginFactory::Create);
	}
	return -1;
}


int32
FilterSlot(int32 which)
{
	switch (which) {
		case CPlusAPIAccessor::kFilter: return SlotOf(&FilterPlugin::Filter);
		case CPlusAPIAccessor::kFilterFloat:
			return SlotOf(&FilterPlugin::FilterFloat);
		case CPlusAPIAccessor::kFileChange:
			return SlotOf(&FilterPlugin::FileChange);
		case CPlusAPIAccessor::kConfigure:
			return SlotOf(&FilterPlugin::Configure);
		case CPlusAPIAccessor::kSetConfig:
			return SlotOf(&FilterPlugin::SetConfig);
		case CPlusAPIAccessor::kGetConfig:
			return SlotOf(&FilterPlugin::GetConfig);
	}
	return -1;
}


// Objects of the base classes themselves: their vtables hold the defaults
const PluginFactory sBaseFactory;
const FilterPlugin sBaseFilter;


// #pragma mark - forwarders


void
filechange(void* cookie, const char* name, const char* path)
{
	// The cookie must be the exact FilterPlugin pointer that CommonInstantiate stored, since a
	// cast from void* adjusts nothing.
	static_cast<FilterPlugin*>(cookie)->FileChange(name, path);
}


int32
filter_short(void* cookie, int16* buffer, int32 frames, filter_info* info)
{
	return static_cast<FilterPlugin*>(cookie)->Filter(buffer, frames, info);
}


BView*
configure(void* cookie)
{
	return static_cast<FilterPlugin*>(cookie)->Configure();
}


void
setconfig(void* cookie, BMessage* settings)
{
	static_cast<FilterPlugin*>(cookie)->SetConfig(settings);
}


void
getconfig(void* cookie, BMessage* settings)
{
	static_cast<FilterPlugin*>(cookie)->GetConfig(settings);
}


int32
filter_float(void* cookie, float** input, float** output, int32 frames,
	filter_info* info)
{
	return static_cast<FilterPlugin*>(cookie)->FilterFloat(input, output,
		frames, info);
}


// #pragma mark - common entries


void
CommonAbout(PluginFactory* factory)
{
	factory->About();
}


BView*
CommonConfigure(PluginFactory* factory, BMessage* settings)
{
	return factory->ConfigureView(settings);
}


void*
CommonInstantiate(PluginFactory* factory, void** cookie, const char* path,
	const char* header, uint32 size, plugin_info* info)
{
	if (cookie == NULL)
		return NULL;
	Plugin* plugin = factory->Create(path, header, size, info);
	if (plugin == NULL)
		return NULL;
	// Create returns the general Plugin type, but the table needs a FilterPlugin. On a mismatch
	// the object is deleted here and the caller's cookie stays unchanged.
	FilterPlugin* filter = dynamic_cast<FilterPlugin*>(plugin);
	if (filter == NULL) {
		printf("bad object type\n");
		fflush(stdout);
		delete plugin;
		return NULL;
	}
	*cookie = filter;
	return plugintofilterops(filter);
}


void
CommonDestroy(PluginFactory* /*factory*/, void* ops, void* cookie)
{
	// Frees both things CommonInstantiate made. The cookie becomes a FilterPlugin first and a
	// Plugin second, as going straight from void* would skip any pointer adjustment between the
	// two.
	delete static_cast<filter_plugin_ops*>(ops);
	delete static_cast<Plugin*>(static_cast<FilterPlugin*>(cookie));
}


// #pragma mark - the pool of entry points


// Each descriptor gets the entry points of one index, which know their
// factory by it: the player calls them without any context.
template<int Index>
void
AboutEntry()
{
	CommonAbout(sFactories[Index]);
}


template<int Index>
BView*
ConfigureEntry(BMessage* settings)
{
	return CommonConfigure(sFactories[Index], settings);
}


template<int Index>
void*
InstantiateEntry(void** cookie, const char* path, const char* header,
	uint32 size, plugin_info* info, TunevarBufferedReader* /*reader*/)
{
	return CommonInstantiate(sFactories[Index], cookie, path, header, size,
		info);
}


template<int Index>
void
DestroyEntry(void* ops, void* cookie)
{
	CommonDestroy(sFactories[Index], ops, cookie);
}


struct EntryPoints {
	void		(*about)();
	BView*		(*configure)(BMessage* settings);
	plugin_instantiate_func instantiate;
	void		(*destroy)(void* ops, void* cookie);
};


// Expands to one row per index at compile time: row 5 holds AboutEntry<5>, ConfigureEntry<5> and
// so on, which all read sFactories[5].
template<size_t... Index>
constexpr std::array<EntryPoints, sizeof...(Index)>
MakePool(std::index_sequence<Index...>)
{
	return {{ {AboutEntry<Index>, ConfigureEntry<Index>,
		InstantiateEntry<Index>, DestroyEntry<Index>}... }};
}


constexpr std::array<EntryPoints, kEntryPoolSize> kEntryPool
	= MakePool(std::make_index_sequence<kEntryPoolSize>());


plugin_descriptor*
MakeDescriptor(PluginFactory* factory, int32 index)
{
	// The entry points look the factory up here when called, so this must be set before the
	// descriptor is published. The index must be below kEntryPoolSize, which HandleCPlusPlugins
	// checks.
	sFactories[index] = factory;
	const EntryPoints& entries = kEntryPool[index];
	plugin_descriptor* descriptor = new plugin_descriptor;
	descriptor->desc_magic = PLUGIN_DESCRIPTOR_MAGIC;
	descriptor->desc_version = PLUGIN_DESCRIPTOR_VERSION;
	descriptor->id = factory->ID();
	descriptor->version = 1;
	descriptor->flags = factory->Type();
	descriptor->name = factory->Name();
	descriptor->about_text = factory->AboutText();
	descriptor->about = CPlusAPIAccessor::FactoryHasFunction(factory,
		CPlusAPIAccessor::kAbout) ? entries.about : NULL;
	descriptor->configure = CPlusAPIAccessor::FactoryHasFunction(factory,
		CPlusAPIAccessor::kConfigureView) ? entries.configure : NULL;
	descriptor->instantiate = entries.instantiate;
	descriptor->destroy = entries.destroy;
	return descriptor;
}

}	// namespace


bool
CPlusAPIAccessor::FactoryHasFunction(PluginFactory* factory, int32 which)
{
	// Looks at the constant alone, so it may come before the NULL test. An unknown constant such
	// as 7 gives -1, and so false.
	int32 slot = FactorySlot(which);
	if (factory == NULL || slot < 0)
		return false;
	// A class that inherits the default has the same function address in this slot as the base
	// object; an override changes it.
	if (VirtualTable(factory)[slot] == VirtualTable(&sBaseFactory)[slot])
		return false;
	// The option bits can only take away an operation that passed the vtable test, never add one.
	uint32 options = factory->Options();
	if (which == kAbout && (options & FACTORY_WITHDRAWS_ABOUT) != 0)
		return false;
	if (which == kConfigureView
		&& (options & FACTORY_WITHDRAWS_CONFIGURE_VIEW) != 0) {
		return false;
	}
	return true;
}


bool
CPlusAPIAccessor::FilterHasFunction(FilterPlugin* filter, int32 which)
{
	int32 slot = FilterSlot(which);
	if (filter == NULL || slot < 0)
		return false;
	if (VirtualTable(filter)[slot] == VirtualTable(&sBaseFilter)[slot])
		return false;
	if (which == kConfigure
		&& (filter->Options() & FILTER_WITHDRAWS_CONFIGURE) != 0) {
		return false;
	}
	return true;
}


filter_plugin_ops*
plugintofilterops(FilterPlugin* filter)
{
	filter_plugin_ops* ops = new filter_plugin_ops;
	// Operations not set below stay NULL. The caller owns the table; for plug-in instances
	// CommonDestroy frees it.
	memset(ops, 0, sizeof(*ops));
	ops->ops_magic = PLUGIN_FILTER_MAGIC;
	ops->ops_version = PLUGIN_FILTER_VERSION;
	typedef CPlusAPIAccessor A;
	if (A::FilterHasFunction(filter, A::kFileChange))
		ops->file_change = filechange;
	if (A::FilterHasFunction(filter, A::kFilter))
		ops->filter = filter_short;
	if (A::FilterHasFunction(filter, A::kConfigure))
		ops->configure = configure;
	if (A::FilterHasFunction(filter, A::kSetConfig))
		ops->set_config = setconfig;
	if (A::FilterHasFunction(filter, A::kGetConfig))
		ops->get_config = getconfig;
	if (A::FilterHasFunction(filter, A::kFilterFloat))
		ops->filter_float = filter_float;
	return ops;
}


void
HandleCPlusPlugins(const char* folder)
{
	DirWalker walker(folder, true, true);
	entry_ref ref;
	while (walker.NextRef(&ref) == B_OK) {
		BPath path(&ref);
		if (path.InitCheck() != B_OK)
			continue;
		image_id image = load_add_on(path.Path());
		if (image < 0)
			continue;
		get_plugin_factories_func getFactories;
		if (get_image_symbol(image, "GetPluginFactories", B_SYMBOL_TYPE_ANY,
				(void**)&getFactories) != B_OK) {
			unload_add_on(image);
			continue;
		}
		// The file stays loaded: its factories are used from now on
		BList factories(20);
		if (getFactories(&factories) != 0)
			continue;
		for (int32 i = 0; i < factories.CountItems(); i++) {
			PluginFactory* factory
				= static_cast<PluginFactory*>(factories.ItemAt(i));
			// The next free pool index. Skipped factories use none up, so indexes stay dense; with
			// 64 descriptors made, index 64 is the first refused.
			int32 index = sPluginList.CountItems();
			if (factory == NULL)
				continue;
			if (index >= kEntryPoolSize) {
				fprintf(stderr, "cppbridge: more than %d plug-ins, %s left out\n",
					(int)kEntryPoolSize, factory->Name());
				continue;
			}
			sPluginList.AddItem(MakeDescriptor(factory, index));
		}
	}
}


int32
CountPluginDescriptors()
{
	return sPluginList.CountItems();
}


plugin_descriptor*
PluginDescriptorAt(int32 index)
{
	return static_cast<plugin_descriptor*>(sPluginList.ItemAt(index));
}


extern "C" __attribute__((visibility("default"))) plugin_descriptor**
get_plugin_list()
{
	static bool handled = false;
	// A call made before the application object exists leaves the flag clear, so a later one can
	// still scan. Once set it stays set, even if the folder lookup fails, so this function scans
	// at most once.
	if (!handled && be_app != NULL) {
		handled = true;
		app_info info;
		BPath folder;
		if (be_app->GetAppInfo(&info) == B_OK
			&& folder.SetTo(&info.ref) == B_OK
			&& folder.GetParent(&folder) == B_OK
			&& folder.Append("Plugins") == B_OK) {
			HandleCPlusPlugins(folder.Path());
		}
	}

	// Callers must not keep the array across calls: the previous one is freed here, while the
	// descriptors it pointed to live on.
	delete[] sPlugins;
	int32 count = sPluginList.CountItems();
	// One extra element for the closing NULL: four descriptors make an array of five.
	sPlugins = new plugin_descriptor*[count + 1];
	for (int32 i = 0; i < count; i++)
		sPlugins[i] = PluginDescriptorAt(i);
	sPlugins[count] = NULL;
	return sPlugins;
}
