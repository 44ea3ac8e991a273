/*
 * Paints the user options panel's background in one of three looks, and a fallback user icon.
 * DrawUserPanel layers the picture from back to front: panel colour, details card, sign,
 * right-aligned labels, note, then the buttons from a table through DrawButton. The look changes
 * colours, pen width and a one-pixel shift but no frame, so the pictures of different looks line
 * up. DrawDefaultUserIcon shares only the palette and the painting helper with it.
 */
#include "UserPanelArt.h"

#include <Bitmap.h>
#include <Font.h>
#include <View.h>

#include "ArtTools.h"
#include "PanelColors.h"


namespace {

const rgb_color kInk = { 48, 42, 36, 255 };
const rgb_color kGreyInk = { 128, 122, 112, 255 };
const rgb_color kCard = { 214, 209, 198, 255 };
const rgb_color kCardEdge = { 150, 143, 130, 255 };
const rgb_color kFace = { 236, 232, 224, 255 };
const rgb_color kGreyFace = { 205, 200, 190, 255 };
const rgb_color kSunkFace = { 168, 160, 146, 255 };
const rgb_color kBlue = { 52, 101, 164, 255 };
const rgb_color kLightBlue = { 180, 200, 226, 255 };
const rgb_color kRed = { 164, 52, 40, 255 };
const rgb_color kGreen = { 78, 140, 60, 255 };

// The accent colours the outline only; the face and label colours come from the look, and the
// greyed look ignores the accent.
struct labelled_button {
	BRect		frame;
	const char*	label;
	rgb_color	accent;
};

// Frames are in the panel picture's coordinates. The two "Modify" buttons belong to the rows with
// baselines 250 and 275 in kLabels, so a row and its button must move together.
const labelled_button kButtons[] = {
	{ BRect(343, 140, 435, 168), "Remove", kRed },
	{ BRect(231, 233, 293, 252), "Modify", kBlue },
	{ BRect(231, 258, 293, 277), "Modify", kBlue },
	{ BRect(342, 386, 434, 414), "New User", kGreen },
};

struct detail_label {
	float		baseline;
	const char*	text;
};

// The values are drawn by the panel from x 190 on these baselines.
const detail_label kLabels[] = {
	{ 198, "Created:" },
	{ 225, "Last login:" },
	{ 250, "Password saved:" },
	{ 275, "Auto login:" },
};


void
DrawButton(BView* view, const labelled_button& button, user_panel_look look)
{
	// The inset leaves room for the outline, which is stroked centred on the face's edge and would
	// otherwise spill past the button's frame.
	BRect face = button.frame.InsetByCopy(1, 1);
	bool sunk = look == kUserPanelPressed;
	bool grey = look == kUserPanelDisabled;
	view->SetHighColor(sunk ? kSunkFace : grey ? kGreyFace : kFace);
	view->FillRoundRect(face, 5, 5);
	view->SetHighColor(grey ? kGreyInk : button.accent);
	view->SetPenSize(sunk ? 2 : 1.5);
	view->StrokeRoundRect(face, 5, 5);
	view->SetPenSize(1);

	BFont font(be_bold_font);
	// Chosen by height after the inset: "Remove" is 168 - 140 - 2 = 26 high and gets 13 points,
	// "Modify" is 252 - 233 - 2 = 17 and gets 11.
	font.SetSize(face.Height() > 20 ? 13 : 11);
	view->SetFont(&font);
	view->SetHighColor(grey ? kGreyInk : kInk);
	float shift = sunk ? 1 : 0;
	font_height height;
	font.GetHeight(&height);
	float width = font.StringWidth(button.label);
	// DrawString takes the left end of the baseline. Half the ascent minus half the descent below
	// the middle centres the text's height; a sunk button's label moves one pixel right and down.
	view->DrawString(button.label,
		BPoint((face.left + face.right - width) / 2 + shift,
			(face.top + face.bottom + height.ascent - height.descent) / 2
				+ shift));
}


// A head and shoulders.
void
DrawPerson(BView* view, BRect box, rgb_color body, rgb_color back)
{
	view->SetHighColor(back);
	view->FillEllipse(box);
	float w = box.Width();
	float h = box.Height();
	view->SetHighColor(body);
	view->FillEllipse(BRect(box.left + w * 0.34, box.top + h * 0.16,
		box.left + w * 0.66, box.top + h * 0.50));
	view->FillEllipse(BRect(box.left + w * 0.18, box.top + h * 0.56,
		box.left + w * 0.82, box.top + h * 0.98));
}

}


BBitmap*
DrawUserPanel(user_panel_look look)
{
	return PaintPicture(kUserPanelBounds, [look](BView* view) {
		view->SetHighColor(kPanelColor);
		view->FillRect(kUserPanelBounds);

		// The card of the selected user's details.
		BRect card(12, 132, 444, 292);
		view->SetHighColor(kCard);
		view->FillRoundRect(card, 8, 8);
		view->SetHighColor(kCardEdge);
		view->StrokeRoundRect(card, 8, 8);
		// The rule divides the name row, whose sign and button end by y 168, from the details,
		// whose first baseline is 198.
		view->StrokeLine(BPoint(card.left + 10, 172),
			BPoint(card.right - 10, 172));

		// The user's sign beside the name.
		BRect sign(18, 140, 44, 166);
		view->SetHighColor(look == kUserPanelDisabled ? kGreyFace
			: kLightBlue);
		view->FillEllipse(sign);
		view->SetHighColor(look == kUserPanelDisabled ? kGreyInk : kBlue);
		view->FillEllipse(BRect(26, 144, 36, 154));
		view->FillRoundRect(BRect(22, 155, 40, 166), 5, 5);

		BFont font(be_plain_font);
		font.SetSize(12);
		view->SetFont(&font);
		view->SetHighColor(look == kUserPanelDisabled ? kGreyInk : kInk);
		for (const detail_label& label : kLabels) {
			float width = font.StringWidth(label.text);
			// Each label ends at x 180 whatever its width, 10 pixels short of the values at x 190.
			view->DrawString(label.text, BPoint(180 - width, label.baseline));
		}

		// Where new users come from.
		BRect note(12, 300, 444, 428);
		view->SetHighColor(kCard);
		view->FillRoundRect(note, 8, 8);
		view->SetHighColor(kCardEdge);
		view->StrokeRoundRect(note, 8, 8);
		view->SetHighColor(look == kUserPanelDisabled ? kGreyInk : kInk);
		view->DrawString("A new user gets a home of their own,",
			BPoint(26, 326));
		view->DrawString("built from the new-user skeleton.", BPoint(26, 344));
		view->DrawString("Removed users go to the Trash.", BPoint(26, 370));

		// Drawn last because the buttons lie on the card and the note, whose fills would cover
		// them.
		for (const labelled_button& button : kButtons)
			DrawButton(view, button, look);
	});
}


BBitmap*
DrawDefaultUserIcon()
{
	return PaintPicture(kUserIconBounds, [](BView* view) {
		view->SetHighColor(0, 0, 0, 0);
		view->FillRect(kUserIconBounds);
		DrawPerson(view, kUserIconBounds.InsetByCopy(2, 2), kBlue,
			kLightBlue);
	});
}
