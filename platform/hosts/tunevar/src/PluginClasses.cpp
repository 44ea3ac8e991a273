// The defaults of the class-based plug-in interface. They live here, in
// the player's library that every plug-in file links, so that a class's
// own operation is told from a default by where its code is.
#include <TunevarPluginClasses.h>

#include <TunevarPlugins.h>

#include <string.h>

Plugin::Plugin(uint32 options)
	:
	fOptions(options)
{
}


Plugin::~Plugin()
{
}


PluginFactory::PluginFactory(uint32 options)
	:
	fOptions(options)
{
}


PluginFactory::~PluginFactory()
{
}


const char*
PluginFactory::ID()
{
	return "";
}


uint32
PluginFactory::Type()
{
	return PLUGIN_IS_FILTER;
}


const char*
PluginFactory::Name()
{
	return "";
}


const char*
PluginFactory::AboutText()
{
	return "";
}


void
PluginFactory::About()
{
}


BView*
PluginFactory::ConfigureView(BMessage* /*settings*/)
{
	return NULL;
}


Plugin*
PluginFactory::Create(const char* /*path*/, const char* /*header*/,
	uint32 /*size*/, plugin_info* /*info*/)
{
	return NULL;
}


FilterPlugin::FilterPlugin(uint32 options)
	:
	Plugin(options)
{
}


FilterPlugin::~FilterPlugin()
{
}


int32
FilterPlugin::Filter(int16* /*buffer*/, int32 /*frames*/,
	filter_info* /*info*/)
{
	return 0;
}


int32
FilterPlugin::FilterFloat(float** input, float** output, int32 frames,
	filter_info* /*info*/)
{
	for (int32 channel = 0; channel < 2; channel++) {
		if (output[channel] != input[channel])
			memcpy(output[channel], input[channel], frames * sizeof(float));
	}
	return 0;
}


void
FilterPlugin::FileChange(const char* /*name*/, const char* /*path*/)
{
}


BView*
FilterPlugin::Configure()
{
	return NULL;
}


void
FilterPlugin::SetConfig(BMessage* /*settings*/)
{
}


void
FilterPlugin::GetConfig(BMessage* /*settings*/)
{
}
