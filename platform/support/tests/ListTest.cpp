// BList: positions, removal and growth.
#include <List.h>

#include <gtest/gtest.h>


namespace {

// Takes BList through insertion, removal, growth, copying, sorting and visiting. The list holds
// bare pointers, so the tests of positions and growth use the addresses of this array's elements,
// handed out by Item(), and never read the values. The sorting test brings ints of its own,
// because there the values decide the order.
int gValues[100];

// Gives a different pointer for each index, which must be from 0 to 99.
void*
Item(int index)
{
	return &gValues[index];
}


TEST(List, AddsAtIndexesWithinTheList)
{
	BList list;
	EXPECT_TRUE(list.AddItem(Item(1)));
	EXPECT_TRUE(list.AddItem(Item(3)));
	EXPECT_TRUE(list.AddItem(Item(0), 0));
	EXPECT_TRUE(list.AddItem(Item(2), 2));
	// An index equal to the count appends. With five items in the list, 6 would leave a gap and is
	// refused.
	EXPECT_TRUE(list.AddItem(Item(4), 4));
	EXPECT_FALSE(list.AddItem(Item(9), 6));
	EXPECT_FALSE(list.AddItem(Item(9), -1));

	ASSERT_EQ(5, list.CountItems());
	for (int i = 0; i < 5; i++)
		EXPECT_EQ(Item(i), list.ItemAt(i)) << i;
	EXPECT_EQ(nullptr, list.ItemAt(5));
	EXPECT_EQ(nullptr, list.ItemAt(-1));
	EXPECT_EQ(Item(0), list.FirstItem());
	EXPECT_EQ(Item(4), list.LastItem());
	EXPECT_EQ(3, list.IndexOf(Item(3)));
	EXPECT_EQ(-1, list.IndexOf(Item(9)));
	EXPECT_TRUE(list.HasItem(Item(2)));
	EXPECT_FALSE(list.HasItem(Item(9)));
}


TEST(List, RemovesByIndexAndByPointer)
{
	BList list;
	list.AddItem(Item(0));
	list.AddItem(Item(1));
	list.AddItem(Item(0));
	list.AddItem(Item(2));

	// Removing by index returns the pointer that was taken out, or NULL when out of range;
	// removing by pointer returns whether it was found.
	EXPECT_EQ(Item(1), list.RemoveItem(1));
	EXPECT_EQ(nullptr, list.RemoveItem(3));
	EXPECT_EQ(nullptr, list.RemoveItem(-1));
	ASSERT_EQ(3, list.CountItems());

	// The first equal entry only.
	EXPECT_TRUE(list.RemoveItem(Item(0)));
	ASSERT_EQ(2, list.CountItems());
	EXPECT_EQ(Item(0), list.ItemAt(0));
	EXPECT_EQ(Item(2), list.ItemAt(1));
	EXPECT_FALSE(list.RemoveItem(Item(7)));

	list.MakeEmpty();
	EXPECT_EQ(0, list.CountItems());
	EXPECT_TRUE(list.IsEmpty());
	EXPECT_EQ(nullptr, list.FirstItem());
	EXPECT_EQ(nullptr, list.LastItem());
	EXPECT_TRUE(list.AddItem(Item(5)));
	EXPECT_EQ(Item(5), list.ItemAt(0));
}


TEST(List, GrowsAndShrinksAcrossBlocks)
{
	for (int32 blockSize : {1, 3, 20, 0}) {
		SCOPED_TRACE(blockSize);
		BList list(blockSize);
		// Adding at the front moves all earlier entries each time. Going from 99 down to 0 leaves
		// Item(i) at index i.
		for (int i = 0; i < 100; i++)
			ASSERT_TRUE(list.AddItem(Item(99 - i), 0));
		for (int i = 0; i < 100; i++)
			ASSERT_EQ(Item(i), list.ItemAt(i));
		// Remove every other entry from the front half downwards.
		for (int i = 49; i >= 0; i -= 2)
			ASSERT_EQ(Item(i), list.RemoveItem(i));
		// The 25 odd entries below 50 are gone; going downwards kept the lower ones at their
		// indexes. The even ones fill 0 to 24, so Item(50) is at 25.
		ASSERT_EQ(75, list.CountItems());
		EXPECT_EQ(Item(0), list.ItemAt(0));
		EXPECT_EQ(Item(2), list.ItemAt(1));
		EXPECT_EQ(Item(50), list.ItemAt(25));

		// The copy has its own entries, so emptying the original leaves its 75 in place.
		BList copy(list);
		list.MakeEmpty();
		ASSERT_EQ(75, copy.CountItems());
		EXPECT_EQ(Item(99), copy.LastItem());
		list = copy;
		EXPECT_EQ(75, list.CountItems());
		EXPECT_EQ(Item(98), list.ItemAt(73));
	}
}


int
CompareValues(const void* a, const void* b)
{
	// The sort passes pointers to the list's entries, which are pointers themselves, hence the two
	// dereferences.
	int first = **(int* const*)a;
	int second = **(int* const*)b;
	// Gives 1, 0 or -1 without a subtraction of the values, which could overflow.
	return (first > second) - (first < second);
}


TEST(List, SortsAndVisitsInOrder)
{
	int values[] = {5, -1, 3, 3, 0};
	BList list;
	// Taken by reference, so the list gets the addresses of the array's elements and not that of a
	// loop variable.
	for (int& value : values)
		list.AddItem(&value);
	list.SortItems(&CompareValues);
	int expected[] = {-1, 0, 3, 3, 5};
	for (int i = 0; i < 5; i++)
		EXPECT_EQ(expected[i], *(int*)list.ItemAt(i));

	int sum = 0;
	list.DoForEach([](void* item, void* argument) {
		*(int*)argument += *(int*)item;
		// Returning false lets the walk go on through all five items.
		return false;
	}, &sum);
	EXPECT_EQ(10, sum);

	// Returning true stops the walk.
	int visited = 0;
	list.DoForEach([](void* item, void* argument) {
		(*(int*)argument)++;
		return *(int*)item == 0;
	}, &visited);
	// In sorted order 0 comes second, after -1, so the walk ends there.
	EXPECT_EQ(2, visited);
}

}
