#include "platform/CompatibleFonts.h"

#include <QDir>

#include <cstdlib>

namespace formrun {

namespace {

constexpr const char *Tahoma[] = {"tahoma.ttf", "tahomabd.ttf"};
constexpr const char *MsSansSerif[] = {"ms_sans_serif.ttf"};
constexpr const char *Courier[] = {"courier.ttf"};
constexpr const char *SmallFonts[] = {"small_fonts.ttf"};
constexpr const char *System[] = {"system.ttf"};
constexpr const char *Fixedsys[] = {"fixedsys.ttf"};
constexpr const char *Symbol[] = {"symbol.ttf"};
constexpr const char *Wingdings[] = {"wingding.ttf"};
constexpr const char *Webdings[] = {"webdings.ttf"};
constexpr const char *Marlett[] = {"marlett.ttf"};

constexpr CompatibleFont Table[] = {
    // The dialog faces: the builder's default item font is Tahoma 8. MS Sans Serif is a font
    // of bitmaps; Qt registers only the first bitmap size of an application font, its cell of
    // 13 pixels that draws 8 points, so larger sizes are drawn with that size too.
    {"Tahoma", "Tahoma", "fonts-wine", Tahoma},
    {"MS Shell Dlg 2", "Tahoma", "fonts-wine", Tahoma},
    {"MS Sans Serif", "MS Sans Serif", "fonts-wine", MsSansSerif, "Liberation Sans"},
    {"Microsoft Sans Serif", "MS Sans Serif", "fonts-wine", MsSansSerif, "Liberation Sans"},
    {"MS Shell Dlg", "MS Sans Serif", "fonts-wine", MsSansSerif, "Liberation Sans"},
    // The core text faces.
    {"Arial", "Liberation Sans", "fonts-liberation2", {}},
    {"Times New Roman", "Liberation Serif", "fonts-liberation2", {}},
    {"Courier New", "Liberation Mono", "fonts-liberation2", {}},
    // The document faces of later systems.
    {"Calibri", "Carlito", "fonts-crosextra-carlito", {}},
    {"Cambria", "Caladea", "fonts-crosextra-caladea", {}},
    // The system's raster faces, as fonts of bitmaps of the same metrics, and its symbol faces.
    {"Courier", "Courier", "fonts-wine", Courier, "Liberation Mono"},
    {"Small Fonts", "Small Fonts", "fonts-wine", SmallFonts, "Liberation Sans"},
    {"System", "System", "fonts-wine", System, "Liberation Sans"},
    {"Fixedsys", "Fixedsys", "fonts-wine", Fixedsys, "Liberation Mono"},
    {"Symbol", "Symbol", "fonts-wine", Symbol},
    {"Wingdings", "Wingdings", "fonts-wine", Wingdings},
    {"Webdings", "Webdings", "fonts-wine", Webdings},
    {"Marlett", "Marlett", "fonts-wine", Marlett},
};

} // namespace

std::span<const CompatibleFont> CompatibleFonts() { return Table; }

const CompatibleFont *FindCompatibleFont(const QString &family) {
    const QString wanted = family.trimmed();
    for (const CompatibleFont &entry : Table) {
        if (wanted.compare(QLatin1String(entry.Requested), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

QString WineFontsFolder() { return QStringLiteral("/usr/share/wine/fonts"); }

QStringList CompatibleFontFiles(const CompatibleFont &entry) {
    QStringList paths;
    const QDir folder(WineFontsFolder());
    for (const char *file : entry.Files)
        paths << folder.filePath(QLatin1String(file));
    return paths;
}

int DesignPixelSize(int points) {
    const int numerator = points * 96;
    return numerator >= 0 ? (numerator + 36) / 72 : -((-numerator + 36) / 72);
}

} // namespace formrun
