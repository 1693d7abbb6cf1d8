// The program's entry point: main() hands over to the start-up.
#include "app/start/startup.h"

int main(int argc, char** argv) { return runEditor(argc, argv); }
