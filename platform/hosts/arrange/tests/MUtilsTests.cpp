// Functions of libraries already loaded, looked up by the platform's
// names for those libraries.
#include <gtest/gtest.h>

#include <MUtils.h>
#include <OS.h>

#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Checks that MUtils::Function finds functions in libraries already loaded, answers NULL for what
// it can't find, and loads nothing itself. The helper here asks the dynamic loader directly, and
// its addresses are what the lookups are compared with; a later test calls the found functions to
// show that they work.
void*
LibraryFunction(const char* file, const char* symbol)
{
	// RTLD_NOLOAD gives a handle only for a library already in the process. That handle counts as
	// a reference, which the dlclose below returns; the address stays good while the program keeps
	// the library loaded.
	void* handle = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
	if (handle == NULL)
		return NULL;
	void* address = dlsym(handle, symbol);
	dlclose(handle);
	return address;
}


TEST(ArrangeUtils, FindsFunctionsByThePlatformsLibraryNames)
{
	void* shutdownInC = LibraryFunction("libc.so.6", "shutdown");
	ASSERT_NE(nullptr, shutdownInC);
	void* findThread = LibraryFunction("libvx_os.so", "find_thread");
	ASSERT_NE(nullptr, findThread);
	// "socket" and "libsocket.so" both lead to the C library, and "root" to libvx_os.so. A full
	// path, an empty name and NULL find nothing.
	struct {
		const char* symbol;
		const char* library;
		void* expected;
	} cases[] = {
		{ "shutdown", "socket", shutdownInC },
		{ "shutdown", "libsocket.so", shutdownInC },
		{ "shutdown", "libc.so.6", shutdownInC },
		{ "find_thread", "root", findThread },
		{ "no_such_function", "socket", NULL },
		{ "shutdown", "nosuchlibrary", NULL },
		{ "shutdown", "/lib/x86_64-linux-gnu/libc.so.6", NULL },
		{ "shutdown", "", NULL },
		{ NULL, "socket", NULL },
		{ "shutdown", NULL, NULL },
	};
	for (const auto& test : cases) {
		// A std::string can't be built from NULL, so the NULL cases get a printable name.
		SCOPED_TRACE(std::string(test.symbol != NULL ? test.symbol : "(null)")
			+ " in " + (test.library != NULL ? test.library : "(null)"));
		EXPECT_EQ(test.expected, MUtils::Function(test.symbol, test.library));
	}
}


TEST(ArrangeUtils, TheFoundShutdownEndsAConnection)
{
	typedef int (*shutdown_func)(int, int);
	shutdown_func shut = reinterpret_cast<shutdown_func>(
		MUtils::Function("shutdown", "socket"));
	ASSERT_NE(nullptr, shut);
	int pair[2];
	ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
	// 2 is SHUT_RDWR, which ends both directions.
	EXPECT_EQ(0, shut(pair[0], 2));
	char byte;
	// The peer reads the end of the stream
	EXPECT_EQ(0, read(pair[1], &byte, 1));
	close(pair[0]);
	close(pair[1]);

	typedef thread_id (*find_thread_func)(const char*);
	find_thread_func find = reinterpret_cast<find_thread_func>(
		MUtils::Function("find_thread", "root"));
	ASSERT_NE(nullptr, find);
	EXPECT_EQ(find_thread(NULL), find(NULL));
}


TEST(ArrangeUtils, LoadsNoLibrary)
{
	// A library that is installed but not part of this program stays out
	const char* library = "libsndfile.so.1";
	void* there = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
	// Were it loaded already, the checks below would prove nothing.
	if (there != NULL) {
		dlclose(there);
		GTEST_SKIP() << library << " is loaded already";
	}
	EXPECT_EQ(nullptr, MUtils::Function("sf_open", library));
	EXPECT_EQ(nullptr, dlopen(library, RTLD_LAZY | RTLD_NOLOAD));
}

}	// namespace
