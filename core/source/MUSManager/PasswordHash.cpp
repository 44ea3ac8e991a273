#include "PasswordHash.h"

#include <crypt.h>
#include <string.h>

#include <memory>
#include <new>


// yescrypt, with the library's default cost.
static const char* const kHashPrefix = "$y$";


// Wipes the work area of crypt_r(), which holds the password, when it goes.
struct CryptData {
	struct crypt_data data;

	CryptData() { memset(&data, 0, sizeof(data)); }
	~CryptData() { explicit_bzero(&data, sizeof(data)); }
};


static bool
EqualInConstantTime(const char* a, size_t aLength, const char* b, size_t bLength)
{
	// Every byte of the longer text is looked at whatever differs, so the
	// time taken tells nothing about where the texts part.
	size_t length = aLength > bLength ? aLength : bLength;
	volatile unsigned char difference = aLength != bLength;
	for (size_t i = 0; i < length; i++) {
		unsigned char x = i < aLength ? (unsigned char)a[i] : 0;
		unsigned char y = i < bLength ? (unsigned char)b[i] : 0;
		difference = difference | (x ^ y);
	}
	return difference == 0;
}


status_t
MakePasswordHash(const char* password, BString* hash)
{
	if (hash == NULL)
		return B_BAD_VALUE;
	*hash = "";
	if (password == NULL)
		password = "";

	char setting[CRYPT_GENSALT_OUTPUT_SIZE];
	// A NULL source of random bytes makes the library take them from the
	// kernel.
	if (crypt_gensalt_rn(kHashPrefix, 0, NULL, 0, setting, sizeof(setting))
			== NULL) {
		return B_ERROR;
	}

	std::unique_ptr<CryptData> work(new(std::nothrow) CryptData);
	if (!work)
		return B_NO_MEMORY;
	const char* result = crypt_r(password, setting, &work->data);
	if (result == NULL || result[0] == '*')
		return B_ERROR;
	*hash = result;
	return B_OK;
}


bool
IsPasswordHash(const char* stored)
{
	if (stored == NULL || strncmp(stored, kHashPrefix, strlen(kHashPrefix)) != 0)
		return false;

	// "$y$" parameters "$" salt "$" hash, all in the hash alphabet.
	int dollars = 0;
	for (const char* c = stored + strlen(kHashPrefix); *c != '\0'; c++) {
		if (*c == '$') {
			dollars++;
			continue;
		}
		bool inAlphabet = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')
			|| (*c >= '0' && *c <= '9') || *c == '.' || *c == '/';
		if (!inAlphabet)
			return false;
	}
	return dollars == 2 && stored[strlen(stored) - 1] != '$';
}


bool
CheckPassword(const char* typed, const char* stored)
{
	if (typed == NULL)
		typed = "";
	if (stored == NULL)
		return false;

	if (!IsPasswordHash(stored))
		return EqualInConstantTime(typed, strlen(typed), stored, strlen(stored));

	std::unique_ptr<CryptData> work(new(std::nothrow) CryptData);
	if (!work)
		return false;
	const char* result = crypt_r(typed, stored, &work->data);
	if (result == NULL || result[0] == '*')
		return false;
	return EqualInConstantTime(result, strlen(result), stored, strlen(stored));
}
