// Owns the precompiled headers every test program reuses: it is built
// with the tests' own compiler flags, so the compiled headers fit them.
int
main()
{
	return 0;
}
