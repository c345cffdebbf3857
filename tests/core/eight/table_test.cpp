#include "eight/table.h"

#include <gtest/gtest.h>
