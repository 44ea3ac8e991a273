// burn_frames <folder>
//
// Draws the animation's five frames and writes them into the folder as PNG
// files "1.png" to "5.png": a flame on a log whose tongues rise and fall.
// Everything outside the flame is magenta, which the program cuts away
// from its window. The build links the files into the program as its
// resources "1" to "5".
#include <Bitmap.h>
#include <BitmapStream.h>
#include <DataIO.h>
#include <TranslatorFormats.h>
#include <TranslatorRoster.h>
#include <View.h>

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

const BRect kFrame(0, 0, 159, 219);
const rgb_color kMagenta = { 255, 0, 255, 255 };
const rgb_color kLog = { 96, 58, 30, 255 };
const rgb_color kLogEnd = { 150, 104, 60, 255 };
const rgb_color kOuter = { 214, 58, 18, 255 };
const rgb_color kMiddle = { 246, 140, 24, 255 };
const rgb_color kInner = { 255, 226, 96, 255 };

// The tongues of each frame: left, middle and right heights above the log.
const float kTongues[5][3] = {
	{ 120, 165, 110 },
	{ 100, 180, 130 },
	{ 135, 150, 95 },
	{ 110, 190, 120 },
	{ 125, 160, 140 },
};


void
DrawTongue(BView* view, float centerX, float width, float height,
	float base)
{
	BPoint tip(centerX, base - height);
	view->FillEllipse(BRect(centerX - width / 2, base - width * 0.8f,
		centerX + width / 2, base));
	view->FillTriangle(BPoint(centerX - width / 2, base - width * 0.4f),
		BPoint(centerX + width / 2, base - width * 0.4f), tip);
}


void
DrawFlame(BView* view, const float* tongues)
{
	const float base = 190;
	const float centers[3] = { 48, 80, 112 };
	const struct { rgb_color color; float scale; } layers[3] = {
		{ kOuter, 1.0f }, { kMiddle, 0.7f }, { kInner, 0.4f } };
	for (const auto& layer : layers) {
		view->SetHighColor(layer.color);
		for (int32 i = 0; i < 3; i++) {
			float width = (i == 1 ? 80 : 56) * layer.scale;
			DrawTongue(view, centers[i], width, tongues[i] * layer.scale,
				base);
		}
	}
	view->SetHighColor(kLog);
	view->FillRoundRect(BRect(10, 186, 149, 212), 8, 8);
	view->SetHighColor(kLogEnd);
	view->FillEllipse(BRect(130, 186, 149, 212));
}


bool
WriteFrame(const std::string& path, const float* tongues)
{
	BBitmap* bitmap = new BBitmap(kFrame, B_RGBA32, true);
	if (bitmap->InitCheck() != B_OK) {
		delete bitmap;
		return false;
	}
	BView* view = new BView(kFrame, "draw", B_FOLLOW_NONE, B_WILL_DRAW);
	bitmap->AddChild(view);
	bitmap->Lock();
	view->SetHighColor(kMagenta);
	view->FillRect(kFrame);
	DrawFlame(view, tongues);
	view->Sync();
	bitmap->RemoveChild(view);
	bitmap->Unlock();
	delete view;

	BBitmapStream stream(bitmap);
	BMallocIO png;
	if (BTranslatorRoster::Default()->Translate(&stream, NULL, NULL, &png,
			B_PNG_FORMAT) != B_OK) {
		return false;
	}
	FILE* file = fopen(path.c_str(), "wb");
	if (file == NULL)
		return false;
	size_t written = fwrite(png.Buffer(), 1, png.BufferLength(), file);
	bool closed = fclose(file) == 0;
	return written == png.BufferLength() && closed;
}

}


int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: burn_frames <folder>\n");
		return 2;
	}
	for (int32 i = 0; i < 5; i++) {
		std::string path = std::string(argv[1]) + "/" + std::to_string(i + 1)
			+ ".png";
		if (!WriteFrame(path, kTongues[i])) {
			fprintf(stderr, "burn_frames: cannot write %s\n", path.c_str());
			return 1;
		}
	}
	return 0;
}
