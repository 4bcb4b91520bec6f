#include "project/ProjectTextWriter.h"

#include "platform/CodePage.h"
#include "project/Conversions.h"
#include "project/ProjectFields.h"

namespace formrun {

namespace {

class TextWriter {
public:
    explicit TextWriter(const CodePage &codePage) : codePage_(codePage) {}

    void Line(QStringView text) {
        // A value cannot hold a line end: the marker stands for CR LF, and a lone LF has
        // to become one too. A lone CR ends no line (only LF does, and the loader drops
        // just the one CR before it), so it is written as it is and reads back unchanged.
        if (text.contains(u'\n')) {
            QString encoded = text.toString();
            encoded.replace(QStringLiteral("\r\n"), LineBreakMarker.toString());
            encoded.replace(u'\n', LineBreakMarker.toString());
            out_ += codePage_.Encode(encoded);
        } else {
            out_ += codePage_.Encode(text);
        }
        out_ += "\r\n";
    }
    void Keyed(const char *key, QStringView value) {
        out_ += key;
        out_ += ':';
        Line(value);
    }
    void Keyed(const char *key, int32_t value) {
        out_ += key;
        out_ += ':';
        Line(QString::number(value));
    }
    void Number(int32_t value) { Line(QString::number(value)); }
    void Flag(bool value) { Line(value ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); }

    // One field's line, with its key when the project text writes one.
    template <typename Record>
    void Field(const RecordField<Record> &f, const Record &record) {
        switch (f.Kind) {
        case FieldKind::Integer: Field(f, f.Integer(record)); return;
        case FieldKind::Boolean: Value(f, f.Boolean(record) ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); return;
        case FieldKind::Text: Value(f, f.Text(record)); return;
        }
    }
    template <typename Record>
    void Field(const RecordField<Record> &f, int32_t value) { Value(f, QString::number(value)); }
    QByteArray Take() { return std::move(out_); }

private:
    template <typename Record>
    void Value(const RecordField<Record> &f, QStringView value) {
        if (f.Keyed) {
            out_ += f.Key;
            out_ += ':';
        }
        Line(value);
    }

    const CodePage &codePage_;
    QByteArray out_;
};

// The menu stands where the header's MenuCount line would be: the count, each top-level
// entry's caption and name, then each one's sub-entries with their count first.
void WriteMenu(TextWriter &w, const std::vector<TMenuTopEntry> &menu) {
    w.Number(static_cast<int32_t>(menu.size()));
    for (const auto &top : menu) {
        w.Line(top.Entry.Caption);
        w.Line(top.Entry.Name);
    }
    for (const auto &top : menu) {
        w.Number(static_cast<int32_t>(top.SubEntries.size()));
        for (const auto &sub : top.SubEntries) {
            w.Line(sub.Caption);
            w.Line(sub.Name);
        }
    }
}

} // namespace

QByteArray WriteProjectText(const TProject &project, const CodePage &codePage) {
    TextWriter w(codePage);
    const auto &headerFields = HeaderFields();
    for (int line = 1; line <= HeaderLineCount; ++line) {
        const RecordField<THeader> &f = headerFields[line - 1];
        switch (static_cast<HeaderLine>(line)) {
        case HeaderLine::Items: // the count of the items that follow, whatever the header said
            w.Field(f, static_cast<int32_t>(project.ItemTable.size()) - 1);
            break;
        case HeaderLine::MenuCount:
            WriteMenu(w, project.Menu);
            break;
        default:
            w.Field(f, project.Header);
            break;
        }
    }

    for (const TItem &item : project.ItemTable) {
        w.Line(QStringLiteral("---"));
        for (const auto &f : ItemFields())
            w.Field(f, item);
    }

    for (int s = 0; s < SlotCount; ++s) {
        const TApplicableComponents &slot = project.Events.Slots[s];
        w.Keyed("Function Number", s);
        w.Keyed("Number Of Components For This Function", slot.ComponentCount);
        for (int32_t c = 0; c <= slot.ComponentCount; ++c) {
            const TComponentAndAction &entry = EntryOf(slot, c);
            w.Keyed("Component Name", entry.ComponentName);
            w.Keyed("Number Of Actions", entry.ActionsCount);
            for (int32_t a = 0; a <= entry.ActionsCount; ++a) {
                const TAction &action = ActionOf(entry, a);
                for (const auto &f : ActionFields())
                    w.Field(f, action);
            }
        }
    }
    return w.Take();
}

} // namespace formrun
