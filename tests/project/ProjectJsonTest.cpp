#include "project/ProjectJson.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace formrun {
namespace {

std::optional<TProject> FromJson(const char *json, QString *error) {
    return ProjectFromJson(QJsonDocument::fromJson(json).object(), error);
}

TEST(ProjectFromJson, AFieldOfTheWrongTypeIsNamed) {
    struct Case {
        const char *json;
        const char *where;
    } cases[] = {
        {R"({"items": [{"X": "ten"}]})", "items[0].X: not a 32-bit integer"},
        {R"({"items": [{"X": 1.5}]})", "items[0].X: not a 32-bit integer"},
        {R"({"items": [{}, {"Y": 1e20}]})", "items[1].Y: not a 32-bit integer"},
        {R"({"items": [{"X": 2147483648}]})", "items[0].X: not a 32-bit integer"},
        {R"({"items": [{"FontBold": 1}]})", "items[0].FontBold: not true or false"},
        {R"({"items": [{"FontColor": "clNoSuch"}]})", "items[0].FontColor: not a colour"},
        {R"({"header": {"Title": 5}})", "header.Title: not a text"},
        {R"({"menu": {}})", "menu: not a list"},
        {R"({"events": [{"Components": [{"Actions": [{"Param2b": "x"}]}]}]})",
         "events[0].Components[0].Actions[0].Param2b: not a 32-bit integer"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(FromJson(c.json, &error)) << c.json;
        EXPECT_EQ(error, QString::fromLatin1(c.where)) << c.json;
    }
}

TEST(ProjectFromJson, TheWholeRangeOfIntegersIsTaken) {
    QString error;
    const auto project = FromJson(R"({"items": [{"X": -2147483648, "Y": 2147483647}]})", &error);
    ASSERT_TRUE(project) << error.toStdString();
    EXPECT_EQ(project->ItemTable[0].X, INT32_MIN);
    EXPECT_EQ(project->ItemTable[0].Y, INT32_MAX);
}

} // namespace
} // namespace formrun
