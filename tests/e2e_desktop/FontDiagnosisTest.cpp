// --diagnose tells which family stands in for which; without it the engine says nothing.

#include "e2e/EngineRun.h"

namespace formrun::test {
namespace {

using FontDiagnosisTest = EngineTest;

// A and B name the same family in different case and at different sizes. They must produce one
// line between them, not two.
TEST_F(FontDiagnosisTest, TellsWhichFamilyStoodInForWhich) {
    const QString app = PackedApp(PackageFor(R"({"items": [
        {"ItemType": 3, "Name": "A", "Caption": "a", "FontName": "Arial", "FontSize": 8},
        {"ItemType": 3, "Name": "B", "Caption": "b", "FontName": "arial", "FontSize": 10},
        {"ItemType": 3, "Name": "T", "Caption": "t", "FontName": "Tahoma", "FontSize": 8},
        {"ItemType": 3, "Name": "V", "Caption": "v", "FontName": "Verdana", "FontSize": 8}]})"));
    // Without --diagnose, the word "font" must not appear anywhere on stderr, not even for the
    // Verdana fallback.
    const EngineRun quiet = Run(app);
    ASSERT_TRUE(quiet.Process.ExitedWith(0));
    EXPECT_FALSE(quiet.Process.Err.contains("font")) << quiet.Process.Err.toStdString();

    const EngineRun told = Run(app, {QStringLiteral("--diagnose")});
    ASSERT_TRUE(told.Process.ExitedWith(0));
    const QString err = QString::fromLocal8Bit(told.Process.Err);
    // The count of exactly 1 shows that "Arial" and "arial" are reported once, under the first
    // spelling met. The next line checks that the lower-case spelling is never quoted.
    EXPECT_EQ(err.count(QStringLiteral("font: \"Arial\" drawn as \"Liberation Sans\" (fonts-liberation2)")), 1) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("\"arial\""))) << "told twice for one family";
    EXPECT_TRUE(err.contains(QStringLiteral("font: \"Tahoma\" drawn as \"Tahoma\" (fonts-wine)"))) << err.toStdString();
    // Only the prefix is checked, because the family fontconfig picks depends on the fonts
    // installed on the machine.
    EXPECT_TRUE(err.contains(QStringLiteral("font: \"Verdana\" has no metric-compatible font; fontconfig chose \"")))
        << err.toStdString();
}

} // namespace
} // namespace formrun::test
