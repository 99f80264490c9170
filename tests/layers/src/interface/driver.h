// The driver, above the reader.
#include "source/reader.h"
