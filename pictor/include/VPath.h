// A path of move, line, curve and close commands, kept as libart Bézier
// records (code, then x1, y1, x2, y2, x3, y3; the end point is x3, y3).
#ifndef _PICTOR_VPATH_H
#define _PICTOR_VPATH_H

#include <MemArray.h>

#include <libart_lgpl/art_bpath.h>

#include <vector>

class BVPath : public BMemArray<ArtBpath> {
public:
	// A code of this library: closes a subpath for filling, but a stroke
	// does not run through it.
	static	constexpr int32		kSpecialClose = 5;

								BVPath();
	virtual						~BVPath();

			void				AddMoveTo(BPoint point, bool relative);
			void				AddLineTo(BPoint point, bool relative);
			void				AddCurveTo(BPoint control1, BPoint control2,
									BPoint end, bool relative);
			// As the one cubic that traces the same curve.
			void				AddQuadraticTo(BPoint control, BPoint end,
									bool relative);
			// Closes the newest open subpath with a line to its start.
			void				AddCloseSubpath();
			void				AddSpecialCloseSubpath();
			// The end record.
			void				AddClose();

			// Room for n more records.
			void				EnsureSpace(int32 n);
			void				PrintToStream() const;

			// The records in use.
			int32				CountRecords() const { return fCount; }
			const ArtBpath*		Records() const { return Items(); }

private:
			// Relative points count from the current point, absolute ones
			// from the origin.
			void				_Start(bool relative);
			bool				_Append(int32 code, double x1, double y1,
									double x2, double y2, double x3,
									double y3);
			void				_CloseSubpath(bool special);

			double				fX;
			double				fY;
			int32				fCount;
			std::vector<int32>	fSubpaths;
};

#endif
