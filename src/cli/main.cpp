// vrkpp: the program people run to preprocess ".prg" sources.
#include "cli/cli.h"

int main(int argc, char** argv) { return VrkppMain(argc, argv, true); }
