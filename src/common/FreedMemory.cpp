#include "common/FreedMemory.h"

// Any C library header defines __GLIBC__ when the library is glibc.
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

void releaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
