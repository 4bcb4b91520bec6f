// Path macros on hostile text. With folders that hold no macro themselves:
// - no macro is left in the result, in any letter case;
// - a folder is looked up only when its macro occurs in the text;
// - a text without "[" comes back unchanged but for one trailing "\";
// - the result never ends in "\" unless the text ended in two of them.

#include "FuzzCheck.h"

#include "platform/SpecialFolders.h"
#include "values/PathMacros.h"

#include <cstdint>
#include <set>
#include <string_view>

namespace {

using namespace formrun;

const char16_t *const Macros[] = {u"[program files]", u"[my documents]", u"[all users documents]", u"[program folder]",
                                  u"[desktop]"};

QString MacroOf(int csidl) {
    switch (csidl) {
    case CSIDL_PROGRAM_FILES:
        return QStringLiteral("[program files]");
    case CSIDL_PERSONAL:
        return QStringLiteral("[my documents]");
    case CSIDL_COMMON_DOCUMENTS:
        return QStringLiteral("[all users documents]");
    case CSIDL_DESKTOP:
        return QStringLiteral("[desktop]");
    default:
        return QString();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    std::set<int> looked;
    PathMacroFolders folders;
    folders.SourceFile = QStringLiteral("/opt/my app/program");
    folders.SpecialFolder = [&](int csidl) {
        looked.insert(csidl);
        // A different shape each: with and without a trailing delimiter, a space, a backslash.
        // None is empty: an empty folder may join the text around its macro into another.
        switch (csidl) {
        case CSIDL_PROGRAM_FILES:
            return QStringLiteral("/wine/drive_c/Program Files");
        case CSIDL_PERSONAL:
            return QStringLiteral("/home/u/Documents/");
        case CSIDL_COMMON_DOCUMENTS:
            return QStringLiteral("/srv/public");
        case CSIDL_DESKTOP:
            return QStringLiteral("/home/u/Desk\\top");
        default:
            return QStringLiteral("/unknown");
        }
    };

    const QString result = ExpandPathMacros(text, folders);

    for (const char16_t *macro : Macros) {
        if (result.contains(QStringView(macro), Qt::CaseInsensitive)) {
            std::fprintf(stderr, "text: \"%s\"\nresult: \"%s\"\n", qPrintable(text), qPrintable(result));
            FUZZ_CHECK(false, "no macro is left");
        }
    }
    for (const int csidl : looked) {
        FUZZ_CHECK(!MacroOf(csidl).isEmpty(), "only the macros' folders are looked up");
        FUZZ_CHECK(text.contains(MacroOf(csidl), Qt::CaseInsensitive), "a folder is looked up only when its macro occurs");
    }
    if (!text.contains(u'[')) {
        const QString expected = text.endsWith(u'\\') ? text.chopped(1) : text;
        FUZZ_CHECK(result == expected, "a text without macros loses only one trailing backslash");
    }
    if (result.endsWith(u'\\') && !text.endsWith(u'\\'))
        FUZZ_CHECK(false, "a trailing backslash is removed");
    return 0;
}
