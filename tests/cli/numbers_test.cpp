#include "run_cli.h"

#include <gtest/gtest.h>
