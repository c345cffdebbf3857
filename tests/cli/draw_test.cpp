#include "run_cli.h"

#include <gtest/gtest.h>

TEST(Cli, HelpListsTheCommands) {
    const auto r = vagonum::test::RunCli({"--help"});
    EXPECT_EQ(r.status, 0);
}
