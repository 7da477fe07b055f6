// The single-instance guard against a second process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/kit/single_instance.h"

namespace {

// Whether another process could claim name now.
bool OtherProcessCanClaim(const std::string& name) {
    const pid_t child = fork();
    if (child == 0) {
        kit::ReleaseSingleInstance();  // the child starts without the parent's claim
        _exit(kit::ClaimSingleInstance(name) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SingleInstanceTest, ASecondProcessIsRefusedWhileTheFirstHoldsTheName) {
    const std::string name = "kit-test-" + std::to_string(getpid());
    EXPECT_TRUE(OtherProcessCanClaim(name)) << "free before anyone claims it, and free again once that process ended";
    ASSERT_TRUE(kit::ClaimSingleInstance(name));
    EXPECT_FALSE(OtherProcessCanClaim(name));
    EXPECT_TRUE(OtherProcessCanClaim(name + "-other")) << "other names are unaffected";
    kit::ReleaseSingleInstance();
    EXPECT_TRUE(OtherProcessCanClaim(name));
}

}  // namespace
