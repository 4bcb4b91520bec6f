#include "platform/DesktopEntry.h"
#include "platform/WindowSystem.h"

#include <gtest/gtest.h>

namespace formrun {
namespace {

TEST(DesktopEntryTest, AppIdFromThePackageFileName) {
    const std::pair<const char *, const char *> cases[] = {
        {"/home/u/Invoices.exe", "formrun.Invoices"},
        {"/home/u/My App.exe", "formrun.My_App"},
        {"/home/u/tool.v2.exe", "formrun.tool_v2"},  // dots separate the elements of an id
        {"/home/u/2048.exe", "formrun._2048"},       // an element starts with no digit
        {"/home/u/caf\u00e9-menu", "formrun.caf_-menu"},
        {"/home/u/.exe", "formrun._"},
    };
    for (const auto &[file, id] : cases)
        EXPECT_EQ(DesktopAppId(QString::fromUtf8(file)), QString::fromUtf8(id)) << file;
}

TEST(DesktopEntryTest, ExecArgumentsQuotedByTheRules) {
    const std::pair<const char *, const char *> cases[] = {
        {"/usr/bin/formrun", "/usr/bin/formrun"},
        {"/home/u/My App.exe", R"("/home/u/My App.exe")"},
        {R"(/x/say "hi")", R"("/x/say \"hi\"")"},
        {"/x/$HOME`id`", R"("/x/\$HOME\`id\`")"},
        {R"(/x/back\slash)", R"("/x/back\\slash")"},
        {"/x/100%", "/x/100%%"},        // no field code
        {"/x/it's;(a)&b|c", R"("/x/it's;(a)&b|c")"},
        {"", R"("")"},
    };
    for (const auto &[argument, quoted] : cases)
        EXPECT_EQ(QuoteExecArgument(QString::fromUtf8(argument)), QString::fromUtf8(quoted)) << argument;
}

TEST(DesktopEntryTest, EntryTextEscapesItsValues) {
    DesktopEntry entry;
    entry.Name = QStringLiteral("Orders\\Stock\nNew");
    entry.Command = {QStringLiteral("/usr/bin/formrun"), QStringLiteral(R"(/home/u/a\b c.exe)")};
    entry.Icon = QStringLiteral("formrun.a_b_c");
    entry.WmClass = QStringLiteral("formrun.a_b_c");
    entry.PackageFile = QStringLiteral(R"(/home/u/a\b c.exe)");
    const QString text = DesktopEntryText(entry);
    const QStringList lines = text.split(u'\n');
    EXPECT_EQ(lines.first(), QStringLiteral("[Desktop Entry]"));
    EXPECT_TRUE(lines.contains(QStringLiteral(R"(Name=Orders\\Stock\nNew)")));
    // The quoting rule's backslash is escaped once more as a string value: four in all.
    EXPECT_TRUE(lines.contains(QStringLiteral(R"(Exec=/usr/bin/formrun "/home/u/a\\\\b c.exe")"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Icon=formrun.a_b_c")));
    EXPECT_TRUE(lines.contains(QStringLiteral("StartupWMClass=formrun.a_b_c")));
    // Read back, every value is what was written.
    EXPECT_EQ(DesktopEntryValue(text, QStringLiteral("Name")), entry.Name);
    EXPECT_EQ(DesktopEntryValue(text, QLatin1String(PackageFileKey)), entry.PackageFile);
    EXPECT_EQ(DesktopEntryValue(text, QStringLiteral("Missing")), QString());

    // A blank title names the entry after the file; a leading space is kept.
    entry.Name = QStringLiteral("   ");
    EXPECT_EQ(DesktopEntryValue(DesktopEntryText(entry), QStringLiteral("Name")), QStringLiteral(R"(a\b c)"));
    entry.Name = QStringLiteral(" Padded");
    EXPECT_EQ(DesktopEntryValue(DesktopEntryText(entry), QStringLiteral("Name")), QStringLiteral(" Padded"));

    // No Exec line can start a file whose path holds a line break.
    entry.Command = {QStringLiteral("/usr/bin/formrun"), QStringLiteral("/x/a\nb")};
    EXPECT_TRUE(DesktopEntryText(entry).isEmpty());
}

TEST(WindowSystemTest, ChoosesThePlatform) {
    struct Case {
        WindowSystemEnvironment environment;
        bool playsMedia;
        bool capture;
        const char *platform;
        bool noDisplay;
    };
    const QString none;
    const QString x = QStringLiteral(":0"), w = QStringLiteral("wayland-0");
    const Case cases[] = {
        {{QStringLiteral("offscreen"), x, w}, false, false, "", false}, // the user's choice stays
        {{none, x, w}, false, false, "wayland;xcb", false},             // native under Wayland, else XWayland
        {{none, x, w}, true, false, "xcb", false},                      // the player needs X11
        {{none, none, w}, true, false, "wayland", false},               // no XWayland: native all the same
        {{none, x, none}, true, false, "xcb", false},
        {{none, none, none}, false, true, "offscreen", false},
        {{none, none, none}, false, false, "", true},
    };
    for (const Case &c : cases) {
        const WindowSystemChoice choice = ChooseWindowSystem(c.environment, c.playsMedia, c.capture);
        EXPECT_EQ(choice.QtPlatform, QLatin1String(c.platform));
        EXPECT_EQ(choice.NoDisplay, c.noDisplay);
    }
}

} // namespace
} // namespace formrun
