// hello.ch: definitions shared by the example programs.
#define MAX_ITEMS 10
