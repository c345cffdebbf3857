#include "eight/check_digit.h"
