#include "outline/number_list.h"

#include <gtest/gtest.h>
