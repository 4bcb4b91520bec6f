// `formpack schema`: the JSON Schema of the JSON form, checked with a real validator against
// the examples, against dumps, and against documents the JSON reader refuses.

#include "FormpackFixtures.h"
#include "project/ProjectJson.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace formrun::test {
namespace {

// Debian's python3-jsonschema belongs to the system's interpreter.
const QString Python = QStringLiteral("/usr/bin/python3");
// The script takes the schema and then the document files, and prints one verdict line per
// document in argument order.
const QString Validator = QStringLiteral(FORMRUN_SOURCE_DIR "/tests/formpack/validate-json.py");

// Fixture with a per-test folder holding the schema that formpack printed and the documents to
// check.
class FormpackSchema : public ::testing::Test {
protected:
    // The schema is fetched anew for each test. If it is not a JSON object, the test stops here
    // before any validation.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const ProgramRun run = Formpack({QStringLiteral("schema")});
        ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();
        ASSERT_TRUE(QJsonDocument::fromJson(run.Out).isObject()) << run.Out.constData();
        schema_ = WriteFile(dir_.filePath(QStringLiteral("schema.json")), run.Out);
    }

    // The validator's verdict on each document: "valid" or "invalid: ...".
    QStringList Validate(const QList<QByteArray> &documents) {
        // Documents are written as doc0.json, doc1.json, ... in list order, so verdict i belongs
        // to documents[i].
        QStringList arguments{Validator, schema_};
        for (qsizetype i = 0; i < documents.size(); ++i)
            arguments << WriteFile(dir_.filePath(QStringLiteral("doc%1.json").arg(i)), documents[i]);
        const ProgramRun run = RunProgram(Python, arguments);
        // The script exits 0 even when documents are invalid; the verdicts, not the exit code,
        // carry the result.
        EXPECT_TRUE(run.ExitedWith(0)) << run.Out.constData() << run.Err.constData();
        // SkipEmptyParts drops the empty piece after the final newline, so one verdict per
        // document is expected.
        QStringList verdicts = QString::fromUtf8(run.Out).split(u'\n', Qt::SkipEmptyParts);
        // A missing verdict shows here; callers also bound their loops by verdicts.size().
        EXPECT_EQ(verdicts.size(), documents.size());
        return verdicts;
    }

    QByteArray Dump(const QByteArray &project) {
        // The counter is static, so file names keep increasing across all tests in the process;
        // names never repeat, even within one folder.
        static int n = 0;
        const QString file = WriteFile(dir_.filePath(QStringLiteral("project%1.json").arg(n++)), project);
        const ProgramRun run = Formpack({QStringLiteral("dump"), file});
        EXPECT_TRUE(run.ExitedWith(0)) << run.Err.constData();
        return run.Out;
    }

    QTemporaryDir dir_;
    QString schema_;
};

// Menus, items of several kinds, slots by name and by number, conditions and groups.
const char *const EventfulProject = R"({
  "header": {"Title": "Events", "TimerEnabled": true, "MilliSeconds": 100},
  "menu": [{"Caption": "&File", "Name": "FileMenu", "Items": [{"Caption": "&Quit", "Name": "Quit"}]}],
  "items": [
    {"ItemType": 5, "Name": "Agree", "Caption": "I agree", "AutoPlay": true},
    {"ItemType": 7, "Name": "Pick", "Location": "a||||b||||", "Index": 1, "FontColor": "$0000FF"}
  ],
  "events": {
    "FormShow": [{"ComponentName": "", "Actions": [{"ActionID": 45, "Param1": "x", "Param5": "Pick",
                                                   "ConditionID": 0, "ConditionParam3": "Agree"}]}],
    "31": [{"ComponentName": "Quit", "Actions": [{"ActionID": 4}]}],
    "Timer1Timer": [{"ComponentName": "", "ActionsCount": 0, "Actions": [{"ActionID": 19, "Param2": 3, "Param6": 1}]}]
  }
})";

// The examples are checked both as written and as dump prints them back, alongside "{}", the
// smallest project the reader accepts.
TEST_F(FormpackSchema, AcceptsTheExamplesAndWhatDumpPrints) {
    const QByteArray demo = ReadFile(QStringLiteral(FORMRUN_SOURCE_DIR "/examples/demo/demo.json"));
    const QByteArray shaped = ReadFile(QStringLiteral(FORMRUN_SOURCE_DIR "/examples/shaped/shaped.json"));
    const QList<QByteArray> documents{demo,         shaped,           Dump(demo),    Dump(shaped), EventfulProject,
                                      Dump(EventfulProject), Dump(EveryEntryProjectJson()), "{}"};
    const QStringList verdicts = Validate(documents);
    for (qsizetype i = 0; i < verdicts.size(); ++i)
        EXPECT_EQ(verdicts[i], QStringLiteral("valid")) << "document " << i << ": " << documents[i].left(300).constData();
}

