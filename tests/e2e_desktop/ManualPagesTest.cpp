// The manual pages and --help tell of the same options.

#include "support/ProcessRun.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace formrun::test {
namespace {

// The lookbehind rejects a "--" that follows a word character or a hyphen. For example, "--settle
// 300" yields "settle", while "a--b" and "---x" yield nothing. A name must start with a lower-case
// letter, so "--" alone or "--1" is skipped.
QSet<QString> LongOptions(const QString &text) {
    QSet<QString> options;
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--([a-z][a-z-]*)"));
    for (const QRegularExpressionMatch &m : option.globalMatch(text))
        options << m.captured(1);
    return options;
}

TEST(ManualPagesTest, HelpAndManualPageNameTheSameOptions) {
    // Each built program is paired with the roff source of its page. The paths come from
    // build-time macros.
    const std::pair<const char *, const char *> programs[] = {{FORMRUN_BINARY, "formrun.1"}, {FORMPACK_BINARY, "formpack.1"}};
    for (const auto &[program, page] : programs) {
        SCOPED_TRACE(page);
        const ProgramRun help = RunProgram(QString::fromLatin1(program), {QStringLiteral("--help")});
        ASSERT_TRUE(help.ExitedWith(0));
        // Roff writes a hyphen as "\-".
        const QString manual = QString::fromUtf8(ReadFile(QStringLiteral(FORMRUN_SOURCE_DIR "/man/") + QLatin1String(page)))
                                   .replace(QStringLiteral("\\-"), QStringLiteral("-"));
        // An empty page means the read failed. Stopping here keeps the set comparison below from
        // listing every help option as "help only".
        ASSERT_FALSE(manual.isEmpty());
        const QSet<QString> inHelp = LongOptions(QString::fromUtf8(help.Out));
        const QSet<QString> inManual = LongOptions(manual);
        // Without this check, help and a page that both named no options would pass as equal.
        EXPECT_FALSE(inHelp.isEmpty());
        // On a mismatch the message lists the options found on only one side, each side
        // separately.
        EXPECT_EQ(inHelp, inManual) << "help only: " << QStringList((inHelp - inManual).values()).join(u' ').toStdString()
                                    << "; manual only: " << QStringList((inManual - inHelp).values()).join(u' ').toStdString();
    }
}

} // namespace
} // namespace formrun::test
