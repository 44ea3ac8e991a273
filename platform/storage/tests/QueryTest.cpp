// Queries in push form over the attributes of one volume.
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <Path.h>
#include <Query.h>
#include <SymLink.h>
#include <TypeConstants.h>
#include <Volume.h>
#include <VolumeRoster.h>

#include "StorageTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace storagetest;

namespace {

const char* const kSignature = "application/x-vnd.test-app";


// Files are made and tagged through the kit, then looked up with queries on the same temporary
// root. The ASSERT macros inside the helpers leave only the helper: the test is marked as failed
// but runs on.
class QueryTest : public ::testing::Test {
protected:
	void MakeFile(const char* path)
	{
		BFile file(path, B_WRITE_ONLY | B_CREATE_FILE);
		ASSERT_EQ(B_OK, file.InitCheck()) << path;
	}

	// Stores the bytes of value exactly as given, zero bytes included. A caller that wants a
	// terminated string has to add the NUL itself, as TagSignature does.
	void Tag(const char* path, const char* name, type_code type,
		const std::string& value)
	{
		BNode node(path);
		ASSERT_EQ(B_OK, node.InitCheck()) << path;
		ASSERT_EQ((ssize_t)value.size(), node.WriteAttr(name, type, 0,
			value.data(), value.size()));
	}

	void TagSignature(const char* path, const char* signature)
	{
		Tag(path, "BEOS:APP_SIG", B_MIME_STRING_TYPE,
			std::string(signature) + '\0');
	}

	// The paths of every match of "name == value" on the volume.
	std::vector<std::string> Matches(const BVolume& volume, const char* name,
		const char* value)
	{
		// Terms are pushed in postfix order: attribute, value, then the operator that joins them.
		// EXPECT is used because ASSERT cannot stand in a function that returns a value.
		BQuery query;
		EXPECT_EQ(B_OK, query.PushAttr(name));
		EXPECT_EQ(B_OK, query.PushString(value));
		EXPECT_EQ(B_OK, query.PushOp(B_EQ));
		EXPECT_EQ(B_OK, query.SetVolume(&volume));
		EXPECT_EQ(B_OK, query.Fetch());
		return Drain(query);
	}

	// Collects the paths in the order the query gives them, which the tests compare as well. The
	// query must have been fetched.
	std::vector<std::string> Drain(BQuery& query)
	{
		std::vector<std::string> paths;
		entry_ref ref;
		status_t status;
		while ((status = query.GetNextRef(&ref)) == B_OK)
			paths.push_back(BPath(&ref).Path());
		// The loop stops at the first status other than B_OK. Only B_ENTRY_NOT_FOUND is the normal
		// end, so an error midway is not mistaken for a short result.
		EXPECT_EQ(B_ENTRY_NOT_FOUND, status);
		return paths;
	}

	BVolume Boot()
	{
		BVolume boot;
		BVolumeRoster().GetBootVolume(&boot);
		return boot;
	}

