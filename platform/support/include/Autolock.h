// Holds a lock for the life of a scope: locks on construction and, when
// that succeeded, unlocks on destruction. Works with anything that has
// "bool Lock()" and "void Unlock()": BLocker, and loopers and windows.
#ifndef _AUTOLOCK_H
#define _AUTOLOCK_H

#include <Locker.h>

class BAutolock {
public:
	template<typename Lockable>
								BAutolock(Lockable* lockable)
									:
									fObject(lockable),
									fUnlock(&_Unlock<Lockable>),
									fIsLocked(lockable != NULL
										&& lockable->Lock())
								{
								}

	template<typename Lockable>
								BAutolock(Lockable& lockable)
									:
									BAutolock(&lockable)
								{
								}

								~BAutolock()
								{
									if (fIsLocked)
										fUnlock(fObject);
								}

			bool				IsLocked() const { return fIsLocked; }

private:
								BAutolock(const BAutolock&) = delete;
			BAutolock&			operator=(const BAutolock&) = delete;

	template<typename Lockable>
	static	void				_Unlock(void* object)
								{
									static_cast<Lockable*>(object)->Unlock();
								}

private:
			void*				fObject;
			void				(*fUnlock)(void* object);
			bool				fIsLocked;
};

#endif
