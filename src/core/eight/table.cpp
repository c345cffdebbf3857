#include "eight/table.h"
