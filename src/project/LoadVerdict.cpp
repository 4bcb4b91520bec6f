/*
 * Decides where loading a package would stop, checking three things in turn: the project text's
 * own failure, the icon entry, then the background colour. LoadVerdict walks the planned file
 * section in step with a FileSectionReader, taking one reader entry per planned row, and ends the
 * walk once the background has been judged. ReadIconEntry and BackgroundStop are the two
 * file-section checks, and LoadFailureText renders any stop as text.
 */
#include "project/LoadVerdict.h"

#include "project/FileSectionPlan.h"

#include <QBuffer>
#include <QImageReader>

namespace formrun {

QString LoadFailureText(const LoadFailure &failure) {
    if (failure.Line > 0)
        return QStringLiteral("line %1: %2").arg(failure.Line).arg(failure.Reason);
    return QStringLiteral("file section: ") + failure.Reason;
}

IconEntry ReadIconEntry(const FileEntry &entry) {
    IconEntry icon;
    if (!entry.Present) {
        icon.Stop = LoadFailure{0, QStringLiteral("the icon entry is absent; loading stops there")};
        return icon;
    }
    if (entry.Data.empty()) {
        icon.Stop = LoadFailure{0, QStringLiteral("the icon entry is empty (0 bytes); loading stops there")};
        return icon;
    }
    // fromRawData does not copy, so the bytes stay in entry.Data, which outlives every use in this
    // function.
    const QByteArray bytes = QByteArray::fromRawData(entry.Data.data(), static_cast<qsizetype>(entry.Data.size()));
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "ICO");
        // The do-while reads the first image before asking for another; frames that fail to decode
        // are skipped and do not stop loading.
        do {
            const QImage image = reader.read();
            if (!image.isNull())
                icon.Pictures.append(image);
        } while (reader.jumpToNextImage());
    }
    if (icon.Pictures.isEmpty()) {
        // Not an ICO file after all: any picture the decoders know will do.
        const QImage image = QImage::fromData(bytes);
        if (!image.isNull())
            icon.Pictures.append(image);
    }
    if (icon.Pictures.isEmpty())
        icon.Stop = LoadFailure{0, QStringLiteral("the icon entry (%1 bytes) is neither an icon nor a picture; loading stops there")
                                       .arg(entry.Data.size())};
    return icon;
}

std::optional<LoadFailure> BackgroundStop(const THeader &header) {
    // Only a colour background can stop loading here, and only when TextToColor rejects its text.
    if (header.BGType != BGTypeColor || TextToColor(header.BGColor))
        return std::nullopt;
    return LoadFailure{int(HeaderLine::BGColor),
                       QStringLiteral("BGColor: not a colour: \"%1\" (the background kind is 0, a colour)").arg(header.BGColor)};
}

std::optional<LoadFailure> LoadVerdict(const TProject &project, std::string_view fileSection) {
    if (project.Failure)
        return project.Failure;
    FileSectionReader reader(fileSection);
    for (const PlannedEntry &entry : PlanFileSection(project)) {
        // Each planned entry consumes one reader entry, so the icon is always the first entry
        // read.
        const FileEntry data = reader.Next();
        if (entry.EntryKind == PlannedEntry::Icon) {
            if (auto stop = ReadIconEntry(data).Stop)
                return stop;
        } else if (entry.EntryKind == PlannedEntry::Background) {
            if (auto stop = BackgroundStop(project.Header))
                return stop;
            // Entries after the background are not read at all.
            break; // nothing after the background stops loading
        }
    }
    return std::nullopt;
}

} // namespace formrun
