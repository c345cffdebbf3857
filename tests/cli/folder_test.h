#pragma once

#include "temp_folder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vagonum::test {

/// A fixture that gives every test a fresh folder of its own. A suite takes it under its own
/// name (using Draw = FolderTest;), which names its tests.
class FolderTest : public ::testing::Test {
protected:
    std::string in(const std::string& name) const { return m_folder.in(name); }
    std::vector<std::string> entries() const { return m_folder.entries(); }

    TempFolder m_folder;
};

} // namespace vagonum::test
