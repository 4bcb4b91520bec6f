#include "platform/CodePage.h"

#include "platform/CodePageChoice.h"

#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace formrun {

namespace {

class Iconv {
public:
    Iconv(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (Valid())
            iconv_close(cd_);
    }
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;
    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Handle() const { return cd_; }

private:
    iconv_t cd_;
};

// Converts TEXT through iconv one UTF-16 unit (or surrogate pair) at a time, appending to
// RESULT; each character the code page cannot hold goes to ON_LACK, which says whether to go
// on.
template <typename OnLack>
void EncodeUnits(Iconv &cd, QStringView text, QByteArray *result, OnLack onLack) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        char out[16];
        char *inPtr = reinterpret_cast<char *>(const_cast<QChar *>(text.data() + i));
        size_t inLeft = static_cast<size_t>(len) * sizeof(char16_t);
        char *outPtr = out;
        size_t outLeft = sizeof out;
        if (iconv(cd.Handle(), &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            result->append(out, outPtr - out);
        else if (!onLack(text.mid(i, len)))
            break;
        i += len - 1;
    }
}

// Appends UNIT in a single-byte code page to RESULT: its own byte, else a base letter and
// combining marks that mean the same, as the Vietnamese and Hebrew code pages write most
// accented letters ("ệ" as "ê" and a dot below). Marks fold into the base wherever the code
// page holds the letter they make, so the text takes the bytes the original platform's
// keyboards wrote. Says whether UNIT has a place in the code page; RESULT is left as it was
// when not.
bool AppendSingleByte(const QHash<char16_t, char> &reverse, char16_t unit, QByteArray *result) {
    const auto found = reverse.constFind(unit);
    if (found != reverse.constEnd()) {
        result->append(*found);
        return true;
    }
    if (QChar::decompositionTag(unit) != QChar::Canonical)
        return false;
    const QString parts = QString(QChar(unit)).normalized(QString::NormalizationForm_D);
    QChar base = parts[0];
    QString marks = parts.mid(1);
    for (qsizetype m = 0; m < marks.size();) {
        const QString folded = (QString(base) + marks[m]).normalized(QString::NormalizationForm_C);
        if (folded.size() == 1 && reverse.contains(folded[0].unicode())) {
            base = folded[0];
            marks.remove(m, 1);
            m = 0;
        } else {
            ++m;
        }
    }
    QByteArray bytes;
    for (const QChar part : QString(base) + marks) {
        const auto byte = reverse.constFind(part.unicode());
        if (byte == reverse.constEnd())
            return false;
        bytes += *byte;
    }
    result->append(bytes);
    return true;
}

std::shared_ptr<const CodePage> &CurrentSlot() {
    static std::shared_ptr<const CodePage> current;
    return current;
}

} // namespace

std::shared_ptr<const CodePage> CodePage::Open(const QString &name) {
    const QByteArray iconvName = name.toLatin1();
    Iconv probe("UTF-16LE", iconvName.constData());
    if (!probe.Valid())
        return nullptr;

    std::shared_ptr<CodePage> page(new CodePage);
    page->name_ = name;
    page->singleByte_ = true;
    for (int b = 0; b < 256; ++b) {
        iconv(probe.Handle(), nullptr, nullptr, nullptr, nullptr);
        char in = static_cast<char>(b);
        char16_t out[4] = {};
        char *inPtr = &in;
        size_t inLeft = 1;
        char *outPtr = reinterpret_cast<char *>(out);
        size_t outLeft = sizeof out;
        const size_t r = iconv(probe.Handle(), &inPtr, &inLeft, &outPtr, &outLeft);
        if (r == static_cast<size_t>(-1) && errno == EINVAL) {
            // A lead byte of a multi-byte code page.
            page->singleByte_ = false;
            break;
        }
        // The Hebrew and Vietnamese converters hold a base letter back, waiting for the
        // combining marks they would fold into it; a byte stands alone here, so flush it.
        if (r != static_cast<size_t>(-1) && outPtr == reinterpret_cast<char *>(out))
            iconv(probe.Handle(), nullptr, nullptr, &outPtr, &outLeft);
        const size_t produced = (sizeof out - outLeft) / sizeof(char16_t);
        // Bytes the code page leaves undefined decode as themselves, as the original
        // platform's conversion did for 0x81, 0x8D, 0x8F, 0x90 and 0x9D of windows-1252.
        page->table_[b] = produced == 1 ? out[0] : static_cast<char16_t>(b);
    }
    if (page->singleByte_) {
        for (int b = 255; b >= 0; --b)
            page->reverse_.insert(page->table_[b], static_cast<char>(b));
    }
    return page;
}

