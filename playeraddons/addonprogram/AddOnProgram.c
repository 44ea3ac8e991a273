/*
 * What makes an add-on file also a program. The file stays a shared object,
 * which the player loads as an add-on as before; two things are added that
 * only a run of the file itself uses:
 *
 * - the program interpreter: the kernel maps the dynamic loader beside the
 *   file, and the loader maps the file's libraries and runs their static
 *   constructors;
 * - the entry point, where the loader hands over. It does what a program's
 *   start-up code does: it gives the C library the arguments, the
 *   environment and the loader's clean-up, and the C library runs the file's
 *   own static constructors (those of the main object are its job, not the
 *   loader's), then the add-on's main, and ends the program with what main
 *   returns, running the destructors and exit handlers.
 *
 * A dlopen() reads neither of the two. The file is linked as a shared
 * object, not as a position-independent executable, so the C library goes
 * on loading it as an add-on.
 *
 * The add-on's main is looked up in the file alone: it is hidden, so that a
 * program which loads the add-on never sees a second main.
 */

#if defined(__x86_64__) && !defined(__ILP32__)

__asm__(
	"	.section .interp, \"a\"\n"
	"	.string \"/lib64/ld-linux-x86-64.so.2\"\n"
	"	.text\n"
	"	.hidden main\n"
	"	.globl vx_add_on_program_start\n"
	"	.hidden vx_add_on_program_start\n"
	"	.type vx_add_on_program_start, @function\n"
	"vx_add_on_program_start:\n"
	"	.cfi_startproc\n"
	/* Nothing calls this: the outermost frame for debuggers and unwinders */
	"	.cfi_undefined rip\n"
	"	xorl %ebp, %ebp\n"
	/* The loader's clean-up, in rdx, goes sixth */
	"	movq %rdx, %r9\n"
	/* The kernel's stack: the argument count, then the arguments */
	"	movq (%rsp), %rsi\n"
	"	leaq 8(%rsp), %rdx\n"
	/* Aligned for the call, with the stack's top as the seventh argument */
	"	andq $-16, %rsp\n"
	"	pushq %rax\n"
	"	pushq %rsp\n"
	/* No start-up and clean-up functions of old: the C library finds the
	   constructors and destructors itself */
	"	xorl %r8d, %r8d\n"
	"	xorl %ecx, %ecx\n"
	"	leaq main(%rip), %rdi\n"
	"	call *__libc_start_main@GOTPCREL(%rip)\n"
	/* Never returns */
	"	hlt\n"
	"	.cfi_endproc\n"
	"	.size vx_add_on_program_start, . - vx_add_on_program_start\n");

#else
#error "an add-on file that is also a program is built for x86-64 only"
#endif
