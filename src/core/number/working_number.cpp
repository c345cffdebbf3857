#include "number/working_number.h"
