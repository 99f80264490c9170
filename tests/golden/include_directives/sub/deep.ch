#define D 1
deep := 1
