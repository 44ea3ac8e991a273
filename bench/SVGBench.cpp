// The icon library's SVG renderer against librsvg, both in this process, on
// the same small SVG files (the renderer's test corpus, and the icons of the
// system's own programs): the time to parse one document and draw it into a
// fresh picture of 32 or 64 pixels square. Each file is read into memory
// once; every iteration parses it again. After the runs, the ratio of ours
// to librsvg (CPU time per icon) is printed per file and size, and for each
// of the two sets.
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <Bitmap.h>
#include <DataIO.h>
#include <SVGRenderer.h>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Document {
	std::string	name;
	std::string	text;
};

const int kSizes[] = { 32, 64 };


Document
ReadDocument(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	std::stringstream text;
	text << file.rdbuf();
	size_t slash = path.rfind('/');
	std::string name = path.substr(slash == std::string::npos ? 0
		: slash + 1);
	return { name.substr(0, name.size() - 4), text.str() };
}


// The test corpus: every SVG file of the folder.
std::vector<Document>
ReadCorpus()
{
	std::vector<Document> corpus;
	DIR* folder = opendir(SVG_CORPUS);
	if (folder == NULL)
		return corpus;
	while (struct dirent* entry = readdir(folder)) {
		std::string name = entry->d_name;
		if (name.size() < 5 || name.compare(name.size() - 4, 4, ".svg") != 0)
			continue;
		corpus.push_back(ReadDocument(std::string(SVG_CORPUS) + "/" + name));
	}
	closedir(folder);
	std::sort(corpus.begin(), corpus.end(),
		[](const Document& a, const Document& b) { return a.name < b.name; });
	return corpus;
}


// The programs' own icons: the files listed, separated by commas.
std::vector<Document>
ReadIcons()
{
	std::vector<Document> icons;
	std::string list = SVG_ICONS;
	size_t start = 0;
	while (start < list.size()) {
		size_t end = list.find(',', start);
		if (end == std::string::npos)
			end = list.size();
		if (end > start)
			icons.push_back(ReadDocument(list.substr(start, end - start)));
		start = end + 1;
	}
	return icons;
}


// Ours: parse the text and draw it into a new B_RGBA32 picture.
bool
DrawOurs(const std::string& text, int size)
{
	BBitmap picture(BRect(0, 0, size - 1, size - 1), B_RGBA32);
	BMemoryIO stream(text.data(), text.size());
	BSVGRenderer renderer;
	if (renderer.Load(stream) != B_OK)
		return false;
	if (renderer.Render(&picture, size, size) != B_OK)
		return false;
	benchmark::DoNotOptimize(picture.Bits());
	return true;
}


// librsvg: parse the text (at the same 90 dpi) and draw it into a new ARGB
// picture.
bool
DrawLibrsvg(const std::string& text, int size)
{
	GError* error = NULL;
	RsvgHandle* handle = rsvg_handle_new_from_data(
		(const guint8*)text.data(), text.size(), &error);
	if (handle == NULL) {
		g_clear_error(&error);
		return false;
	}
	rsvg_handle_set_dpi(handle, 90);
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
		size, size);
	cairo_t* context = cairo_create(surface);
	RsvgRectangle viewport = { 0, 0, (double)size, (double)size };
	bool drawn = rsvg_handle_render_document(handle, context, &viewport,
		&error);
	g_clear_error(&error);
	cairo_surface_flush(surface);
	benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
	cairo_destroy(context);
	cairo_surface_destroy(surface);
	g_object_unref(handle);
	return drawn;
}


template<bool (*Draw)(const std::string&, int)>
void
DrawDocuments(benchmark::State& state, std::vector<const Document*> documents,
	int size)
{
	for (auto _ : state) {
		for (const Document* document : documents) {
			if (!Draw(document->text, size)) {
				state.SkipWithError(("cannot draw " + document->name).c_str());
				return;
			}
		}
	}
	// Times are per icon.
	state.SetItemsProcessed(state.iterations() * documents.size());
}


std::string
Name(const char* renderer, const std::string& what, int size)
{
	return std::string(renderer) + "/" + what + "/" + std::to_string(size);
}

}	// namespace


int
main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	std::vector<Document> corpus = ReadCorpus();
	std::vector<Document> icons = ReadIcons();
	if (corpus.empty() || icons.empty()) {
		fprintf(stderr, "no SVG files in %s or among the icons\n",
			SVG_CORPUS);
		return 1;
	}

	// Each file alone, then each set whole.
	std::vector<std::pair<std::string, std::vector<const Document*>>> sets;
	std::vector<std::pair<std::string, std::vector<const Document*>>> wholes
		= { { "corpus", {} }, { "icons", {} } };
	for (const Document& document : corpus) {
		sets.push_back({ document.name, { &document } });
		wholes[0].second.push_back(&document);
	}
	for (const Document& document : icons) {
		sets.push_back({ "icon-" + document.name, { &document } });
		wholes[1].second.push_back(&document);
	}
	sets.insert(sets.end(), wholes.begin(), wholes.end());

	for (const auto& [what, documents] : sets) {
		for (int size : kSizes) {
			benchmark::RegisterBenchmark(Name("ours", what, size).c_str(),
				DrawDocuments<DrawOurs>, documents, size);
			benchmark::RegisterBenchmark(Name("librsvg", what, size).c_str(),
				DrawDocuments<DrawLibrsvg>, documents, size);
		}
	}

	// Both renderers draw on this thread alone: CPU times keep the ratio
	// fair on a busy machine.
	RatioReporter reporter(true);
	benchmark::RunSpecifiedBenchmarks(&reporter);

	printf("\nOurs against librsvg, per icon (below 0.50x meets the goal of "
		"twice as fast):\n");
	for (const auto& [what, documents] : sets) {
		for (int size : kSizes) {
			std::string label = what + " at " + std::to_string(size) + " px";
			reporter.PrintRatio(label.c_str(),
				Name("ours", what, size).c_str(),
				Name("librsvg", what, size).c_str());
		}
	}
	benchmark::Shutdown();
	return 0;
}