	vxtest::TempRoot fRoot;
};


TEST_F(QueryTest, FindsExactValuesInFolderOrder)
{
	ASSERT_EQ(B_OK, create_directory("/boot/apps/Deep/Deeper", 0755));
	MakeFile("/boot/apps/Deep/Deeper/Tool");
	MakeFile("/boot/apps/Editor");
	MakeFile("/boot/home/Other");
	MakeFile("/boot/home/Upper");
	MakeFile("/boot/home/Longer");
	MakeFile("/boot/home/Plain");
	TagSignature("/boot/apps/Deep/Deeper/Tool", kSignature);
	TagSignature("/boot/apps/Editor", kSignature);
	TagSignature("/boot/home/Other", "application/x-vnd.other");
	TagSignature("/boot/home/Upper", "application/X-VND.TEST-APP");
	TagSignature("/boot/home/Longer", "application/x-vnd.test-app2");
	// A folder carries attributes too.
	TagSignature("/boot/home", kSignature);
	// The value ends at its first NUL, as the platform writes strings.
	Tag("/boot/home/Plain", "BEOS:APP_SIG", B_STRING_TYPE,
		std::string(kSignature) + '\0' + "trailing");

	// The result follows a walk by name in which a folder comes before its contents: apps before
	// home, Deep before Editor, /boot/home before Plain. Upper differs only in case and Longer
	// only by a final "2", and neither may match.
	EXPECT_EQ((std::vector<std::string>{
			"/boot/apps/Deep/Deeper/Tool", "/boot/apps/Editor", "/boot/home",
			"/boot/home/Plain" }),
		Matches(Boot(), "BEOS:APP_SIG", kSignature));
	// A leading part of a stored value is no match, and an empty value does not stand for any
	// value.
	EXPECT_TRUE(Matches(Boot(), "BEOS:APP_SIG", "application").empty());
	EXPECT_TRUE(Matches(Boot(), "BEOS:APP_SIG", "").empty());
}


TEST_F(QueryTest, ValuesAreLiteralsAndTypesMustBeText)
{
	MakeFile("/boot/home/Star");
	MakeFile("/boot/home/Quote");
	MakeFile("/boot/home/Number");
	MakeFile("/boot/home/Raw");
	TagSignature("/boot/home/Star", "*");
	// Pasted between quotes into a predicate text, this value would end its string early and add a
	// term that matches any name. It must come back as plain text, matching this one file.
	TagSignature("/boot/home/Quote", "a\" || (name==\"*\")");
	// Both values begin with the bytes "ab", so only their types can keep them out of the search
	// for "ab" below.
	Tag("/boot/home/Number", "value", B_INT32_TYPE, std::string("ab\0\0", 4));
	Tag("/boot/home/Raw", "value", B_RAW_TYPE, "ab");

	// No wildcards and no predicate text inside a value.
	EXPECT_EQ((std::vector<std::string>{ "/boot/home/Star" }),
		Matches(Boot(), "BEOS:APP_SIG", "*"));
	EXPECT_EQ((std::vector<std::string>{ "/boot/home/Quote" }),
		Matches(Boot(), "BEOS:APP_SIG", "a\" || (name==\"*\")"));
	EXPECT_TRUE(Matches(Boot(), "BEOS:APP_SIG", "a").empty());
	// Numbers and raw bytes are not text, whatever their bytes.
	EXPECT_TRUE(Matches(Boot(), "value", "ab").empty());
}


// A text value is found wherever the node keeps it: small and larger
// values in extended attributes, values and names the file system will not
// hold in the side store; one past the size a text may have is not.
TEST_F(QueryTest, TextValuesOfEverySizeAndPlace)
{
	// Linux limits the name of an extended attribute to 255 bytes, namespace prefix included. With
	// "user." in front, 252 characters make 257, so this name does not fit.
	const std::string longName(252, 'n');
	struct Case {
		const char*	file;
		std::string	name;
		// Length of the text without its NUL, which is stored as well: a size of 5000 makes an
		// attribute of 5001 bytes.
		size_t		size;
		bool		found;
	} cases[] = {
		{ "/boot/home/Small", "value", 10, true },
		{ "/boot/home/Larger", "value", 5000, true },
		{ "/boot/home/Large", "value", 20000, true },
		{ "/boot/home/LongName", longName, 10, true },
		{ "/boot/home/TooLarge", "value", 70 * 1024, false },
	};
	// Files of earlier rows stay on the volume, and those named "value" also hold runs of "v".
	// Searching for 5000 of them must therefore find Larger alone and not Small with its 10.
	for (const Case& test : cases) {
		SCOPED_TRACE(test.file);
		MakeFile(test.file);
		std::string value(test.size, 'v');
		Tag(test.file, test.name.c_str(), B_STRING_TYPE, value + '\0');
		std::vector<std::string> expected;
		if (test.found)
			expected.push_back(test.file);
		EXPECT_EQ(expected, Matches(Boot(), test.name.c_str(),
			value.c_str()));
	}
}


TEST_F(QueryTest, LinksAreEntriesOfTheirOwn)
{
	MakeFile("/boot/home/Target");
	TagSignature("/boot/home/Target", kSignature);
	BDirectory home("/boot/home");
	ASSERT_EQ(B_OK, home.CreateSymLink("ToTarget", "Target", NULL));
	// The target does not exist, so an attribute can only be stored on the link itself.
	ASSERT_EQ(B_OK, home.CreateSymLink("Tagged", "/boot/nowhere", NULL));
	ASSERT_EQ(B_OK, create_directory("/boot/home/Folder", 0755));
	MakeFile("/boot/home/Folder/Inside");
	TagSignature("/boot/home/Folder/Inside", kSignature);
	ASSERT_EQ(B_OK, home.CreateSymLink("FolderLink", "Folder", NULL));
	{
		// Tag would not do here: it opens a BNode by path, which follows the link to its missing
		// target. BSymLink opens the link.
		BSymLink link("/boot/home/Tagged");
		ASSERT_EQ(B_OK, link.InitCheck());
		std::string value = std::string(kSignature) + '\0';
		ASSERT_EQ((ssize_t)value.size(), link.WriteAttr("BEOS:APP_SIG",
			B_MIME_STRING_TYPE, 0, value.data(), value.size()));
	}

	// The link to the target is no match of its own, a link to a folder is
	// not walked into, and a link carrying the attribute is a match.
	BQuery query;
	// The query is run by hand instead of through Matches because each entry is needed, to ask
	// whether it is a link.
	ASSERT_EQ(B_OK, query.PushAttr("BEOS:APP_SIG"));
	ASSERT_EQ(B_OK, query.PushString(kSignature));
	ASSERT_EQ(B_OK, query.PushOp(B_EQ));
	BVolume boot = Boot();
	ASSERT_EQ(B_OK, query.SetVolume(&boot));
	ASSERT_EQ(B_OK, query.Fetch());
	std::vector<std::string> paths;
	std::vector<bool> links;
	BEntry entry;
	while (query.GetNextEntry(&entry) == B_OK) {
		BPath path;
		entry.GetPath(&path);
		paths.push_back(path.Path());
		links.push_back(entry.IsSymLink());
	}
	// Walking into FolderLink would add a second path for Inside, and following ToTarget would
	// list that link beside Target. The two lists run in parallel: only the second match, Tagged,
	// is a link.
	EXPECT_EQ((std::vector<std::string>{ "/boot/home/Folder/Inside",
			"/boot/home/Tagged", "/boot/home/Target" }), paths);
	EXPECT_EQ((std::vector<bool>{ false, true, false }), links);
}


TEST_F(QueryTest, EachVolumeOnItsOwn)
{
	std::string data = fRoot.AddVolume("Data");
	std::string cd = fRoot.AddVolume("CD");
	MakeFile("/boot/home/App");
	MakeFile("/Data/App");
	MakeFile("/CD/App");
	TagSignature("/boot/home/App", kSignature);
	TagSignature("/Data/App", kSignature);
	TagSignature("/CD/App", kSignature);
	// The volume is locked only after its file has been made and tagged, since both are changes it
	// would refuse from here on.
	fRoot.SetVolumeReadOnly("CD", true);

	std::vector<std::string> found;
	BVolumeRoster roster;
	BVolume volume;
	// Matches expects Fetch to succeed, so each volume the roster returns has to accept queries.
	// Data was added before CD, yet CD must come first.
	while (roster.GetNextVolume(&volume) == B_OK) {
		for (const std::string& path
				: Matches(volume, "BEOS:APP_SIG", kSignature))
			found.push_back(path);
	}
	// Boot first, then the others by name; a read-only volume is read.
	EXPECT_EQ((std::vector<std::string>{ "/boot/home/App", "/CD/App",
		"/Data/App" }), found);
}


TEST_F(QueryTest, LogicalOperators)
{
	// D has no type, so it shows how the operators treat a missing attribute.
	const struct {
		const char*	name;
		const char*	type;
		const char*	flavour;
	} files[] = {
		{ "/boot/home/A", "text/plain", "sweet" },
		{ "/boot/home/B", "text/plain", "sour" },
		{ "/boot/home/C", "image/png", "sweet" },
		{ "/boot/home/D", NULL, "sweet" },
	};
	for (const auto& file : files) {
		MakeFile(file.name);
		if (file.type != NULL)
			Tag(file.name, "BEOS:TYPE", B_MIME_STRING_TYPE,
				std::string(file.type) + '\0');
		Tag(file.name, "flavour", B_STRING_TYPE,
			std::string(file.flavour) + '\0');
	}

	// Negating "==" and using "!=" are not the same. /boot/home has no flavour, so its "==" is
	// false and "!" makes it a match. D has no type, and "!=" on a missing attribute is false, so
	// only C is found.
	struct Case {
		const char*					what;
		std::vector<std::string>	push;
		std::vector<std::string>	expected;
	};
	// Operands: "@name" an attribute, "'text" a string; else an operator.
	const Case cases[] = {
		{ "and", { "@BEOS:TYPE", "'text/plain", "==", "@flavour", "'sweet",
			"==", "&&" }, { "/boot/home/A" } },
		{ "or", { "@BEOS:TYPE", "'image/png", "==", "@flavour", "'sour", "==",
			"||" }, { "/boot/home/B", "/boot/home/C" } },
		{ "not", { "@flavour", "'sweet", "==", "!" }, { "/boot/home",
			"/boot/home/B" } },
		// A missing attribute is unequal to nothing.
		{ "not equal", { "@BEOS:TYPE", "'text/plain", "!=" },
			{ "/boot/home/C" } },
	};
	BVolume boot = Boot();
	for (const Case& test : cases) {
		BQuery query;
		for (const std::string& item : test.push) {
			if (item[0] == '@')
				ASSERT_EQ(B_OK, query.PushAttr(item.c_str() + 1));
			else if (item[0] == '\'')
				ASSERT_EQ(B_OK, query.PushString(item.c_str() + 1));
			else {
				// Whatever is not one of the four spellings tested here becomes B_NOT, so a new
				// operator in the table needs its own branch.
				query_op op = item == "==" ? B_EQ : item == "!=" ? B_NE
					: item == "&&" ? B_AND : item == "||" ? B_OR : B_NOT;
				ASSERT_EQ(B_OK, query.PushOp(op));
			}
		}
		ASSERT_EQ(B_OK, query.SetVolume(&boot));
		ASSERT_EQ(B_OK, query.Fetch()) << test.what;
		std::vector<std::string> found;
		// Only the fixtures and their folder count here.
		const std::vector<std::string> fixtures = { "/boot/home",
			"/boot/home/A", "/boot/home/B", "/boot/home/C", "/boot/home/D" };
		// The "not" case also matches other nodes of the volume that have no flavour. Those are
		// dropped, and the order of the rest is kept.
		for (const std::string& path : Drain(query)) {
			if (std::find(fixtures.begin(), fixtures.end(), path)
					!= fixtures.end())
				found.push_back(path);
		}
		EXPECT_EQ(test.expected, found) << test.what;
	}
}


TEST_F(QueryTest, MisuseIsRefused)
{
	BVolume boot = Boot();
	entry_ref ref;

	BQuery query;
	// Before a fetch, asking for a result is an error of its own, distinct from the
	// B_ENTRY_NOT_FOUND that marks the end of the results.
	EXPECT_EQ(B_FILE_ERROR, query.GetNextRef(&ref));
	ASSERT_EQ(B_OK, query.PushAttr("BEOS:APP_SIG"));
	ASSERT_EQ(B_OK, query.PushString(kSignature));
	ASSERT_EQ(B_OK, query.PushOp(B_EQ));
	// The predicate is complete at this point, so the missing volume is what stops the fetch.
	EXPECT_EQ(B_NO_INIT, query.Fetch());
	// Refused pushes must leave the predicate as it was: the fetch below still succeeds with the
	// three terms pushed above.
	EXPECT_EQ(B_BAD_VALUE, query.PushOp(B_INVALID_OP));
	EXPECT_EQ(B_BAD_VALUE, query.PushAttr(""));
	EXPECT_EQ(B_BAD_VALUE, query.PushString(NULL));
	ASSERT_EQ(B_OK, query.SetVolume(&boot));
	ASSERT_EQ(B_OK, query.Fetch());
	// Once fetched, the query is fixed until Clear: it takes no second fetch, no further term and
	// no other volume.
	EXPECT_EQ(B_NOT_ALLOWED, query.Fetch());
	EXPECT_EQ(B_NOT_ALLOWED, query.PushAttr("other"));
	EXPECT_EQ(B_NOT_ALLOWED, query.SetVolume(&boot));
	// No file was tagged in this test, so the first request already reaches the end.
	EXPECT_EQ(B_ENTRY_NOT_FOUND, query.GetNextRef(&ref));

	// Cleared, it takes a new predicate and volume.
	EXPECT_EQ(B_OK, query.Clear());
	EXPECT_EQ(B_FILE_ERROR, query.GetNextRef(&ref));
	ASSERT_EQ(B_OK, query.PushAttr("BEOS:APP_SIG"));
	ASSERT_EQ(B_OK, query.PushString(kSignature));
	ASSERT_EQ(B_OK, query.PushOp(B_EQ));
	// The new predicate is complete, so this code shows that Clear dropped the volume too.
	EXPECT_EQ(B_NO_INIT, query.Fetch());
	ASSERT_EQ(B_OK, query.SetVolume(&boot));
	EXPECT_EQ(B_OK, query.Fetch());

	// Predicates that do not reduce to one truth value.
	const std::vector<std::vector<std::string>> malformed = {
		{},
		{ "@a" },
		{ "'x" },
		{ "@a", "'x" },
		{ "@a", "==" },
		{ "'x", "@a", "==" },
		{ "@a", "@b", "==" },
		{ "@a", "'x", "==", "&&" },
		{ "@a", "'x", "&&" },
		{ "@a", "!" },
		{ "@a", "'x", "==", "@b", "'y", "==" },
	};
	// The results of the pushes are ignored; what counts is that Fetch refuses. The last row, for
	// instance, leaves two truth values with no operator to join them, and { "'x", "@a", "==" }
	// has its operands in the wrong order.
	for (const auto& push : malformed) {
		BQuery bad;
		for (const std::string& item : push) {
			if (item[0] == '@')
				bad.PushAttr(item.c_str() + 1);
			else if (item[0] == '\'')
				bad.PushString(item.c_str() + 1);
			else
				bad.PushOp(item == "==" ? B_EQ : item == "&&" ? B_AND : B_NOT);
		}
		// With the volume set, B_NO_INIT cannot be the answer, and the refusal has to come from
		// the predicate.
		bad.SetVolume(&boot);
		EXPECT_EQ(B_BAD_VALUE, bad.Fetch()) << push.size() << " terms";
	}

	// The device file system takes no queries.
	BVolume devices;
	entry_ref devRef;
	ASSERT_EQ(B_OK, get_ref_for_path("/dev", &devRef));
	// The volume is found through the device number in the ref of /dev.
	ASSERT_EQ(B_OK, devices.SetTo(devRef.device));
	ASSERT_FALSE(devices.KnowsQuery());
	BQuery onDevices;
	onDevices.PushAttr("BEOS:APP_SIG");
	onDevices.PushString(kSignature);
	onDevices.PushOp(B_EQ);
	// Setting such a volume is accepted; only Fetch turns it down. The predicate is well formed,
	// so the refusal is due to the volume.
	ASSERT_EQ(B_OK, onDevices.SetVolume(&devices));
	EXPECT_EQ(B_UNSUPPORTED, onDevices.Fetch());
}

}	// namespace
