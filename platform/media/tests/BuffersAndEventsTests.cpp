// Formats with wildcards, the timed event queue, and buffers made from an
// area's memory.
#include <gtest/gtest.h>

#include <Buffer.h>
#include <BufferGroup.h>
#include <MediaDefs.h>
#include <TimedEventQueue.h>

#include <string.h>

#include <thread>

namespace {

// A 0, or B_NO_COLOR_SPACE, leaves that field open; the cases below rely on it.
media_format
raw(color_space space, uint32 width, uint32 height, float rate)
{
	media_format format;
	format.type = B_MEDIA_RAW_VIDEO;
	format.u.raw_video.display.format = space;
	format.u.raw_video.display.line_width = width;
	format.u.raw_video.display.line_count = height;
	format.u.raw_video.field_rate = rate;
	return format;
}


// An area of the given pages, deleted with the object.
struct Area {
	// A failed create_area leaves its error in id, so tests check id before they use address. Do
	// not copy an Area: both copies would delete the same area.
	explicit Area(size_t pages)
	{
		id = create_area("test buffers", &address, B_ANY_ADDRESS,
			pages * B_PAGE_SIZE, B_FULL_LOCK, B_READ_AREA | B_WRITE_AREA);
	}
	~Area() { delete_area(id); }
	area_id id;
	void* address = NULL;
};

}	// namespace


TEST(MediaFormat, WildcardsAgreeWithAnythingAndFillIn)
{
	media_format open;
	EXPECT_EQ(B_MEDIA_UNKNOWN_TYPE, open.type);
	// Compares the raw bytes, so a default format has to match the wildcard in each field.
	EXPECT_EQ(0, memcmp(&media_raw_video_format::wildcard,
		&open.u.raw_video, sizeof(media_raw_video_format)));
	EXPECT_EQ(media_node::null, media_node());
	EXPECT_EQ(-1, media_source::null.port);
	EXPECT_EQ(-1, media_destination::null.id);

	// One clashing field is enough to refuse a pair: 640 against 320 fails although the height is
	// open. In the fifth case each side leaves open what the other one sets, and they agree.
	struct {
		media_format a;
		media_format b;
		bool compatible;
	} cases[] = {
		{ open, raw(B_RGB32, 640, 480, 30), true },
		{ raw(B_NO_COLOR_SPACE, 0, 0, 0), raw(B_RGB32, 640, 480, 30), true },
		{ raw(B_YCbCr422, 0, 0, 0), raw(B_RGB32, 0, 0, 0), false },
		{ raw(B_RGB32, 640, 0, 0), raw(B_RGB32, 320, 240, 0), false },
		{ raw(B_RGB32, 640, 0, 25), raw(B_RGB32, 0, 480, 25), true },
		{ raw(B_RGB32, 0, 0, 25), raw(B_RGB32, 0, 0, 30), false },
	};
	media_format audio;
	audio.type = B_MEDIA_RAW_AUDIO;
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(cases[i].compatible, format_is_compatible(cases[i].a,
			cases[i].b));
		// Asked the other way round, with b as the format that matches a, the answer must be the
		// same.
		EXPECT_EQ(cases[i].compatible, cases[i].b.Matches(&cases[i].a));
		// The open format has no type yet, so it is left out of the check against audio.
		if (cases[i].a.type != B_MEDIA_UNKNOWN_TYPE) {
			EXPECT_FALSE(format_is_compatible(cases[i].a, audio));
		}
	}

	// The width is set already; 480 and 30 have to come from the other format.
	media_format partial = raw(B_RGB32, 640, 0, 0);
	partial.SpecializeTo(&cases[0].b);
	EXPECT_EQ(raw(B_RGB32, 640, 480, 30), partial);
	media_format encoded;
	encoded.type = B_MEDIA_ENCODED_VIDEO;
	encoded.u.encoded_video.encoding
		= (media_encoded_video_format::video_encoding)'vxRL';
	// Both have the same type, so only the encoding can set them apart.
	media_format other = encoded;
	other.u.encoded_video.encoding
		= (media_encoded_video_format::video_encoding)'abcd';
	EXPECT_FALSE(format_is_compatible(encoded, other));
	EXPECT_EQ((uint32)'vxRL', encoded.Encoding());
}


