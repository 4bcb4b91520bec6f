// The JSON form of a project on hostile JSON, through the entry points formpack uses: a
// document that is accepted must describe a project whose own JSON is accepted again into
// the same project, and whose project text the loader reads without breaking its
// promises; a refusal must name the field.

#include "FuzzCheck.h"

#include "platform/CodePage.h"
#include "project/ProjectJson.h"
#include "project/ProjectText.h"
#include "project/ProjectTextWriter.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <string_view>

namespace {

using namespace formrun;

QByteArray Compact(const QJsonObject &json) { return QJsonDocument(json).toJson(QJsonDocument::Compact); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const auto page = CodePage::Open(QStringLiteral("windows-1252"));

    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (!document.isObject())
        return 0;

    QString error;
    const std::optional<TProject> project = ProjectFromJson(document.object(), &error);
    if (!project) {
        FUZZ_CHECK(!error.isEmpty(), "a refusal names the field");
        return 0;
    }
    FUZZ_CHECK(error.isEmpty(), "an accepted project carries no error");
    FUZZ_CHECK(project->Complete(), "a project from JSON is whole");

    const QJsonObject json = ProjectToJson(*project);
    QString againError;
    const std::optional<TProject> again = ProjectFromJson(json, &againError);
    if (!again) {
        std::fprintf(stderr, "refused: %s\njson: %s\n", qPrintable(againError), Compact(json).constData());
        FUZZ_CHECK(false, "a project's own JSON is accepted");
    }
    if (ProjectToJson(*again) != json) {
        std::fprintf(stderr, "first:  %s\nsecond: %s\n", Compact(json).constData(), Compact(ProjectToJson(*again)).constData());
        FUZZ_CHECK(false, "a project's own JSON describes the same project");
    }

    // The text formpack would pack: whatever it holds, the loader stops cleanly.
    const QByteArray text = WriteProjectText(*project, *page);
    const TProject loaded = ParseProjectText(std::string_view(text.constData(), static_cast<size_t>(text.size())), *page);
    FUZZ_CHECK(loaded.Complete() || (loaded.Failure && !loaded.Failure->Reason.isEmpty()), "a load ends whole or says why");
    FUZZ_CHECK(loaded.ItemTable.size() <= static_cast<size_t>(MaxItems), "item table limit");
    return 0;
}
