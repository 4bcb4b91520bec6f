#include "project/ProjectTextWriter.h"

#include "platform/CodePage.h"
#include "project/Conversions.h"
#include "project/ProjectFields.h"

namespace formrun {

namespace {

// Writes the lines; when tracing, records each line's JSON path and the first value the
// code page cannot hold. Paths are only built while tracing: PATH is a callable.
class TextWriter {
public:
    TextWriter(const CodePage &codePage, TracedProjectText *trace) : codePage_(codePage), trace_(trace) {}

    bool Tracing() const { return trace_ != nullptr; }

    void Line(QStringView text, const QString &path = QString()) {
        // A value cannot hold a line end: the marker stands for CR LF, and a lone LF has
        // to become one too. A lone CR ends no line (only LF does, and the loader drops
        // just the one CR before it), so it is written as it is and reads back unchanged.
        if (text.contains(u'\n')) {
            QString encoded = text.toString();
            encoded.replace(QStringLiteral("\r\n"), LineBreakMarker.toString());
            encoded.replace(u'\n', LineBreakMarker.toString());
            Encode(encoded, path);
        } else {
            Encode(text, path);
        }
        out_ += "\r\n";
        if (trace_)
            trace_->LinePaths << path;
    }
    void Keyed(const char *key, QStringView value, const QString &path = QString()) {
        out_ += key;
        out_ += ':';
        Line(value, path);
    }
    void Keyed(const char *key, int32_t value, const QString &path = QString()) {
        out_ += key;
        out_ += ':';
        Line(QString::number(value), path);
    }
    void Number(int32_t value, const QString &path = QString()) { Line(QString::number(value), path); }

    // One field's line, with its key when the project text writes one.
    template <typename Record>
    void Field(const RecordField<Record> &f, const Record &record, const QString &where = QString()) {
        switch (f.Kind) {
        case FieldKind::Integer: Field(f, f.Integer(record), where); return;
        case FieldKind::Boolean:
            Value(f, f.Boolean(record) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), where);
            return;
        case FieldKind::Text: Value(f, f.Text(record), where); return;
        }
    }
    template <typename Record>
    void Field(const RecordField<Record> &f, int32_t value, const QString &where = QString()) {
        Value(f, QString::number(value), where);
    }
    QByteArray Take() { return std::move(out_); }

private:
    void Encode(QStringView text, const QString &path) {
        if (!trace_ || trace_->Unencodable) {
            out_ += codePage_.Encode(text);
            return;
        }
        QString lacking;
        if (const auto bytes = codePage_.EncodeExactly(text, &lacking)) {
            out_ += *bytes;
            return;
        }
        trace_->Unencodable = UnencodableValue{path, lacking};
        out_ += codePage_.Encode(text);
    }

    // WHERE is the record's path with its trailing "."; the field's key completes it.
    template <typename Record>
    void Value(const RecordField<Record> &f, QStringView value, const QString &where) {
        if (f.Keyed) {
            out_ += f.Key;
            out_ += ':';
        }
        Line(value, trace_ ? where + QLatin1String(f.Key) : QString());
    }

    const CodePage &codePage_;
    TracedProjectText *trace_;
    QByteArray out_;
};

// The menu stands where the header's MenuCount line would be: the count, each top-level
// entry's caption and name, then each one's sub-entries with their count first.
void WriteMenu(TextWriter &w, const std::vector<TMenuTopEntry> &menu) {
    const bool t = w.Tracing();
    w.Number(static_cast<int32_t>(menu.size()), t ? QStringLiteral("menu") : QString());
    for (size_t i = 0; i < menu.size(); ++i) {
        const QString at = t ? QStringLiteral("menu[%1].").arg(i) : QString();
        w.Line(menu[i].Entry.Caption, t ? at + QStringLiteral("Caption") : QString());
        w.Line(menu[i].Entry.Name, t ? at + QStringLiteral("Name") : QString());
    }
    for (size_t i = 0; i < menu.size(); ++i) {
        const QString at = t ? QStringLiteral("menu[%1].Items").arg(i) : QString();
        const auto &subs = menu[i].SubEntries;
        w.Number(static_cast<int32_t>(subs.size()), at);
        for (size_t k = 0; k < subs.size(); ++k) {
            const QString sub = t ? at + QStringLiteral("[%1].").arg(k) : QString();
            w.Line(subs[k].Caption, t ? sub + QStringLiteral("Caption") : QString());
            w.Line(subs[k].Name, t ? sub + QStringLiteral("Name") : QString());
        }
    }
}

QByteArray Write(const TProject &project, const CodePage &codePage, TracedProjectText *trace) {
    TextWriter w(codePage, trace);
    const bool t = w.Tracing();
    const auto &headerFields = HeaderFields();
    const QString header = t ? QStringLiteral("header.") : QString();
    for (int line = 1; line <= HeaderLineCount; ++line) {
        const RecordField<THeader> &f = headerFields[line - 1];
        switch (static_cast<HeaderLine>(line)) {
        case HeaderLine::Items: // the count of the items that follow, whatever the header said
            w.Field(f, static_cast<int32_t>(project.ItemTable.size()) - 1, header);
            break;
        case HeaderLine::MenuCount:
            WriteMenu(w, project.Menu);
            break;
        default:
            w.Field(f, project.Header, header);
            break;
        }
    }

    for (size_t i = 0; i < project.ItemTable.size(); ++i) {
        const QString at = t ? ItemPath(static_cast<int>(i), project.ItemTable[i].Name) : QString();
        w.Line(QStringLiteral("---"), at);
        const QString where = t ? at + u'.' : QString();
        for (const auto &f : ItemFields())
            w.Field(f, project.ItemTable[i], where);
    }

    for (int s = 0; s < SlotCount; ++s) {
        const TApplicableComponents &slot = project.Events.Slots[s];
        const QString at = t ? QStringLiteral("events[%1]").arg(s) : QString();
        w.Keyed("Function Number", s, at);
        w.Keyed("Number Of Components For This Function", slot.ComponentCount, t ? at + QStringLiteral(".ComponentCount") : QString());
        for (int32_t c = 0; c <= slot.ComponentCount; ++c) {
            const TComponentAndAction &entry = EntryOf(slot, c);
            const QString component = t ? at + QStringLiteral(".Components[%1].").arg(c) : QString();
            w.Keyed("Component Name", entry.ComponentName, t ? component + QStringLiteral("ComponentName") : QString());
            w.Keyed("Number Of Actions", entry.ActionsCount, t ? component + QStringLiteral("ActionsCount") : QString());
            for (int32_t a = 0; a <= entry.ActionsCount; ++a) {
                const TAction &action = ActionOf(entry, a);
                const QString where = t ? component + QStringLiteral("Actions[%1].").arg(a) : QString();
                for (const auto &f : ActionFields())
                    w.Field(f, action, where);
            }
        }
    }
    return w.Take();
}

} // namespace

QByteArray WriteProjectText(const TProject &project, const CodePage &codePage) { return Write(project, codePage, nullptr); }

TracedProjectText WriteTracedProjectText(const TProject &project, const CodePage &codePage) {
    TracedProjectText traced;
    traced.Text = Write(project, codePage, &traced);
    return traced;
}

} // namespace formrun
