// Header values that the loader turns into the form's state, by value.

#include "app/ProgramForm.h"
#include "support/FormFixture.h"

#include <gtest/gtest.h>

namespace formrun {
namespace {

using FormLoaderTest = test::FormFixture;

// Only the maximized value does anything; every other value leaves the window as it is.
TEST_F(FormLoaderTest, WindowStateMaximizesOnlyForItsOneValue) {
    const struct {
        int value;
        bool maximized;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        Load(QStringLiteral(R"({"header": {"WindowState": %1, "Width": 300, "Height": 200}})").arg(c.value).toUtf8());
        ASSERT_FALSE(form->LoadStoppedAt().has_value());
        EXPECT_EQ(form->windowState().testFlag(Qt::WindowMaximized), c.maximized);
    }
}

} // namespace
} // namespace formrun
