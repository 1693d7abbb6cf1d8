#include "app/startup.h"

#include "platform/heap.h"
#include "screen/console.h"

int runEditor(int, char**) {
    heapReset();
    consoleWriteLine();
    consoleWriteLine("VL-Text-Library-Editor VLT-Edit v1.01");
    consoleWriteLine();
    return 0;
}
