#include "items/ItemFonts.h"

#include "platform/CompatibleFonts.h"
#include "platform/Diagnostics.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QRawFont>
#include <QtEndian>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QSet>
#include <QTextLayout>

#include <algorithm>

namespace formrun {

namespace {

// Registers the font of bitmaps at PATH without the letters ENTRY does not trust it with, so
// that the outline family after it in an item's font draws those; false when there are
// none to leave out or the file cannot be read or rewritten.
bool RegisterTrustedLetters(const CompatibleFont &entry, const QString &path) {
    const std::vector<CodePointRange> untrusted = UntrustedLetters(entry);
    if (untrusted.empty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray trusted = WithoutCharacters(file.readAll(), untrusted);
    return !trusted.isEmpty() && QFontDatabase::addApplicationFontFromData(trusted) >= 0;
}

// Registers ENTRY's files once per process; returns whether its family can be drawn.
bool RegisterOnce(const CompatibleFont &entry) {
    static QSet<const CompatibleFont *> tried;
    static QSet<const CompatibleFont *> available;
    if (!tried.contains(&entry)) {
        tried.insert(&entry);
        bool any = entry.Files.empty();
        for (const QString &path : CompatibleFontFiles(entry)) {
            if (RegisterTrustedLetters(entry, path) || QFontDatabase::addApplicationFont(path) >= 0)
                any = true;
            else
                Diagnose(QStringLiteral("font: cannot register %1 (package %2)").arg(path, QLatin1String(entry.Package)));
        }
        if (any)
            available.insert(&entry);
    }
    return available.contains(&entry);
}

// Tells once per family which family stands in for it.
void DiagnoseStandIn(const QString &requested, const CompatibleFont *entry, const QFont &font) {
    static QSet<QString> told;
    const QString key = requested.toCaseFolded();
    if (!DiagnosticsEnabled() || told.contains(key))
        return;
    told.insert(key);
    const QString used = FontUsed(font);
    if (!entry) {
        Diagnose(QStringLiteral("font: \"%1\" has no metric-compatible font; fontconfig chose \"%2\"").arg(requested, used));
    } else if (used.compare(QLatin1String(entry->Family), Qt::CaseInsensitive) == 0 ||
               (entry->ScaledFamily && used.compare(QLatin1String(entry->ScaledFamily), Qt::CaseInsensitive) == 0)) {
        Diagnose(QStringLiteral("font: \"%1\" drawn as \"%2\" (%3)").arg(requested, used, QLatin1String(entry->Package)));
    } else {
        Diagnose(QStringLiteral("font: \"%1\" should be drawn as \"%2\", but %3 is not installed; fontconfig chose \"%4\"")
                     .arg(requested, QLatin1String(entry->Family), QLatin1String(entry->Package), used));
    }
}

} // namespace

QFont ItemFont(const QFont &base, const TFontData &data) {
    QFont font = base;
    const CompatibleFont *entry = nullptr;
    const CompatibleFont *mapped = nullptr;
    if (!data.Name.isEmpty()) {
        mapped = FindCompatibleFont(data.Name);
        entry = mapped && RegisterOnce(*mapped) ? mapped : nullptr;
        if (entry) {
            // Bitmaps do not scale with the window: on a scaled screen an outline family of
            // like metrics draws them.
            const bool scaled = qGuiApp && qGuiApp->devicePixelRatio() != 1.0;
            QStringList families;
            if (!scaled || !entry->ScaledFamily)
                families << QLatin1String(entry->Family);
            // The outline family also draws the letters a font of bitmaps is not trusted with.
            if (entry->ScaledFamily)
                families << QLatin1String(entry->ScaledFamily);
            // The requested name comes last: fontconfig's own alias for it is the next best.
            families << data.Name;
            font.setFamilies(families);
        } else {
            font.setFamilies({data.Name});
        }
    }
    if (data.Size > 0)
        font.setPixelSize(DesignPixelSize(data.Size));
    font.setBold(data.Bold);
    font.setItalic(data.Italic);
    font.setUnderline(data.Underline);
    font.setStrikeOut(data.StrikeOut);
    if (!data.Name.isEmpty())
        DiagnoseStandIn(data.Name, mapped, font);
    return font;
}

QString FontUsed(const QFont &font) { return QFontInfo(font).family(); }

namespace {

// Each family that draws glyphs of TEXT in FONT with the number of glyphs it draws, in the
// order they come on the lines. A very long text is told by its start: its fonts are those of its
// first lines, and laying out millions of characters would take seconds.
QList<std::pair<QString, qsizetype>> GlyphsByFamily(const QFont &font, const QString &text) {
    constexpr qsizetype Told = 4096;
    QList<std::pair<QString, qsizetype>> families;
    QTextLayout layout(text.left(Told), font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    // Qt hands the runs out by font; they are told as they come on the lines, top to bottom,
    // left to right.
    QList<QGlyphRun> runs = layout.glyphRuns();
    auto place = [](const QGlyphRun &run) {
        const QList<QPointF> at = run.positions();
        return at.isEmpty() ? std::pair(0.0, 0.0) : std::pair(at.first().y(), at.first().x());
    };
    std::stable_sort(runs.begin(), runs.end(), [&](const QGlyphRun &a, const QGlyphRun &b) { return place(a) < place(b); });
    for (const QGlyphRun &run : runs) {
        const QString family = run.rawFont().familyName();
        const qsizetype glyphs = run.glyphIndexes().size();
        auto known = std::find_if(families.begin(), families.end(), [&](const auto &f) { return f.first == family; });
        if (known != families.end())
            known->second += glyphs;
        else
            families.append({family, glyphs});
    }
    return families;
}

} // namespace

QString FontUsed(const QFont &font, const QString &text) {
    const auto families = GlyphsByFamily(font, text);
    if (families.isEmpty())
        return FontUsed(font);
    auto most = families.begin();
    for (auto f = families.begin(); f != families.end(); ++f) {
        if (f->second > most->second)
            most = f;
    }
    return most->first;
}

QStringList FontsDrawing(const QFont &font, const QString &text) {
    QStringList names;
    for (const auto &[family, glyphs] : GlyphsByFamily(font, text))
        names << family;
    return names;
}

LineMetrics FullLineMetrics(const QFont &font) {
    const QFontMetrics qt(font);
    LineMetrics line{.Ascent = qt.ascent(), .Descent = qt.descent()};
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    // usWinAscent and usWinDescent at 74 and 76 of OS/2; unitsPerEm at 18 of head.
    if (os2.size() < 78 || head.size() < 20)
        return line;
    const quint16 unitsPerEm = qFromBigEndian<quint16>(head.constData() + 18);
    if (unitsPerEm == 0)
        return line;
    const double scale = raw.pixelSize() / unitsPerEm;
    line.Ascent = std::max(line.Ascent, qRound(qFromBigEndian<quint16>(os2.constData() + 74) * scale));
    line.Descent = std::max(line.Descent, qRound(qFromBigEndian<quint16>(os2.constData() + 76) * scale));
    return line;
}

} // namespace formrun
