/* The C side of the tests' precompiled headers, for test programs that
   hold C files too. */
int vx_test_headers_c;
