#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace formrun {

// The 8-bit code page of the project text and of every text file the engine reads or
// writes (the original platform's "ANSI code page"). Single-byte code pages decode through
// a 256-entry table built once; multi-byte ones (Shift-JIS, GBK, ...) go through iconv.
class CodePage {
public:
    // The default code page of the engine.
    static constexpr const char *DefaultName = "windows-1252";

    // The code page named NAME as iconv knows it ("windows-1252", "CP1251", "SHIFT_JIS").
    // Returns null when iconv does not know it.
    static std::shared_ptr<const CodePage> Open(const QString &name);

    // The code page chosen for this process: --codepage, else $FORMRUN_CODEPAGE, else the
    // locale's (CodePageChoice.h).
    static const CodePage &Current();
    // The default code page, whatever this process chose: for value environments made
    // without an engine (tools, tests) that name none of their own.
    static const CodePage &Default();
    static bool SetCurrent(const QString &name);

    // The name of the code page that a program chooses: OPTION (the value of --codepage,
    // empty when not given), else $FORMRUN_CODEPAGE when set and not empty, else the locale's
    // ANSI code page. FROM, when given, says where the name came from ("--codepage",
    // "FORMRUN_CODEPAGE", "locale").
    static QString ChosenName(const QString &option, QString *from = nullptr);
    // The code page that a program chooses, as ChosenName names it. Null when that name is
    // unknown; ERROR then says which name and where it came from.
    static std::shared_ptr<const CodePage> Choose(const QString &option, QString *error);

    QString Name() const { return name_; }
    bool IsSingleByte() const { return singleByte_; }

    QString Decode(const char *data, qsizetype size) const;
    QString Decode(const QByteArray &bytes) const { return Decode(bytes.constData(), bytes.size()); }
    // Characters the code page lacks become "?", its default character.
    QByteArray Encode(QStringView text) const;
    // TEXT in this code page, or nothing when some character has no place in it;
    // UNENCODABLE, when given, then gets the first such character.
    std::optional<QByteArray> EncodeExactly(QStringView text, QString *unencodable = nullptr) const;

private:
    CodePage() = default;

    QString name_;
    bool singleByte_ = false;
    std::array<char16_t, 256> table_{};
    QHash<char16_t, char> reverse_;
};

} // namespace formrun
