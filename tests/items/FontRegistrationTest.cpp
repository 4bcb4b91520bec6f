#include "support/FormFixture.h"

#include <QFontDatabase>

namespace formrun {
namespace {

using FontRegistrationTest = test::FormFixture;

// The compatible fonts that live outside fontconfig's folders are registered only once a
// project names their family. (One case in its own program: registration is per process.)
TEST_F(FontRegistrationTest, RegistersTheWineFontsOnlyWhenNamed) {
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        GTEST_SKIP() << "Tahoma is installed for fontconfig already: nothing to register";
    Load(R"({"items": [{"ItemType": 3, "Name": "A", "Caption": "x", "FontName": "Arial", "FontSize": 8}]})");
    EXPECT_FALSE(QFontDatabase::families().contains(QStringLiteral("Tahoma")));
    EXPECT_FALSE(QFontDatabase::families().contains(QStringLiteral("MS Sans Serif")));
    Load(R"({"items": [{"ItemType": 3, "Name": "T", "Caption": "x", "FontName": "Tahoma", "FontSize": 8}]})");
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Tahoma")));
    EXPECT_FALSE(QFontDatabase::families().contains(QStringLiteral("MS Sans Serif")));
}

} // namespace
} // namespace formrun
