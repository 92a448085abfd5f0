// A fresh store directory for each test, chosen through the environment, with all
// injected refusals cleared; the store client is shut down on the way out.
#pragma once

#include "platform/Store.h"

#include <gtest/gtest.h>

#include <string>

namespace zentrel_test
{

class StoreDirectory
{
public:
    StoreDirectory()
    {
        m_path = platform::store::makeTemporaryDirectory();
        EXPECT_FALSE(m_path.empty());
        platform::store::setEnvironment(platform::store::kDirectoryVariable, m_path.c_str());
        platform::store::setFaults({});
        platform::store::setCurrentGameLanguage("english");
    }
    ~StoreDirectory()
    {
        platform::store::shutdown();
        platform::store::setFaults({});
        platform::store::setEnvironment(platform::store::kDirectoryVariable, nullptr);
        platform::store::removeDirectory(m_path);
    }
    StoreDirectory(const StoreDirectory&) = delete;
    StoreDirectory& operator=(const StoreDirectory&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace zentrel_test
