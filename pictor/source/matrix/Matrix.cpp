/*
 * Holds a 2D affine transform in six doubles: x becomes a*x + c*y + e, and y becomes b*x + d*y +
 * f. Translate(), Scale(), Shear() and Rotate() each build a small matrix and pass it to
 * Multiply(), which changes this matrix and returns it for chaining. Flattening copies the six
 * values as raw doubles, in the byte order of the machine.
 */
#include <Matrix.h>

#include <math.h>
#include <stdio.h>
#include <string.h>


static const type_code kMatrixType = 'mtrx';
static const ssize_t kFlattenedSize = 48;


BMatrix::BMatrix()
{
	Reset();
}


BMatrix::BMatrix(double a, double b, double c, double d, double e, double f)
{
	SetMatrix(a, b, c, d, e, f);
}


BMatrix::~BMatrix()
{
}


void
BMatrix::SetMatrix(double a, double b, double c, double d, double e, double f)
{
	this->a = a;
	this->b = b;
	this->c = c;
	this->d = d;
	this->e = e;
	this->f = f;
}


void
BMatrix::Reset()
{
	SetMatrix(1, 0, 0, 1, 0, 0);
}


bool
BMatrix::IsIdentity() const
{
	// The comparison is exact, so rounding counts: after Rotate(360) the sine is not quite 0 and
	// this gives false.
	return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0;
}


// Puts m on the right, so the step added last acts on a point first. Translate(10, 0) and then
// Scale(2, 2) takes (1, 1) to (12, 2); the other order gives (22, 2).
BMatrix&
BMatrix::Multiply(const BMatrix& m)
{
	// All from the old values: m may be this matrix itself.
	double na = a * m.a + c * m.b;
	double nb = b * m.a + d * m.b;
	double nc = a * m.c + c * m.d;
	double nd = b * m.c + d * m.d;
	double ne = a * m.e + c * m.f + e;
	double nf = b * m.e + d * m.f + f;
	SetMatrix(na, nb, nc, nd, ne, nf);
	return *this;
}


BMatrix&
BMatrix::Translate(double tx, double ty)
{
	return Multiply(BMatrix(1, 0, 0, 1, tx, ty));
}


BMatrix&
BMatrix::Scale(double sx, double sy)
{
	return Multiply(BMatrix(sx, 0, 0, sy, 0, 0));
}


BMatrix&
BMatrix::Shear(double x, double y)
{
	// Shear(1, 0) moves x by y and takes (0, 2) to (2, 2).
	return Multiply(BMatrix(1, y, x, 1, 0, 0));
}


BMatrix&
BMatrix::Rotate(double degrees)
{
	// The factor is pi / 180. Rotate(90) takes (1, 0) to about (0, 1).
	double r = degrees * 0.017453292519943295;
	return Multiply(BMatrix(cos(r), sin(r), -sin(r), cos(r), 0, 0));
}


BPoint
BMatrix::operator*(const BPoint& point) const
{
	long double x = point.x;
	long double y = point.y;
	return BPoint((float)(a * x + c * y + e), (float)(b * x + d * y + f));
}


void
BMatrix::PrintToStream() const
{
	printf("[ %6f %6f ]\n", a, b);
	printf("[ %6f %6f ]\n", c, d);
	printf("[ %6f %6f ]\n", e, f);
}


bool
BMatrix::IsFixedSize() const
{
	return true;
}


type_code
BMatrix::TypeCode() const
{
	return kMatrixType;
}


ssize_t
BMatrix::FlattenedSize() const
{
	printf("BMatrix::FlattenedSize\n");
	return kFlattenedSize;
}


status_t
BMatrix::Flatten(void* buffer, ssize_t size) const
{
	// A larger buffer is accepted, but only the first 48 bytes are written: six doubles of 8
	// bytes.
	if (size < kFlattenedSize)
		return B_NO_MEMORY;
	if (buffer == NULL)
		return B_BAD_VALUE;
	double values[6] = { a, b, c, d, e, f };
	memcpy(buffer, values, sizeof(values));
	return B_OK;
}


bool
BMatrix::AllowsTypeCode(type_code code)
{
	return code == kMatrixType;
}


status_t
BMatrix::Unflatten(type_code code, const void* buffer, ssize_t size)
{
	if (size < kFlattenedSize)
		return B_NO_MEMORY;
	if (!AllowsTypeCode(code))
		return B_ERROR;
	if (buffer == NULL)
		return B_BAD_VALUE;
	// Copying into a local array avoids any need for the buffer to be aligned for doubles. The
	// matrix changes only after all checks have passed.
	double values[6];
	memcpy(values, buffer, sizeof(values));
	SetMatrix(values[0], values[1], values[2], values[3], values[4],
		values[5]);
	return B_OK;
}
