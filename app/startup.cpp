#include "app/startup.h"

#include "platform/heap.h"
#include "screen/console.h"
#include "screen/screen.h"

int runEditor(int, char**) {
    heapReset();
    startScreen();
    consoleWriteLine();
    consoleWriteLine("VL-Text-Library-Editor VLT-Edit v1.01");
    consoleWriteLine();
    return 0;
}
