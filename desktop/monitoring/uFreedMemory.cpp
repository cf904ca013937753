#include "uFreedMemory.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    // Whole free pages inside the heap go back too, not only its free end.
    malloc_trim(0);
#endif
}
