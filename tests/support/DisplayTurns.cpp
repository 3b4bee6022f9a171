// Tests that move the pointer or read the screen back must have the display to themselves while
// they run. A run that gives every test a display of its own (build.sh, through CTest's resource
// "displays") needs nothing more. Any other run, ctest -j or several test binaries started by
// hand, has the processes of the binaries that use the display take turns on it: each waits for a
// lock named after the display before its first test and keeps it until it ends.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
class DisplayTurn : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const auto* display = std::getenv ("DISPLAY");

        if (std::getenv ("CTEST_RESOURCE_GROUP_0_DISPLAYS") != nullptr || display == nullptr)
            return;

        std::string name (display);

        for (auto& c : name)
            if (c == '/' || c == ':')
                c = '_';

        lock = ::open (("/tmp/vorn-tests-display" + name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);

        if (lock >= 0)
            while (::flock (lock, LOCK_EX) != 0 && errno == EINTR)
                ;
    }

    void TearDown() override
    {
        if (lock >= 0)
            ::close (lock);

        lock = -1;
    }

private:
    int lock = -1;
};

[[maybe_unused]] const auto* const displayTurn = ::testing::AddGlobalTestEnvironment (new DisplayTurn);
} // namespace
