// Path data as SVG reads it: a command letter, then its numbers, repeated
// for further numbers (a move-to's further pairs are lines); numbers with
// signs, fractions and exponents, separated by blanks and commas or by
// nothing where a sign or a second point starts the next; reading stops
// at the first error, keeping what came before.
#include "svg/SVGPathData.h"

#include <VPath.h>

#include "svg/SVGNumbers.h"

#include <ctype.h>
#include <string.h>


namespace {

class PathReader {
public:
	PathReader(const char* data, BVPath& path)
		:
		fText(data),
		fPath(path),
		fX(0), fY(0),
		fStartX(0), fStartY(0),
		fControlX(0), fControlY(0),
		fPrevious(0)
	{
	}

	void Read()
	{
		char command = 0;
		while (true) {
			_SkipSeparators();
			char c = *fText;
			if (c == '\0')
				return;
			if (isalpha((unsigned char)c) && c != 'e' && c != 'E') {
				command = c;
				fText++;
			} else if (command == 0 || !_StartsNumber()) {
				return;
			} else if (command == 'M')
				command = 'L';
			else if (command == 'm')
				command = 'l';
			else if (command == 'Z' || command == 'z')
				return;
			if (!_Execute(command))
				return;
		}
	}

private:
	void _SkipSeparators()
	{
		while (isspace((unsigned char)*fText) || *fText == ',')
			fText++;
	}

	bool _StartsNumber() const
	{
		double value;
		return BPrivate::ReadSVGNumber(fText, &value) != NULL;
	}

	bool _Numbers(double* values, int count)
	{
		for (int i = 0; i < count; i++) {
			_SkipSeparators();
			const char* end = BPrivate::ReadSVGNumber(fText, &values[i]);
			if (end == NULL)
				return false;
			fText = end;
		}
		return true;
	}

	// An arc flag: "0" or "1", which needs no separator after it.
	bool _Flag()
	{
		_SkipSeparators();
		if (*fText != '0' && *fText != '1')
			return false;
		fText++;
		return true;
	}

	bool _Execute(char command)
	{
		bool relative = islower((unsigned char)command);
		double baseX = relative ? fX : 0;
		double baseY = relative ? fY : 0;
		char upper = toupper((unsigned char)command);
		double v[7];
		bool curve = false;
		char family = 0;

		switch (upper) {
			case 'M':
				if (!_Numbers(v, 2))
					return false;
				fPath.AddMoveTo(BPoint(v[0], v[1]), relative);
				fX = fStartX = baseX + v[0];
				fY = fStartY = baseY + v[1];
				break;
			case 'L':
				if (!_Numbers(v, 2))
					return false;
				fPath.AddLineTo(BPoint(v[0], v[1]), relative);
				fX = baseX + v[0];
				fY = baseY + v[1];
				break;
			case 'H':
				if (!_Numbers(v, 1))
					return false;
				fX = baseX + v[0];
				fPath.AddLineTo(BPoint(fX, fY), false);
				break;
			case 'V':
				if (!_Numbers(v, 1))
					return false;
				fY = baseY + v[0];
				fPath.AddLineTo(BPoint(fX, fY), false);
				break;
			case 'C':
				if (!_Numbers(v, 6))
					return false;
				_Curve(baseX + v[0], baseY + v[1], baseX + v[2],
					baseY + v[3], baseX + v[4], baseY + v[5]);
				curve = true;
				family = 'C';
				break;
			case 'S':
			{
				if (!_Numbers(v, 4))
					return false;
				// The first control point mirrors the last curve's second
				// one, or is the current point after anything else.
				double c1x = fX;
				double c1y = fY;
				if (fPrevious == 'C') {
					c1x = 2 * fX - fControlX;
					c1y = 2 * fY - fControlY;
				}
				_Curve(c1x, c1y, baseX + v[0], baseY + v[1], baseX + v[2],
					baseY + v[3]);
				curve = true;
				family = 'C';
				break;
			}
			case 'Q':
				if (!_Numbers(v, 4))
					return false;
				_Quadratic(baseX + v[0], baseY + v[1], baseX + v[2],
					baseY + v[3]);
				curve = true;
				family = 'Q';
				break;
			case 'T':
			{
				if (!_Numbers(v, 2))
					return false;
				double qx = fX;
				double qy = fY;
				if (fPrevious == 'Q') {
					qx = 2 * fX - fControlX;
					qy = 2 * fY - fControlY;
				}
				_Quadratic(qx, qy, baseX + v[0], baseY + v[1]);
				curve = true;
				family = 'Q';
				break;
			}
			case 'A':
				// Arcs are read and not drawn: the path goes on from where
				// it was.
				if (!_Numbers(v, 3) || !_Flag() || !_Flag()
					|| !_Numbers(v + 3, 2))
					return false;
				return true;
			case 'Z':
				fPath.AddCloseSubpath();
				fX = fStartX;
				fY = fStartY;
				break;
			default:
				return false;
		}
		if (!curve) {
			fControlX = fX;
			fControlY = fY;
		}
		fPrevious = family;
		return true;
	}

	void _Curve(double x1, double y1, double x2, double y2, double x,
		double y)
	{
		fPath.AddCurveTo(BPoint(x1, y1), BPoint(x2, y2), BPoint(x, y), false);
		fControlX = x2;
		fControlY = y2;
		fX = x;
		fY = y;
	}

	void _Quadratic(double qx, double qy, double x, double y)
	{
		// The path's quadratic starts from its own current point, which
		// is this reader's.
		fPath.AddQuadraticTo(BPoint(qx, qy), BPoint(x, y), false);
		fControlX = qx;
		fControlY = qy;
		fX = x;
		fY = y;
	}

	const char*	fText;
	BVPath&		fPath;
	double		fX, fY;
	double		fStartX, fStartY;
	double		fControlX, fControlY;
	char		fPrevious;
};

}	// namespace


namespace BPrivate {

void
ReadPathData(const char* data, BVPath& path)
{
	if (data == NULL)
		return;
	PathReader reader(data, path);
	reader.Read();
}

}	// namespace BPrivate