TEST(TimedEventQueue, KeepsTimeOrderAndCleansUpWhatIsFlushed)
{
	BTimedEventQueue queue;
	EXPECT_FALSE(queue.HasEvents());
	// B_ANY_EVENT serves for matching and is refused as the type of an event. The count of 4 below
	// also shows that nothing was queued here.
	EXPECT_EQ(B_BAD_VALUE, queue.AddEvent(media_timed_event(5,
		BTimedEventQueue::B_ANY_EVENT)));
	// bigdata records the order of arrival: 300 gets 0, the first 100 gets 1, 200 gets 2 and the
	// second 100 gets 3. Sorted by time, the queue then reads 1, 3, 2, 0.
	int64 order = 0;
	for (bigtime_t time : { 300, 100, 200, 100 }) {
		ASSERT_EQ(B_OK, queue.AddEvent(media_timed_event(time,
			BTimedEventQueue::B_USER_EVENT, NULL,
			BTimedEventQueue::B_USER_CLEANUP, 0, order++, NULL)));
	}
	ASSERT_EQ(4, queue.EventCount());
	EXPECT_EQ(100, queue.FirstEventTime());
	EXPECT_EQ(300, queue.LastEventTime());
	// Equal times stay in the order they came.
	EXPECT_EQ(1, queue.FirstEvent()->bigdata);

	const media_timed_event* match = queue.FindFirstMatch(150,
		BTimedEventQueue::B_AFTER_TIME);
	ASSERT_NE(nullptr, match);
	EXPECT_EQ(200, match->event_time);
	// With false the time 100 itself does not count, and nothing is earlier.
	EXPECT_EQ(nullptr, queue.FindFirstMatch(100, BTimedEventQueue::B_BEFORE_TIME,
		false));

	std::vector<int64> cleaned;
	// The lambda captures nothing, so that it can be passed as a plain function; the vector
	// reaches it through the context pointer.
	queue.SetCleanupHook([](const media_timed_event* event, void* context) {
		((std::vector<int64>*)context)->push_back(event->bigdata);
	}, &cleaned);
	// With true the event at 200 is flushed too, which leaves only the one at 300.
	ASSERT_EQ(B_OK, queue.FlushEvents(200, BTimedEventQueue::B_BEFORE_TIME,
		true));
	EXPECT_EQ((std::vector<int64>{ 1, 3, 2 }), cleaned);
	ASSERT_EQ(1, queue.EventCount());

	media_timed_event first;
	ASSERT_EQ(B_OK, queue.RemoveFirstEvent(&first));
	EXPECT_EQ(300, first.event_time);
	EXPECT_EQ(B_ERROR, queue.RemoveFirstEvent(&first));
}


