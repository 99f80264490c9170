// A reader that calls the driver straight: the check must refuse it.
#include "interface/driver.h"
