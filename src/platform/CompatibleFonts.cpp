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

// Œ, œ and Ÿ (and ƒ), which some of the fonts of bitmaps draw as Æ, æ and Y or as one bar.
constexpr CodePointRange OeAndYDiaeresis[] = {{0x0152, 0x0153}, {0x0178, 0x0178}, {0x0192, 0x0192}};

constexpr CompatibleFont Table[] = {
    // The dialog faces: the builder's default item font is Tahoma 8. MS Sans Serif is a font
    // of bitmaps; Qt registers only the first bitmap size of an application font, its cell of
    // 13 pixels that draws 8 points, so larger sizes are drawn with that size too.
    {"Tahoma", "Tahoma", "fonts-wine", Tahoma},
    {"MS Shell Dlg 2", "Tahoma", "fonts-wine", Tahoma},
    // Its Greek letters are wrong: α is drawn as ά, ε as έ, ζ as δ, ψ as φ, and ή, ί, ύ, ώ
    // lose their accents.
    {"MS Sans Serif", "MS Sans Serif", "fonts-wine", MsSansSerif, "Liberation Sans", CyrillicLetters, OeAndYDiaeresis},
    {"Microsoft Sans Serif", "MS Sans Serif", "fonts-wine", MsSansSerif, "Liberation Sans", CyrillicLetters, OeAndYDiaeresis},
    {"MS Shell Dlg", "MS Sans Serif", "fonts-wine", MsSansSerif, "Liberation Sans", CyrillicLetters, OeAndYDiaeresis},
    // The core text faces.
    {"Arial", "Liberation Sans", "fonts-liberation2", {}},
    {"Times New Roman", "Liberation Serif", "fonts-liberation2", {}},
    {"Courier New", "Liberation Mono", "fonts-liberation2", {}},
    // The document faces of later systems.
    {"Calibri", "Carlito", "fonts-crosextra-carlito", {}},
    {"Cambria", "Caladea", "fonts-crosextra-caladea", {}},
    // The system's raster faces, as fonts of bitmaps of the same metrics, and its symbol faces.
    // Fixedsys holds Western letters only.
    {"Courier", "Courier", "fonts-wine", Courier, "Liberation Mono", GreekLetters | CyrillicLetters, OeAndYDiaeresis},
    {"Small Fonts", "Small Fonts", "fonts-wine", SmallFonts, "Liberation Sans", GreekLetters | CyrillicLetters},
    {"System", "System", "fonts-wine", System, "Liberation Sans", GreekLetters | CyrillicLetters | HebrewLetters,
     OeAndYDiaeresis},
    {"Fixedsys", "Fixedsys", "fonts-wine", Fixedsys, "Liberation Mono"},
    {"Symbol", "Symbol", "fonts-wine", Symbol},
    {"Wingdings", "Wingdings", "fonts-wine", Wingdings},
    {"Webdings", "Webdings", "fonts-wine", Webdings},
    {"Marlett", "Marlett", "fonts-wine", Marlett},
};

struct ScriptLetters {
    BitmapScript Script;
    CodePointRange Letters;
};

constexpr ScriptLetters Scripts[] = {
    {.Script = GreekLetters, .Letters = {0x0370, 0x03FF}},
    {.Script = GreekLetters, .Letters = {0x1F00, 0x1FFF}}, // with the old accents
    {.Script = CyrillicLetters, .Letters = {0x0400, 0x052F}},
    {.Script = HebrewLetters, .Letters = {0x0590, 0x05FF}},
};

} // namespace

std::span<const CompatibleFont> CompatibleFonts() { return Table; }

std::vector<CodePointRange> UntrustedLetters(const CompatibleFont &entry) {
    std::vector<CodePointRange> letters;
    if (!entry.ScaledFamily)
        return letters;
    for (const ScriptLetters &script : Scripts) {
        if (!(entry.TrustedScripts & script.Script))
            letters.push_back(script.Letters);
    }
    letters.insert(letters.end(), entry.WrongLetters.begin(), entry.WrongLetters.end());
    return letters;
}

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
