// Affine matrices: composition order, mapping points, flattening.
#include <Matrix.h>

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

// Compares with a tolerance, since a rotation leaves small rounding errors.
void
ExpectMaps(const BMatrix& matrix, BPoint from, BPoint to)
{
	BPoint mapped = matrix * from;
	EXPECT_NEAR(to.x, mapped.x, 1e-5);
	EXPECT_NEAR(to.y, mapped.y, 1e-5);
}

}	// namespace


// The comparison has no tolerance: a full turn leaves a tiny sine in the matrix and fails, and so
// does NAN.
TEST(Matrix, IdentityIsExact)
{
	EXPECT_TRUE(BMatrix().IsIdentity());
	EXPECT_TRUE(BMatrix().Translate(0, 0).IsIdentity());
	EXPECT_FALSE(BMatrix().Rotate(360).IsIdentity());
	EXPECT_FALSE(BMatrix(1, 0, 0, 1, NAN, 0).IsIdentity());
	BMatrix matrix(2, 3, 4, 5, 6, 7);
	matrix.Reset();
	EXPECT_TRUE(matrix.IsIdentity());
}


TEST(Matrix, StepsActInLocalCoordinates)
{
	// The step called last acts on the point first: 1 * 2 + 10 = 12 here, but (1 + 10) * 2 = 22 in
	// the other order.
	ExpectMaps(BMatrix().Translate(10, 0).Scale(2, 2), BPoint(1, 0),
		BPoint(12, 0));
	ExpectMaps(BMatrix().Scale(2, 2).Translate(10, 0), BPoint(1, 0),
		BPoint(22, 0));
	ExpectMaps(BMatrix().Rotate(90), BPoint(1, 0), BPoint(0, 1));
	ExpectMaps(BMatrix().Shear(0.5, 0), BPoint(0, 2), BPoint(1, 2));
	ExpectMaps(BMatrix().Shear(0, 0.5), BPoint(2, 0), BPoint(2, 1));
	// x is 1 + 3 + 5 = 9 and y is 2 + 4 + 6 = 12, so e and f are the translation.
	ExpectMaps(BMatrix(1, 2, 3, 4, 5, 6), BPoint(1, 1), BPoint(9, 12));

	// Multiplying by itself squares it.
	BMatrix matrix(1, 2, 3, 4, 5, 6);
	// The argument is also the target, so the product must be worked out from the old values
	// before any is overwritten. For example, a becomes 1 * 1 + 2 * 3 = 7.
	matrix.Multiply(matrix);
	BMatrix expected(7, 10, 15, 22, 28, 40);
	EXPECT_EQ(0, memcmp(&expected.a, &matrix.a, 6 * sizeof(double)));
}


TEST(Matrix, FlattenAndUnflatten)
{
	// NAN never equals itself, so the round trip is compared by bytes at the end.
	BMatrix matrix(1.5, -2.25, 1e-300, NAN, INFINITY, 0.1);
	EXPECT_TRUE(matrix.IsFixedSize());
	EXPECT_EQ((type_code)'mtrx', matrix.TypeCode());
	EXPECT_TRUE(matrix.AllowsTypeCode((type_code)'mtrx'));
	EXPECT_FALSE(matrix.AllowsTypeCode((type_code)'RECT'));

	// FlattenedSize also prints its own name, and the capture checks that text.
	testing::internal::CaptureStdout();
	EXPECT_EQ(48, matrix.FlattenedSize());
	fflush(stdout);
	EXPECT_EQ("BMatrix::FlattenedSize\n",
		testing::internal::GetCapturedStdout());

	// One byte short of the 48 needed. The call must fail without writing even a part.
	uint8 small[47];
	memset(small, 0xAA, sizeof(small));
	EXPECT_EQ(B_NO_MEMORY, matrix.Flatten(small, sizeof(small)));
	for (uint8 byte : small)
		ASSERT_EQ(0xAA, byte);

	// The 8 bytes past the matrix keep their filler and would reveal an overrun.
	uint8 buffer[56];
	memset(buffer, 0xAA, sizeof(buffer));
	ASSERT_EQ(B_OK, matrix.Flatten(buffer, sizeof(buffer)));
	for (size_t i = 48; i < sizeof(buffer); i++)
		EXPECT_EQ(0xAA, buffer[i]);
	// Six little-endian doubles in the order a..f.
	double first;
	memcpy(&first, buffer, 8);
	EXPECT_EQ(1.5, first);
	// 1.5 is 0x3FF8000000000000 as a double, so its top bytes come last.
	EXPECT_EQ(0x3F, buffer[7]);
	EXPECT_EQ(0xF8, buffer[6]);

	BMatrix other;
	// A wrong type or a short buffer must leave the target as it was, here the identity.
	EXPECT_EQ(B_ERROR, other.Unflatten('RECT', buffer, 48));
	EXPECT_TRUE(other.IsIdentity());
	EXPECT_EQ(B_NO_MEMORY, other.Unflatten('mtrx', buffer, 47));
	EXPECT_TRUE(other.IsIdentity());
	ASSERT_EQ(B_OK, other.Unflatten('mtrx', buffer, 48));
	EXPECT_EQ(0, memcmp(&matrix.a, &other.a, 6 * sizeof(double)));
}


TEST(Matrix, PrintToStream)
{
	testing::internal::CaptureStdout();
	BMatrix().PrintToStream();
	fflush(stdout);
	EXPECT_EQ("[ 1.000000 0.000000 ]\n[ 0.000000 1.000000 ]\n"
		"[ 0.000000 0.000000 ]\n", testing::internal::GetCapturedStdout());
}
