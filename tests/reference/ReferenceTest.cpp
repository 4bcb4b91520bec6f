/*
 * Checks the generated reference against the checked-in docs and the tables it is built from. The
 * docs file must equal what the reference binary prints, and that output must equal
 * ReferenceText() in this process. The binary must reject any argument with exit code 2 and a
 * usage line on stderr. Slot notes must belong to the kind that raises each slot, and notes and
 * action rows may name only real fields, the group letters a to g and known item kinds. The
 * rendered text must also hold the entries authors look up.
 */
#include "Reference.h"

#include "actions/ActionTable.h"
#include "items/ItemKinds.h"
#include "items/KindSlots.h"
#include "project/ModelNotes.h"
#include "project/ProjectFields.h"
#include "support/ProcessRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QSet>
#include <QStringList>

#include <cstring>

namespace formrun {
namespace {

// The first line where A and B differ, for a message that says where to look.
QString FirstDifference(const QString &a, const QString &b) {
    const QStringList la = a.split(u'\n');
    const QStringList lb = b.split(u'\n');
    // Lines are numbered from 1 in the message, and past the end of the shorter text its side
    // reads (end), so a docs file missing its last lines is reported at the first missing one.
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const QString x = i < la.size() ? la[i] : QStringLiteral("(end)");
        const QString y = i < lb.size() ? lb[i] : QStringLiteral("(end)");
        if (x != y)
            return QStringLiteral("line %1:\n  docs/reference.md: %2\n  printed:           %3").arg(i + 1).arg(x, y);
    }
    // Equal texts split into equal line lists, so the empty result comes back only when nothing
    // differs. gtest builds the streamed message only on failure.
    return QString();
}

TEST(Reference, DocsFileIsWhatTheGeneratorPrints) {
    // The file is read from the source tree, so a docs file left unregenerated after a change to
    // the tables fails here.
    const QString docs = QString::fromUtf8(test::ReadFile(QStringLiteral(FORMRUN_SOURCE_DIR "/docs/reference.md")));
    // Runs the built generator with no arguments in this process's environment. A nonzero exit
    // stops the test at once and shows stderr, since the comparison below would mean nothing.
    const test::ProgramRun run = test::RunProgram(QStringLiteral(REFERENCE_BINARY), {}, QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QString printed = QString::fromUtf8(run.Out);
    // There are two separate checks. The first fails when the binary and the linked library
    // disagree; the second fails when docs/reference.md is stale.
    EXPECT_EQ(printed, ReferenceText());
    EXPECT_TRUE(docs == printed) << "docs/reference.md is out of date; run build/formrun-reference > docs/reference.md\n"
                                 << FirstDifference(docs, printed).toStdString();
}

TEST(Reference, GeneratorTakesNoArguments) {
    const test::ProgramRun run =
        test::RunProgram(QStringLiteral(REFERENCE_BINARY), {QStringLiteral("extra")}, QProcessEnvironment::systemEnvironment());
    // Any argument is a usage error: exit code 2, nothing on stdout, and the usage line on stderr.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_TRUE(run.Err.contains("Usage: formrun-reference"));
}

// Every slot an item kind raises (its mouse rows, its click, its control's own reports) is one
// the slot notes give to that kind, so the reference never leaves out or misplaces a slot the
// engine raises.
TEST(Reference, SlotNotesNameTheKindsThatRaiseThem) {
    for (const ItemKindRow &row : ItemKindRows()) {
        for (int slot = 0; slot < SlotCount; ++slot) {
            // Only slots this kind raises are checked; a slot that no kind raises is not looked at
            // here.
            if (!KindRaises(row.ItemType, static_cast<EventSlot>(slot)))
                continue;
            // The notes are indexed by slot number, so their order must follow the EventSlot
            // numbering. The message prints note.Slot, which exposes a note stored at the wrong
            // index.
            const EventSlotNote &note = EventSlotNotes()[static_cast<size_t>(slot)];
            EXPECT_EQ(note.ItemType, row.ItemType) << "slot " << EventSlotName(note.Slot).toStdString();
        }
    }
}

TEST(Reference, NotesNameOnlyRealFields) {
    QSet<QString> itemKeys;
    for (const auto &f : ItemFields())
        itemKeys << QString::fromLatin1(f.Key);
    for (const ItemKindNote &note : ItemKindNotes()) {
        for (const ItemFieldUse &use : note.Uses) {
            // A use with a null Field names no field and is skipped.
            if (use.Field)
                EXPECT_TRUE(itemKeys.contains(QString::fromLatin1(use.Field))) << note.Name << ": " << use.Field;
        }
    }
    QSet<QString> actionKeys;
    for (const auto &f : ActionFields())
        actionKeys << QString::fromLatin1(f.Key);
    for (const ActionRow &row : ActionTable()) {
        for (const ActionParameter &p : row.Reads) {
            if (!p.Field)
                continue;
            // A field of exactly one letter from a to g names a parameter group rather than a key
            // of ActionFields, and is accepted as it is.
            const bool group = std::strlen(p.Field) == 1 && p.Field[0] >= 'a' && p.Field[0] <= 'g';
            EXPECT_TRUE(group || actionKeys.contains(QString::fromLatin1(p.Field))) << row.Name << ": " << p.Field;
        }
        // Kind 0 passes without a note; any other target kind must have an ItemKindNote.
        for (int32_t kind : row.TargetKinds)
            EXPECT_TRUE(kind == 0 || FindItemKindNote(kind)) << row.Name << ": ItemType " << kind;
    }
}

TEST(Reference, SaysWhatAuthorsLookUp) {
    const QString text = ReferenceText();
    // Entries of drop-down menus live in Location, of text lists in Caption; a check box's
    // state in AutoPlay; the FTP server's port; switches on at 0 beside switches on at non-zero.
    const auto section = [&](const QString &heading) {
        // A heading that is not found yields an empty section, so the contains check fails instead
        // of matching text elsewhere in the reference.
        const qsizetype from = text.indexOf(heading);
        return from < 0 ? QString() : text.mid(from, text.indexOf(QStringLiteral("\n### "), from + 1) - from);
    };
    EXPECT_TRUE(section(QStringLiteral("### ItemType 7: drop down menu")).contains(QStringLiteral("- `Location`: the entries")));
    EXPECT_TRUE(section(QStringLiteral("### ItemType 13: text list")).contains(QStringLiteral("- `Caption`: the entries")));
    EXPECT_TRUE(section(QStringLiteral("### ItemType 5: check box")).contains(QStringLiteral("- `AutoPlay`: true: checked")));
    EXPECT_TRUE(section(QStringLiteral("### ActionID 20: UploadFile")).contains(QStringLiteral("\"host:port\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("| `Param6` | on at 0 |")));
    EXPECT_TRUE(text.contains(QStringLiteral("| `Param8` | on at non-zero |")));
    EXPECT_TRUE(text.contains(QStringLiteral("| 39 | `FormShow` | the form |")));
    EXPECT_TRUE(text.contains(QStringLiteral("| `[program folder]` |")));
}

} // namespace
} // namespace formrun
