// The demo application as it is built: it loads whole, and every item it designs is on
// the form where its author put it.

#include "support/ProcessRun.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace formrun {
namespace {

// Runs the built demo binary with --diagnose and --inspect, which writes the inspection JSON to
// the given file, then checks that JSON against the demo's source JSON.
TEST(Demo, LoadsWholeWithEveryItemItDesigns) {
    test::ScopedRuntimeDir runtime;
    const QString inspection = runtime.Path() + QStringLiteral("/demo.json");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // XDG_RUNTIME_DIR points into a scoped folder, so the run's runtime files stay inside it.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.Path());
    const test::ProgramRun run =
        test::RunProgram(QStringLiteral(FORMRUN_DEMO_BINARY), {QStringLiteral("--diagnose"), QStringLiteral("--inspect"), inspection}, env);
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();
    // Exit code 0 alone is not enough: stderr must report neither a stopped load nor an ended
    // set-up.
    EXPECT_FALSE(run.Err.contains("loading stopped")) << run.Err.constData();
    EXPECT_FALSE(run.Err.contains("set-up ended")) << run.Err.constData();

    const QJsonObject designed = QJsonDocument::fromJson(test::ReadFile(QStringLiteral(FORMRUN_SOURCE_DIR "/examples/demo/demo.json"))).object();
    const QJsonObject state = QJsonDocument::fromJson(test::ReadFile(inspection)).object();
    QStringList shown;
    for (const QJsonValue &component : state[QStringLiteral("components")].toArray())
        shown << component.toObject()[QStringLiteral("Name")].toString();
    // Every item named in the source JSON must appear among the inspected components.
    for (const QJsonValue &item : designed[QStringLiteral("items")].toArray())
        EXPECT_TRUE(shown.contains(item.toObject()[QStringLiteral("Name")].toString())) << item.toObject()[QStringLiteral("Name")].toString().toStdString();
    EXPECT_EQ(state[QStringLiteral("form")].toObject()[QStringLiteral("Caption")].toString(), QStringLiteral("formrun demo"));
    EXPECT_EQ(state[QStringLiteral("menu")].toArray().size(), 3);
}

} // namespace
} // namespace formrun
