// The 4096-byte block the message boxes give back so they can still be shown when the
// strings have filled the heap. Retaking may fail; releasing then gives nothing back.
#pragma once

void releaseMemoryReserve();
void retakeMemoryReserve();
bool memoryReserveHeld();
