// The password hash pair and the user-name check.
#include <PasswordHash.h>
#include <UserName.h>

#include <gtest/gtest.h>

#include <string>


// Hashes one password twice, so that the two results can be set against each other: they must
// differ as texts, and yet both must accept the same password.
TEST(PasswordHash, HashIsSaltedYescryptAndChecks)
{
	BString first;
	BString second;
	ASSERT_EQ(B_OK, MakePasswordHash("s3cret pass", &first));
	ASSERT_EQ(B_OK, MakePasswordHash("s3cret pass", &second));

	// "$y$" is the prefix crypt(3) gives to yescrypt hashes.
	EXPECT_EQ(0, strncmp(first.String(), "$y$", 3)) << first.String();
	EXPECT_TRUE(IsPasswordHash(first.String()));
	EXPECT_EQ(-1, first.FindFirst("s3cret"));
	// A fresh salt each time.
	EXPECT_NE(first, second);

	EXPECT_TRUE(CheckPassword("s3cret pass", first.String()));
	EXPECT_TRUE(CheckPassword("s3cret pass", second.String()));
	// Near misses: nothing at all, a mere beginning, one space too many, another case. The last
	// one is the hash itself, since knowing the stored text must not be enough to get in.
	for (const char* wrong : { "", "s3cret", "s3cret pass ", "S3cret pass",
			first.String() }) {
		EXPECT_FALSE(CheckPassword(wrong, first.String())) << wrong;
	}
	EXPECT_FALSE(CheckPassword("s3cret pass", NULL));
}


TEST(PasswordHash, EmptyPasswordHasAHashToo)
{
	BString hash;
	ASSERT_EQ(B_OK, MakePasswordHash("", &hash));
	EXPECT_TRUE(IsPasswordHash(hash.String()));
	EXPECT_TRUE(CheckPassword("", hash.String()));
	// A typed password of NULL counts as the empty one, while a stored value of NULL, as tested
	// above, matches nothing.
	EXPECT_TRUE(CheckPassword(NULL, hash.String()));
	EXPECT_FALSE(CheckPassword("x", hash.String()));
}


TEST(PasswordHash, ValuesKeptAsTypedAreComparedAsTyped)
{
	// A stored text that does not have the form of a hash is compared directly and in full, so
	// "pass" and "pass1" differ in either direction. A bare "$y$" is still such a plain text.
	struct Case {
		const char* typed;
		const char* stored;
		bool matches;
	} cases[] = {
		{ "pass", "pass", true },
		{ "", "", true },
		{ "pass", "Pass", false },
		{ "pass", "pass1", false },
		{ "pass1", "pass", false },
		{ "", "pass", false },
		{ "$y$", "$y$", true },
	};
	for (const Case& c : cases) {
		EXPECT_FALSE(IsPasswordHash(c.stored));
		EXPECT_EQ(c.matches, CheckPassword(c.typed, c.stored))
			<< c.typed << " / " << c.stored;
	}
}


TEST(PasswordHash, TellsHashesFromOtherTexts)
{
	BString hash;
	ASSERT_EQ(B_OK, MakePasswordHash("x", &hash));
	EXPECT_TRUE(IsPasswordHash(hash.String()));

	// Each of these breaks the form in one way: a missing or empty part, another prefix, a space
	// inside the hash, or one "$" part too many.
	const char* notHashes[] = { "", "$y$", "$y$j9T$", "$y$j9T$salt$",
		"$1$ab$cd", "$y$j9T$salt$has h", "$y$j9T$a$b$c", "plain", NULL };
	for (const char* text : notHashes) {
		EXPECT_FALSE(IsPasswordHash(text)) << (text ? text : "NULL");
	}
	// Only the form counts: this was never made by hashing anything, yet it is taken for a hash.
	EXPECT_TRUE(IsPasswordHash("$y$j9T$salt$hash"));
}


TEST(UserName, ValidatorTable)
{
	// The limit lies between 255 and 256 bytes. Both strings have to outlive the table, which
	// keeps only their c_str() pointers.
	std::string longest(255, 'a');
	std::string tooLong(256, 'a');
	struct Case {
		const char* name;
		bool valid;
	} cases[] = {
		{ "anna", true }, { "Anna Maria", true }, { "björn", true },
		{ ".hidden", true }, { "...", true }, { longest.c_str(), true },
		{ "", false }, { NULL, false }, { ".", false }, { "..", false },
		{ "a/b", false }, { "/", false }, { "../etc", false },
		{ "tab\there", false }, { "line\nbreak", false }, { "del\x7f", false },
		{ "\x1b[31m", false }, { tooLong.c_str(), false },
		// The folder of the user database's backup.
		{ "backups", false }, { "Backups", true }, { "backups2", true },
	};
	for (const Case& c : cases) {
		EXPECT_EQ(c.valid, IsValidUserName(c.name))
			<< (c.name ? c.name : "NULL");
	}
}
