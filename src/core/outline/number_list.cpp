#include "outline/number_list.h"