const CodePage &CodePage::Current() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (CurrentSlot())
            return;
        CurrentSlot() = Open(ChosenName(QString()));
        if (!CurrentSlot())
            CurrentSlot() = Open(QString::fromLatin1(DefaultName));
        if (!CurrentSlot())
            CurrentSlot() = Open(QStringLiteral("ISO-8859-1"));
    });
    return *CurrentSlot();
}

const CodePage &CodePage::Default() {
    static const std::shared_ptr<const CodePage> page = [] {
        auto opened = Open(QString::fromLatin1(DefaultName));
        return opened ? opened : Open(QStringLiteral("ISO-8859-1"));
    }();
    return *page;
}

bool CodePage::SetCurrent(const QString &name) {
    auto page = Open(name);
    if (!page)
        return false;
    CurrentSlot() = std::move(page);
    return true;
}

QString CodePage::ChosenName(const QString &option, QString *from) {
    const CodePageChoice choice = ChooseCodePageName(option, QString());
    if (from)
        *from = choice.From;
    return choice.Name;
}

std::shared_ptr<const CodePage> CodePage::Choose(const QString &option, QString *error) {
    return ChooseCodePage(option, QString(), error);
}

QString CodePage::Decode(const char *data, qsizetype size) const {
    if (size <= 0)
        return QString();
    if (singleByte_) {
        QString result(size, Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(result.data());
        const auto *in = reinterpret_cast<const unsigned char *>(data);
        for (qsizetype i = 0; i < size; ++i)
            out[i] = table_[in[i]];
        return result;
    }
    Iconv cd("UTF-16LE", name_.toLatin1().constData());
    QString result(size, Qt::Uninitialized);
    char *inPtr = const_cast<char *>(data);
    size_t inLeft = static_cast<size_t>(size);
    char *outPtr = reinterpret_cast<char *>(result.data());
    size_t outLeft = static_cast<size_t>(size) * sizeof(char16_t);
    while (inLeft > 0) {
        if (iconv(cd.Handle(), &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            break;
        if (outLeft < sizeof(char16_t))
            break;
        // An invalid or cut-off sequence: keep the byte as "?" and go on.
        *reinterpret_cast<char16_t *>(outPtr) = u'?';
        outPtr += sizeof(char16_t);
        outLeft -= sizeof(char16_t);
        ++inPtr;
        --inLeft;
    }
    // A letter the converter still holds back for marks that never came.
    iconv(cd.Handle(), nullptr, nullptr, &outPtr, &outLeft);
    result.truncate((outPtr - reinterpret_cast<char *>(result.data())) / qsizetype(sizeof(char16_t)));
    return result;
}

QByteArray CodePage::Encode(QStringView text) const {
    if (text.isEmpty())
        return QByteArray();
    if (singleByte_) {
        QByteArray result;
        result.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!AppendSingleByte(reverse_, text[i].unicode(), &result))
                result += '?';
        }
        return result;
    }
    Iconv cd(name_.toLatin1().constData(), "UTF-16LE");
    QByteArray result;
    EncodeUnits(cd, text, &result, [&result](QStringView) {
        result += '?';
        return true;
    });
    return result;
}

std::optional<QByteArray> CodePage::EncodeExactly(QStringView text, QString *unencodable) const {
    if (text.isEmpty())
        return QByteArray();
    auto lacks = [unencodable](QStringView character) -> std::optional<QByteArray> {
        if (unencodable)
            *unencodable = character.toString();
        return std::nullopt;
    };
    if (singleByte_) {
        QByteArray result;
        result.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!AppendSingleByte(reverse_, text[i].unicode(), &result)) {
                const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
                return lacks(text.mid(i, len));
            }
        }
        return result;
    }
    Iconv cd(name_.toLatin1().constData(), "UTF-16LE");
    QByteArray result;
    bool whole = true;
    EncodeUnits(cd, text, &result, [&](QStringView character) {
        lacks(character);
        whole = false;
        return false;
    });
    if (!whole)
        return std::nullopt;
    // A stateful code page ends in its initial shift state.
    char out[16];
    char *outPtr = out;
    size_t outLeft = sizeof out;
    if (iconv(cd.Handle(), nullptr, nullptr, &outPtr, &outLeft) != static_cast<size_t>(-1))
        result.append(out, outPtr - out);
    return result;
}

} // namespace formrun
