#include "eight/check_digit.h"

#include <gtest/gtest.h>
