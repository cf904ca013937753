#include "uFreedMemory.h"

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
