// A reference-counted object: the last Release() deletes it.
#ifndef _PICTOR_SIMPLE_ATOM_H
#define _PICTOR_SIMPLE_ATOM_H

#include <OS.h>
#include <SupportDefs.h>

class BSimpleAtom {
public:
								BSimpleAtom()
									:
									fReferenceCount(0),
									fKeep(false)
								{
								}

	virtual						~BSimpleAtom()
								{
									if (fReferenceCount > 0) {
										debugger("There are still references "
											"to this object. You can't "
											"explicitily delete SimpleAtoms.");
									}
								}

								BSimpleAtom(const BSimpleAtom&) = delete;
			BSimpleAtom&		operator=(const BSimpleAtom&) = delete;

	// Hooks run, in the order Lock, Released, Unlock, when the last
	// reference goes.
	virtual	void				Released() {}
	virtual	void				Lock() {}
	virtual	void				Unlock() {}

			void				Acquire()
								{
									atomic_add(&fReferenceCount, 1);
								}

			// Only the release that sees the count go from 1 to 0 deletes.
			void				Release()
								{
									if (atomic_add(&fReferenceCount, -1) != 1)
										return;
									Lock();
									Released();
									Unlock();
									if (!fKeep)
										delete this;
								}

			int32				CountReferences() const
								{
									return fReferenceCount;
								}

protected:
			// While set, the last Release() leaves the object alive.
			void				SetKeep(bool keep) { fKeep = keep; }
			bool				Keep() const { return fKeep; }

private:
			vint32				fReferenceCount;
			bool				fKeep;
};

#endif
