// fontconfig keeps a few bytes of its parsed configuration unreachable for
// the life of the program. Under the leak checker every program drawing
// text would report them, so this kit says so itself, whatever environment
// its program was started in.
extern "C" __attribute__((visibility("default"))) const char*
__lsan_default_suppressions()
{
	return "leak:libfontconfig.so\n";
}
