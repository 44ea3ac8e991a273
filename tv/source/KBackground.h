// The desktop while the picture serves as its background: made with the
// overlay key colour, it takes the desktop's background image away and
// paints every workspace in the key colour; gone, it puts both back.
#ifndef _K_BACKGROUND_H
#define _K_BACKGROUND_H

#include <GraphicsDefs.h>
#include <Node.h>
#include <fs_attr.h>

#include <memory>

class KBackground {
public:
	static	const int32			kWorkspaceCount = 32;

	explicit					KBackground(rgb_color keyColor);
	virtual						~KBackground();

								KBackground(const KBackground&) = delete;
			KBackground&		operator=(const KBackground&) = delete;

private:
	static	void				_AskDesktopToRedraw();

			std::unique_ptr<char[]> mAttrData;
			attr_info			mAttrInfo;
			rgb_color			mDesktopColors[kWorkspaceCount];
			BNode				mDesktopNode;
};

#endif
