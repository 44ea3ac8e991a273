// BDataIO and BPositionIO: sequential access in terms of positioned access.
#include <DataIO.h>


// Read() and Write() ask for the current position, pass it to ReadAt() or WriteAt(), and then
// Seek() past the bytes moved. The positioned calls, Position() and Seek() are left to the
// subclass.
BDataIO::BDataIO()
{
}


BDataIO::~BDataIO()
{
}


BPositionIO::BPositionIO()
{
}


BPositionIO::~BPositionIO()
{
}


ssize_t
BPositionIO::Read(void* buffer, size_t size)
{
	off_t position = Position();
	if (position < 0)
		return position;
	ssize_t result = ReadAt(position, buffer, size);
	// The position advances by the bytes really read: 10 asked for at position 4 with 3 returned
	// leaves it at 7. Errors and 0 do not move it.
	if (result > 0)
		Seek(position + result, SEEK_SET);
	return result;
}


ssize_t
BPositionIO::Write(const void* buffer, size_t size)
{
	off_t position = Position();
	if (position < 0)
		return position;
	ssize_t result = WriteAt(position, buffer, size);
	if (result > 0)
		Seek(position + result, SEEK_SET);
	return result;
}


status_t
BPositionIO::SetSize(off_t)
{
	return B_ERROR;
}


status_t
BPositionIO::GetSize(off_t* size) const
{
	if (size == NULL)
		return B_BAD_VALUE;
	BPositionIO* self = const_cast<BPositionIO*>(this);
	off_t position = Position();
	if (position < 0)
		return position;
	off_t end = self->Seek(0, SEEK_END);
	// The end is found by going there, so the old position is restored before either result is
	// checked.
	off_t back = self->Seek(position, SEEK_SET);
	if (end < 0)
		return end;
	if (back < 0)
		return back;
	*size = end;
	return B_OK;
}