TEST(BufferGroup, BuffersFromAnAreaGoAroundAndBack)
{
	// Declared before the group, so the area is deleted after it and the memory outlasts the
	// buffers made from it.
	Area area(4);
	ASSERT_GE(area.id, 0);
	BBufferGroup group;
	ASSERT_EQ(B_OK, group.InitCheck());

	buffer_clone_info info;
	info.area = area.id;
	info.offset = 100;
	info.size = 5000;
	BBuffer* buffer = NULL;
	ASSERT_EQ(B_OK, group.AddBuffer(info, &buffer));
	ASSERT_NE(nullptr, buffer);
	// The buffer is the area's memory, not a copy.
	EXPECT_EQ((uint8*)area.address + 100, buffer->Data());
	EXPECT_EQ(5000u, buffer->SizeAvailable());
	EXPECT_GT(buffer->ID(), 0);

	// Memory beyond the area, and areas that do not exist, are refused.
	info.offset = 4 * B_PAGE_SIZE - 10;
	EXPECT_EQ(B_BAD_VALUE, group.AddBuffer(info));
	info.area = 999999;
	// Only failure is asked for here, not a particular error code.
	EXPECT_NE(B_OK, group.AddBuffer(info));

	EXPECT_EQ(buffer, group.RequestBuffer(4000, 0));
	// The only buffer is out, and a timeout of 0 does not wait for it.
	EXPECT_EQ(nullptr, group.RequestBuffer(4000, 0));
	EXPECT_EQ(B_WOULD_BLOCK, group.RequestError());
	// More than the 5000 bytes of the only buffer.
	EXPECT_EQ(nullptr, group.RequestBuffer(6000, 0));

	// A buffer recycled elsewhere wakes a waiting request.
	std::thread recycler([buffer] {
		snooze(20000);
		buffer->Recycle();
	});
	bigtime_t before = system_time();
	EXPECT_EQ(buffer, group.RequestBuffer(4000, 1000000));
	// The recycler sleeps 20 ms, but its sleep may begin before the clock is read, so the bound is
	// a looser 15 ms. The timeout of one second leaves ample room above.
	EXPECT_GE(system_time() - before, 15000);
	recycler.join();
	// The second request took the buffer out again. It goes back before the group is destroyed,
	// since a group waits for its buffers, as the next test shows.
	buffer->Recycle();

	int32 count = 0;
	ASSERT_EQ(B_OK, group.CountBuffers(&count));
	// The two refused calls added nothing.
	EXPECT_EQ(1, count);
}


TEST(BufferGroup, OwnMemoryAndSharingByID)
{
	// Both groups are on the heap so that the test can delete the owner first.
	BBufferGroup* group = new BBufferGroup(10000, 3);
	ASSERT_EQ(B_OK, group->InitCheck());
	BBuffer* buffers[3];
	ASSERT_EQ(B_OK, group->GetBufferList(3, buffers));
	media_buffer_id ids[3];
	for (int i = 0; i < 3; i++) {
		// The group may make its buffers larger than asked, hence no exact size. Filling them
		// shows that all 10000 bytes can be written.
		EXPECT_GE(buffers[i]->SizeAvailable(), 10000u);
		memset(buffers[i]->Data(), i, 10000);
		ids[i] = buffers[i]->ID();
	}

	// Another group over the same buffers hands out the same memory.
	BBufferGroup* shared = new BBufferGroup(3, ids);
	ASSERT_EQ(B_OK, shared->InitCheck());
	BBuffer* taken = shared->RequestBuffer(10000, 0);
	ASSERT_NE(nullptr, taken);
	// Out through one group is out for the other.
	BBuffer* first = group->RequestBuffer(10000, 0);
	BBuffer* second = group->RequestBuffer(10000, 0);
	ASSERT_NE(nullptr, first);
	ASSERT_NE(nullptr, second);
	EXPECT_NE(taken, first);
	EXPECT_NE(taken, second);
	// One buffer is out through shared and two through group, so none of the three is left.
	EXPECT_EQ(nullptr, group->RequestBuffer(10000, 0));
	first->Recycle();
	second->Recycle();

	// The owner going away waits for its buffers, then nothing more is
	// handed out by the other group.
	std::thread late([taken] {
		snooze(30000);
		taken->Recycle();
	});
	bigtime_t before = system_time();
	delete group;
	// taken is still out when the delete starts and comes back after about 30 ms; the bound is
	// lower because the thread may start its sleep before the clock is read.
	EXPECT_GE(system_time() - before, 20000);
	late.join();
	// 100 bytes would fit any of the buffers, so size is not what makes this fail.
	EXPECT_EQ(nullptr, shared->RequestBuffer(100, 0));
	delete shared;

	// An ID that no buffer is expected to have. A constructor returns no status, so the failure
	// shows in InitCheck.
	media_buffer_id unknown = 0x7fffffff;
	BBufferGroup stranger(1, &unknown);
	EXPECT_NE(B_OK, stranger.InitCheck());
}
