// The glide of one value and the effect's arithmetic.
#include "GainMath.h"
#include "SmoothParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>


// Drives a glide one tick at a time and compares its value after every tick, then checks the gain,
// clipping, compression and DC-removal functions against worked values. The glide objects are
// local to their tests, but removeDC keeps its memory for the whole process, so the order of its
// calls matters.
TEST(SmoothParameterTest, GlidesInSteps)
{
	struct Case {
		int32_t steps;
		float from;
		float to;
		std::vector<float> values;	// current after each tick
	} cases[] = {
		{4, 0.0f, 1.0f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f}},
		{2, 1.0f, 0.0f, {0.5f, 0.0f, 0.0f}},
		{1, 0.2f, 0.7f, {0.7f, 0.7f}},
		{0, 0.2f, 0.7f, {0.7f, 0.7f}},
		{-3, 0.2f, 0.7f, {0.7f}},
	};
	for (const Case& test : cases) {
		SmoothParameter parameter(test.steps, test.from);
		EXPECT_EQ(parameter.getCurrentValue(), test.from);
		EXPECT_EQ(parameter.getTargetValue(), test.from);
		parameter.setTargetValue(test.to);
		EXPECT_EQ(parameter.getTargetValue(), test.to);
		// Setting a target moves nothing until the first tick, except with zero or negative steps,
		// where the setter itself jumps.
		EXPECT_EQ(parameter.getCurrentValue(),
			test.steps > 0 ? test.from : test.to);
		for (size_t i = 0; i < test.values.size(); i++) {
			parameter.tick();
			EXPECT_FLOAT_EQ(parameter.getCurrentValue(), test.values[i])
				<< test.steps << " steps, tick " << i + 1;
		}
	}
}


TEST(SmoothParameterTest, NewTargetGlidesFromWhereItIs)
{
	SmoothParameter parameter(4, 0.0f);
	parameter.setTargetValue(1.0f);
	parameter.tick();
	parameter.tick();
	// Two of four ticks have reached 0.5; the count restarts, so the way back takes four full
	// ticks of -0.125.
	parameter.setTargetValueUnlocked(0.0f);
	EXPECT_EQ(parameter.getCurrentValue(), 0.5f);
	const float expected[] = {0.375f, 0.25f, 0.125f, 0.0f};
	for (float value : expected) {
		parameter.tick();
		EXPECT_FLOAT_EQ(parameter.getCurrentValue(), value);
	}
}


TEST(GainMathTest, Values)
{
	EXPECT_FLOAT_EQ(vedur::gain2factor(0.5f), 1.0f);
	EXPECT_NEAR(vedur::gain2factor(0.0f), 0.0631f, 1e-4f);
	EXPECT_NEAR(vedur::gain2factor(1.0f), 15.849f, 1e-3f);
	EXPECT_FLOAT_EQ(vedur::gain2display(0.0f), -24.0f);
	EXPECT_FLOAT_EQ(vedur::gain2display(0.625f), 6.0f);

	EXPECT_EQ(vedur::fmax(1.0f, 2.0f), 2.0f);
	EXPECT_EQ(vedur::fmin(1.0f, 2.0f), 1.0f);
	EXPECT_FLOAT_EQ(vedur::inverse(0.25f), 0.75f);
	EXPECT_FLOAT_EQ(vedur::inverse(1.5f), 0.5f);
	EXPECT_EQ(vedur::clip(1.5f), 1.0f);
	EXPECT_EQ(vedur::clip(-1.5f), -1.0f);
	EXPECT_EQ(vedur::clip(0.5f), 0.5f);

	EXPECT_EQ(vedur::dumbCompress(0.0f, 0.5f, 0.8f), 0.0f);
	EXPECT_EQ(vedur::dumbCompress(0.25f, 0.5f, 0.8f), 0.25f);
	// Above the threshold the excess is scaled: 0.5 + 0.5 * 0.3 / 0.5 = 0.8.
	EXPECT_FLOAT_EQ(vedur::dumbCompress(1.0f, 0.5f, 0.8f), 0.8f);
	EXPECT_FLOAT_EQ(vedur::dumbCompress(-0.75f, 0.5f, 0.8f), -0.65f);

	EXPECT_EQ(vedur::removeDC(0.3f, 0, 0.0f), 0.3f);
	// A constant level fades away once the filter is on
	float y = 0.0f;
	// The first output is 0.5, then each is about 0.9999 of the last, falling below 0.01 after
	// roughly 39,000 samples.
	for (int i = 0; i < 100000; i++)
		y = vedur::removeDC(0.5f, 0, 1.0f);
	EXPECT_LT(std::fabs(y), 0.01f);
}
