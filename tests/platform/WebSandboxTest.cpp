/*
 * Checks that DisableWebSandboxForRoot sets QTWEBENGINE_DISABLE_SANDBOX to "1" only for an
 * effective root user when the variable is unset or empty, and leaves other values, and every run
 * as another user, unchanged.
 */
#include "values/ValuesTestSupport.h"

#include "platform/WebSandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace formrun::test {
namespace {

TEST(DisableWebSandboxForRoot, SwitchesTheSandboxOffForRootUnlessTheEnvironmentChose) {
    const bool root = geteuid() == 0;
    struct Case {
        const char *what;
        std::optional<QByteArray> before;
        std::optional<QByteArray> afterForRoot;
    } cases[] = {
        {"unset", std::nullopt, QByteArray("1")},
        {"set empty", QByteArray(), QByteArray("1")},
        {"kept on", QByteArray("0"), QByteArray("0")},
        {"already off", QByteArray("1"), QByteArray("1")},
    };
    for (const Case &c : cases) {
        // The variable is unset when the case has no value, and ScopedEnv restores it afterwards.
        ScopedEnv env("QTWEBENGINE_DISABLE_SANDBOX", c.before.value_or(QByteArray()), !c.before);
        DisableWebSandboxForRoot();
        // A second call must change nothing more.
        DisableWebSandboxForRoot();
        const std::optional<QByteArray> expected = root ? c.afterForRoot : c.before;
        EXPECT_EQ(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), expected.has_value()) << c.what;
        if (expected) {
            EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), *expected) << c.what;
        }
    }
}

} // namespace
} // namespace formrun::test
