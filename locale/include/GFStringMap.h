// The chained hash table behind the locale store: string keys, entries that
// never move in memory (texts handed out stay valid while the table grows),
// and a fixed walking order (ascending bucket, each chain front to back) that
// decides which language comes first.
#ifndef _GF_STRING_MAP_H
#define _GF_STRING_MAP_H

#include <SupportDefs.h>

#include <stddef.h>

#include <string>
#include <utility>
#include <vector>

namespace GFPrivate {

// The first bucket count of the tables' prime series that is at least
// count (the largest prime for anything beyond it).
uint32 StringMapBucketCount(size_t count);

// h = 5 * h + c over the key's bytes taken as signed 8-bit values.
uint32 StringMapHash(const char* key);

}	// namespace GFPrivate


template<typename Value, typename Equal>
class GFStringMap {
public:
	struct Entry {
								Entry(const char* key, Entry* next);

			std::string			key;
			Value				value;
			Entry*				next;
	};

								GFStringMap(size_t sizeHint = 100);
								~GFStringMap();

								GFStringMap(const GFStringMap&) = delete;
			GFStringMap&		operator=(const GFStringMap&) = delete;

			size_t				CountEntries() const { return fCount; }
			size_t				CountBuckets() const { return fBuckets.size(); }
			size_t				BucketFor(const char* key) const;

			Entry*				Find(const char* key) const;
	// The key's entry, made with a default value when missing. A new entry
	// goes to the front of its bucket's chain.
			Entry*				FindOrAdd(const char* key);
	// Sets the key's value, replacing an earlier one.
			Entry*				Put(const char* key, Value value);

	// Walking order: buckets in ascending index, each chain front to back.
			Entry*				First() const;
			Entry*				Next(const Entry* entry) const;

private:
			Entry*				_FirstFrom(size_t bucket) const;
			void				_GrowFor(size_t count);

			std::vector<Entry*>	fBuckets;
			size_t				fCount;
};


template<typename Value, typename Equal>
GFStringMap<Value, Equal>::Entry::Entry(const char* key, Entry* next)
	:
	key(key),
	value(),
	next(next)
{
}


template<typename Value, typename Equal>
GFStringMap<Value, Equal>::GFStringMap(size_t sizeHint)
	:
	fBuckets(GFPrivate::StringMapBucketCount(sizeHint), NULL),
	fCount(0)
{
}


template<typename Value, typename Equal>
GFStringMap<Value, Equal>::~GFStringMap()
{
	for (Entry* entry : fBuckets) {
		while (entry != NULL) {
			Entry* next = entry->next;
			delete entry;
			entry = next;
		}
	}
}


template<typename Value, typename Equal>
size_t
GFStringMap<Value, Equal>::BucketFor(const char* key) const
{
	return GFPrivate::StringMapHash(key) % fBuckets.size();
}


template<typename Value, typename Equal>
typename GFStringMap<Value, Equal>::Entry*
GFStringMap<Value, Equal>::Find(const char* key) const
{
	Equal equal;
	for (Entry* entry = fBuckets[BucketFor(key)]; entry != NULL;
			entry = entry->next) {
		if (equal(entry->key.c_str(), key))
			return entry;
	}
	return NULL;
}


template<typename Value, typename Equal>
typename GFStringMap<Value, Equal>::Entry*
GFStringMap<Value, Equal>::FindOrAdd(const char* key)
{
	Entry* entry = Find(key);
	if (entry != NULL)
		return entry;
	_GrowFor(fCount + 1);
	size_t bucket = BucketFor(key);
	entry = new Entry(key, fBuckets[bucket]);
	fBuckets[bucket] = entry;
	fCount++;
	return entry;
}


template<typename Value, typename Equal>
typename GFStringMap<Value, Equal>::Entry*
GFStringMap<Value, Equal>::Put(const char* key, Value value)
{
	Entry* entry = FindOrAdd(key);
	entry->value = std::move(value);
	return entry;
}


template<typename Value, typename Equal>
typename GFStringMap<Value, Equal>::Entry*
GFStringMap<Value, Equal>::First() const
{
	return _FirstFrom(0);
}


template<typename Value, typename Equal>
typename GFStringMap<Value, Equal>::Entry*
GFStringMap<Value, Equal>::Next(const Entry* entry) const
{
	if (entry->next != NULL)
		return entry->next;
	return _FirstFrom(BucketFor(entry->key.c_str()) + 1);
}


template<typename Value, typename Equal>
typename GFStringMap<Value, Equal>::Entry*
GFStringMap<Value, Equal>::_FirstFrom(size_t bucket) const
{
	for (; bucket < fBuckets.size(); bucket++) {
		if (fBuckets[bucket] != NULL)
			return fBuckets[bucket];
	}
	return NULL;
}


// Entries are relinked, never copied, so pointers into them survive the
// growth.
template<typename Value, typename Equal>
void
GFStringMap<Value, Equal>::_GrowFor(size_t count)
{
	if (count <= fBuckets.size())
		return;
	size_t newSize = GFPrivate::StringMapBucketCount(count);
	if (newSize <= fBuckets.size())
		return;
	std::vector<Entry*> buckets(newSize, NULL);
	for (Entry*& first : fBuckets) {
		while (first != NULL) {
			Entry* entry = first;
			first = entry->next;
			size_t bucket = GFPrivate::StringMapHash(entry->key.c_str())
				% newSize;
			entry->next = buckets[bucket];
			buckets[bucket] = entry;
		}
	}
	fBuckets.swap(buckets);
}

#endif
