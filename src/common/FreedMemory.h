#pragma once

// Hands the heap's free pages back to the system. The C library keeps memory freed inside the
// heap resident for reuse; after a one-off burst of allocations, such as the start-up's reading
// of every desktop entry, process and icon, that is memory a program running all day holds for
// nothing. Does nothing where the C library offers no way to do it.
void releaseFreedMemory();
