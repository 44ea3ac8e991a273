// A 2-D affine transform (a, b, c, d, e, f): the point (x, y) maps to
// (a x + c y + e, b x + d y + f). Flattens to 48 bytes of type 'mtrx'.
#ifndef _PICTOR_MATRIX_H
#define _PICTOR_MATRIX_H

#include <Flattenable.h>
#include <Point.h>

class BMatrix : public BFlattenable {
public:
								BMatrix();
								BMatrix(double a, double b, double c,
									double d, double e, double f);
	virtual						~BMatrix();

			void				SetMatrix(double a, double b, double c,
									double d, double e, double f);
			void				Reset();
			bool				IsIdentity() const;

			// this = this * m: a point is mapped by m first. The steps
			// below act in the matrix's own coordinates.
			BMatrix&			Multiply(const BMatrix& m);
			BMatrix&			Translate(double tx, double ty);
			BMatrix&			Scale(double sx, double sy);
			// Factors, not angles: x gains x-factor times y, y gains
			// y-factor times x.
			BMatrix&			Shear(double x, double y);
			// Degrees; positive turns +x toward +y.
			BMatrix&			Rotate(double degrees);

			BPoint				operator*(const BPoint& point) const;

			void				PrintToStream() const;

	virtual	bool				IsFixedSize() const;
	virtual	type_code			TypeCode() const;
	virtual	ssize_t				FlattenedSize() const;
	virtual	status_t			Flatten(void* buffer, ssize_t size) const;
	using BFlattenable::AllowsTypeCode;
			// True exactly for 'mtrx'; the one Unflatten() asks.
			bool				AllowsTypeCode(type_code code);
	virtual	status_t			Unflatten(type_code code, const void* buffer,
									ssize_t size);

			double				a;
			double				b;
			double				c;
			double				d;
			double				e;
			double				f;
};

#endif
