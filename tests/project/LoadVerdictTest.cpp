// The one load verdict that the engine and `formpack check` share.

#include "project/LoadVerdict.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace formrun {
namespace {

// Builds a file section by appending each entry in order. nullopt appends an absent entry, and an
// empty QByteArray appends a present entry of size zero.
QByteArray Section(std::initializer_list<std::optional<QByteArray>> entries) {
    QByteArray bytes;
    for (const auto &entry : entries)
        AppendFileEntry(bytes, entry);
    return bytes;
}

TEST(LoadVerdict, StopsWhereTheEngineStops) {
    const TProject good = test::Parse(test::ProjectTextFromJson(R"({"header": {"Icon": "icon.ico", "BGType": 0, "BGColor": "clRed"}})"));
    TProject badColour = good;
    badColour.Header.BGColor = QStringLiteral("clNoSuchColour");
    TProject otherKind = badColour;
    otherKind.Header.BGType = 2;
    // Turning Left:0 into Left:x makes parsing fail, so Complete() is false.
    const TProject broken = test::Parse(test::ProjectTextFromJson(R"({"header": {"Icon": "icon.ico"}})").replace("Left:0", "Left:x"));
    ASSERT_FALSE(broken.Complete());
    const QByteArray icon = test::IconBytes();
    const QByteArray png = test::PngBytes(2, 2, 0x00FF00);
    // With BGType 2 the same unknown colour does not stop the load. An entry after the icon whose
    // size reads ff000000 (255) with one byte behind it does not stop it either.
    const struct {
        const char *name;
        const TProject *project;
        QByteArray section;
        std::optional<int> line; // nothing: loads whole; 0: a stop in the file section
        const char *says;
    } cases[] = {
        {"whole", &good, Section({icon, std::nullopt, std::nullopt}), std::nullopt, ""},
        {"a picture for an icon", &good, Section({png, std::nullopt, std::nullopt}), std::nullopt, ""},
        {"the project text's own failure first", &broken, Section({std::nullopt}), 3, "Left"},
        {"an absent icon", &good, Section({std::nullopt, std::nullopt, std::nullopt}), 0, "absent"},
        {"no entries at all", &good, QByteArray(), 0, "absent"},
        {"an empty icon", &good, Section({QByteArray(), std::nullopt, std::nullopt}), 0, "empty"},
        {"garbage for an icon", &good, Section({QByteArray("garbage"), std::nullopt, std::nullopt}), 0, "neither"},
        {"the icon before the colour", &badColour, Section({QByteArray("garbage")}), 0, "icon"},
        {"a colour that is none, kind 0", &badColour, Section({icon, std::nullopt, std::nullopt}), int(HeaderLine::BGColor), "BGColor"},
        {"a colour that is none, kind 2", &otherKind, Section({icon, std::nullopt, std::nullopt}), std::nullopt, ""},
        {"a later entry cut short does not stop it", &good, Section({icon}) + QByteArray::fromHex("ff000000") + "x", std::nullopt, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto verdict = LoadVerdict(*c.project, std::string_view(c.section.constData(), static_cast<size_t>(c.section.size())));
        // A verdict exists exactly when a stop is expected; the reason is printed if one appears
        // unasked.
        ASSERT_EQ(verdict.has_value(), c.line.has_value()) << (verdict ? verdict->Reason.toStdString() : std::string());
        if (!verdict)
            continue;
        EXPECT_EQ(verdict->Line, *c.line);
        EXPECT_TRUE(verdict->Reason.contains(QLatin1String(c.says))) << verdict->Reason.toStdString();
        EXPECT_TRUE(LoadFailureText(*verdict).startsWith(*c.line ? QStringLiteral("line %1: ").arg(*c.line) : QStringLiteral("file section: ")));
    }
}

TEST(ReadIconEntry, GivesEveryPictureOfTheIcon) {
    const QByteArray icon = test::IconBytes();
    // Present is true, so the icon bytes are read as a whole entry; the first picture of the test
    // icon is 16 by 16.
    const IconEntry read = ReadIconEntry(FileEntry{true, std::string_view(icon.constData(), static_cast<size_t>(icon.size()))});
    EXPECT_FALSE(read.Stop);
    ASSERT_FALSE(read.Pictures.isEmpty());
    EXPECT_EQ(read.Pictures.first().size(), QSize(16, 16));
}

} // namespace
} // namespace formrun
