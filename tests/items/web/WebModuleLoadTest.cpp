// The web module is loaded by the engine only for projects that have a browser item with a
// page to open or a flash item with a movie: the dynamic loader's own account of a real
// engine run shows what it loaded.

#include "TinyMovie.h"
#include "support/ProcessRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

namespace formrun {
namespace {

struct LoadCase {
    const char *Name;
    const char *Project;
    bool LoadsModule;
};

const LoadCase LoadCases[] = {
    {"no items", R"({})", false},
    {"ordinary items", R"({"items": [{"ItemType": 1, "Name": "Go", "Caption": "Go"},
                                     {"ItemType": 10, "Name": "Field", "Caption": "text"},
                                     {"ItemType": 13, "Name": "List", "Caption": "a||||b||||"}]})",
     false},
    {"a browser item", R"({"items": [{"ItemType": 14, "Name": "Web", "Location": "about:blank", "Width": 200, "Height": 100}]})",
     true},
    {"a flash item", R"({"items": [{"ItemType": 17, "Name": "Intro", "Location": "C:\\movies\\intro.swf",
                                   "Width": 200, "Height": 150}]})",
     true},
    // Controls with nothing to show yet wait for their first page or movie.
    {"a browser item without an address", R"({"items": [{"ItemType": 14, "Name": "Web", "Width": 200, "Height": 100}]})",
     false},
    {"a flash item without a movie", R"({"items": [{"ItemType": 17, "Name": "Intro", "Width": 200, "Height": 150}]})",
     false},
};

void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.Name; }

class WebModuleLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(WebModuleLoad, OnlyProjectsWithWebItemsLoadIt) {
    const LoadCase &c = GetParam();
    test::ScopedRuntimeDir runtime;
    const QString app = test::WriteFile(runtime.Path() + QStringLiteral("/app"),
                                        QByteArray("ENGINE") + test::PackageFor(QByteArray(c.Project), {{QStringLiteral("intro.swf"), test::TinyMovie(qRgb(0, 0x80, 0))}}));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const test::ProgramRun run = test::RunProgram(
        QStringLiteral(FORMRUN_BINARY), {app, QStringLiteral("--inspect"), runtime.Path() + QStringLiteral("/inspect.json")}, env);
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.right(2000).constData();
    // The loader did report: the widgets library is always there.
    ASSERT_TRUE(run.Err.contains("libQt6Widgets.so")) << run.Err.left(2000).constData();
    EXPECT_EQ(run.Err.contains("formrun_web.so"), c.LoadsModule);
    EXPECT_EQ(run.Err.contains("libQt6WebEngineCore.so"), c.LoadsModule);
}

INSTANTIATE_TEST_SUITE_P(Projects, WebModuleLoad, testing::ValuesIn(LoadCases),
                         [](const testing::TestParamInfo<LoadCase> &info) {
                             std::string name;
                             for (const char *p = info.param.Name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

} // namespace
} // namespace formrun