// Each mistake is one the JSON reader refuses too: the schema says no more and no less there.
TEST_F(FormpackSchema, RejectsWhatTheReaderRejects) {
    // Loops up to and including MaxMenuEntries, giving one entry more than the loader holds.
    QByteArray tooManyMenus = R"({"menu": [)";
    for (int i = 0; i <= MaxMenuEntries; ++i)
        tooManyMenus += (i ? "," : "") + QByteArray(R"({"Name": "M)") + QByteArray::number(i) + R"("})";
    tooManyMenus += "]}";
    const struct {
        const char *name;
        QByteArray json;
    } cases[] = {
        {"unknown top-level key", R"({"header": {}, "extras": 1})"},
        {"unknown item key", R"({"items": [{"ItemType": 1, "Colour": "red"}]})"},
        {"text for an integer", R"({"items": [{"ItemType": 1, "X": "10"}]})"},
        {"a fraction", R"({"items": [{"ItemType": 1, "X": 1.5}]})"},
        {"beyond 32 bits", R"({"header": {"Width": 3000000000}})"},
        {"text for a Boolean", R"({"items": [{"ItemType": 5, "AutoPlay": "TRUE"}]})"},
        {"misspelt slot", R"({"events": {"FormShw": []}})"},
        {"slot number past 41", R"({"events": {"42": []}})"},
        {"unknown action key", R"({"events": {"FormShow": [{"Actions": [{"ActionID": 0, "ActionId": 1}]}]}})"},
        {"unknown entry key", R"({"events": {"FormShow": [{"Component": "x"}]}})"},
        {"menu entry with sub-entries below a sub-entry", R"({"menu": [{"Items": [{"Items": []}]}]})"},
        {"more menu entries than the loader holds", tooManyMenus},
        {"the dump of a project that stopped", R"({"failure": {"line": 3, "reason": "x"}})"},
    };
    QList<QByteArray> documents;
    for (const auto &c : cases) {
        QString error;
        // Each case is first confirmed to be refused by the reader itself, so the schema is held
        // to the reader's rules and not stricter ones.
        EXPECT_FALSE(ProjectFromJson(QJsonDocument::fromJson(c.json).object(), &error)) << c.name;
        documents << c.json;
    }
    const QStringList verdicts = Validate(documents);
    // Bounded by both sizes, so a short verdict list cannot index past its end and a long one
    // cannot index past the cases.
    for (qsizetype i = 0; i < verdicts.size() && i < qsizetype(std::size(cases)); ++i)
        EXPECT_TRUE(verdicts[i].startsWith(QStringLiteral("invalid: "))) << cases[i].name << ": " << verdicts[i].toStdString();
}

// Numbers that load but name nothing: the engine makes no control, runs no operation, and
// treats the condition as none. The schema names the kinds and IDs that do something, so an
// author's slip shows before the application runs.
TEST_F(FormpackSchema, NamesOnlyTheKindsAndIdsThatDoSomething) {
    const struct {
        const char *name;
        QByteArray json;
    } cases[] = {
        {"ItemType 20", R"({"items": [{"ItemType": 20}]})"},
        {"ActionID 30, one of the unused", R"({"events": {"FormShow": [{"Actions": [{"ActionID": 30}]}]}})"},
        {"ActionID 79", R"({"events": {"FormShow": [{"Actions": [{"ActionID": 79}]}]}})"},
        {"ConditionID 11", R"({"events": {"FormShow": [{"Actions": [{"ActionID": 0, "ConditionID": 11}]}]}})"},
    };
    QList<QByteArray> documents;
    for (const auto &c : cases) {
        // The reader loads all of these (nullptr: no error text wanted). Only the schema refuses
        // them.
        EXPECT_TRUE(ProjectFromJson(QJsonDocument::fromJson(c.json).object(), nullptr)) << c.name;
        documents << c.json;
    }
    const QStringList verdicts = Validate(documents);
    for (qsizetype i = 0; i < verdicts.size() && i < qsizetype(std::size(cases)); ++i)
        EXPECT_TRUE(verdicts[i].startsWith(QStringLiteral("invalid: "))) << cases[i].name << ": " << verdicts[i].toStdString();
    // The edges of the same enums are in.
    const QStringList edges = Validate({R"({"items": [{"ItemType": 19}, {"ItemType": 1}]})",
                                        R"({"events": {"FormShow": [{"Actions": [{"ActionID": 78, "ConditionID": -1},
                                                                                 {"ActionID": 24, "ConditionID": 10},
                                                                                 {"ActionID": 41, "ConditionID": 0}]}]}})"});
    EXPECT_EQ(edges, (QStringList{QStringLiteral("valid"), QStringLiteral("valid")}));
}

TEST_F(FormpackSchema, TakesNoArgument) {
    // Both a stray file name and an option are refused with exit 1 and nothing on stdout.
    for (const QString &argument : {QStringLiteral("extra.json"), QStringLiteral("--codepage")}) {
        const ProgramRun run = Formpack({QStringLiteral("schema"), argument});
        EXPECT_TRUE(run.ExitedWith(1)) << argument.toStdString();
        EXPECT_TRUE(run.Out.isEmpty());
        EXPECT_TRUE(run.Err.contains("formpack: schema takes no argument")) << run.Err.constData();
    }
    // --help is the one argument schema accepts; it prints usage to stdout and exits 0.
    const ProgramRun help = Formpack({QStringLiteral("schema"), QStringLiteral("--help")});
    EXPECT_TRUE(help.ExitedWith(0));
    EXPECT_TRUE(help.Out.startsWith("Usage: formpack schema\n")) << help.Out.constData();
}

} // namespace
} // namespace formrun::test
