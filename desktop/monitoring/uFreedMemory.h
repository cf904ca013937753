#pragma once
// Gives the memory of freed objects back to the system. The allocator keeps
// what a screen freed for later use; after a list of hundreds of cards is
// rebuilt, most of it lies scattered between blocks still in use and would
// stay with the process for good. Does nothing where the allocator offers
// no such call.

void ReturnFreedMemory();
