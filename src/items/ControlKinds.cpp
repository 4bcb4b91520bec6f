#include "items/ControlKinds.h"

#include "items/Controls.h"
#include "items/WebControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

namespace formrun {

namespace {

template <typename Widget, typename Read>
std::optional<QString> ReadAs(const QObject *object, Read read) {
    if (const auto *widget = qobject_cast<const Widget *>(object))
        return read(widget);
    return std::nullopt;
}

template <typename Widget, typename Write>
bool WriteAs(QObject *object, Write write) {
    auto *widget = qobject_cast<Widget *>(object);
    if (widget)
        write(widget);
    return widget != nullptr;
}

std::optional<QString> ButtonCaption(const QObject *o) {
    return ReadAs<QAbstractButton>(o, [](const QAbstractButton *w) { return w->text(); });
}
// A label's caption is what it was given, accelerator marks and all; an image's is its text.
std::optional<QString> LabelCaption(const QObject *o) {
    if (const auto *label = qobject_cast<const TLabel *>(o))
        return label->Caption();
    return ReadAs<QLabel>(o, [](const QLabel *w) { return w->text(); });
}
std::optional<QString> GroupTitle(const QObject *o) {
    return ReadAs<QGroupBox>(o, [](const QGroupBox *w) { return w->title(); });
}
std::optional<QString> MemoText(const QObject *o) {
    return ReadAs<QPlainTextEdit>(o, [](const QPlainTextEdit *w) { return w->toPlainText(); });
}
std::optional<QString> EditText(const QObject *o) {
    return ReadAs<QLineEdit>(o, [](const QLineEdit *w) { return w->text(); });
}
// What the number field shows, which may be more than its value while the user types.
std::optional<QString> SpinText(const QObject *o) {
    return ReadAs<QSpinBox>(o, [](const QSpinBox *w) { return w->text(); });
}
std::optional<QString> ComboText(const QObject *o) {
    return ReadAs<QComboBox>(o, [](const QComboBox *w) { return w->currentText(); });
}
std::optional<QString> MenuCaption(const QObject *o) {
    return ReadAs<QAction>(o, [](const QAction *w) { return EntryCaption(w); });
}

// A tab page's caption is the text of its tab in the tab menu that holds it.
std::optional<QString> PageCaption(const QObject *o) {
    const auto *page = qobject_cast<const QWidget *>(o);
    if (!page)
        return std::nullopt;
    for (const QObject *p = page->parent(); p; p = p->parent()) {
        if (const auto *tabs = qobject_cast<const QTabWidget *>(p)) {
            const int index = tabs->indexOf(page);
            return index >= 0 ? std::optional(TabCaption(tabs, index)) : std::nullopt;
        }
    }
    return std::nullopt;
}

bool SetButtonCaption(QObject *o, const QString &text) {
    return WriteAs<QAbstractButton>(o, [&](QAbstractButton *w) { w->setText(text); });
}
// Labels size themselves to their caption.
bool SetLabelCaption(QObject *o, const QString &text) {
    return WriteAs<TLabel>(o, [&](TLabel *w) {
        w->SetCaption(text);
        w->adjustSize();
    });
}
bool SetGroupTitle(QObject *o, const QString &text) {
    return WriteAs<QGroupBox>(o, [&](QGroupBox *w) { w->setTitle(text); });
}
// The change events of text boxes, text fields and number fields come from the controls
// themselves, only for a real change.
bool SetMemoText(QObject *o, const QString &text) {
    return WriteAs<QPlainTextEdit>(o, [&](QPlainTextEdit *w) {
        QString plain = text;
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (w->toPlainText() == plain)
            return;
        if (auto *memo = qobject_cast<TMemo *>(w))
            memo->SetText(plain);
        else
            w->setPlainText(plain);
    });
}
// A text field shows the start of a text longer than itself, as after its set-up.
bool SetEditText(QObject *o, const QString &text) {
    return WriteAs<QLineEdit>(o, [&](QLineEdit *w) {
        w->setText(text);
        w->setCursorPosition(0);
    });
}
// The number field takes the text as if typed; a text that is no number is kept as it is.
bool SetSpinText(QObject *o, const QString &text) {
    return WriteAs<TSpinEdit>(o, [&](TSpinEdit *w) { w->SetText(text); });
}
// A drop down menu takes no typing: its text is the entry of exactly that text, or none.
bool SelectComboEntry(QObject *o, const QString &text) {
    return WriteAs<QComboBox>(o, [&](QComboBox *w) {
        w->setCurrentIndex(w->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    });
}

std::optional<QString> WithCrLf(std::optional<QString> text) {
    if (text)
        text->replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

std::optional<QString> SelectedListEntry(QObject *o) {
    const auto *list = qobject_cast<const QListWidget *>(o);
    if (!list || list->currentRow() < 0)
        return std::nullopt;
    return list->item(list->currentRow())->text();
}
std::optional<QString> BrowserMarkup(QObject *o) {
    auto *browser = qobject_cast<TWebBrowser *>(o);
    return browser ? browser->CurrentMarkup() : std::nullopt;
}
std::optional<QString> CalendarDate(QObject *o) {
    return ReadAs<QCalendarWidget>(o, [](const QCalendarWidget *w) {
        return QLocale::system().toString(w->selectedDate(), QLocale::ShortFormat);
    });
}
// A number field whose text is no number counts as its minimum, 0.
int32_t ShownNumber(const QSpinBox *w) {
    bool ok = false;
    const int value = w->text().toInt(&ok, 10);
    return ok ? value : 0;
}
std::optional<QString> SpinValue(QObject *o) {
    return ReadAs<QSpinBox>(o, [](const QSpinBox *w) { return QString::number(ShownNumber(w)); });
}

int32_t SpinNumber(const QObject *o) {
    const auto *spin = qobject_cast<const QSpinBox *>(o);
    return spin ? ShownNumber(spin) : 0;
}
int32_t ListRow(const QObject *o) {
    const auto *list = qobject_cast<const QListWidget *>(o);
    return list ? list->currentRow() : 0;
}

constexpr QLatin1String Caption("Caption");
constexpr QLatin1String Text("Text");

constexpr ControlKind Kinds[] = {
    {.ClassName = QLatin1String("TButton"), .TextProperty = Caption, .ShownText = ButtonCaption,
     .SetText = SetButtonCaption},
    {.ClassName = QLatin1String("TCheckBox"), .TextProperty = Caption, .ShownText = ButtonCaption,
     .SetText = SetButtonCaption},
    {.ClassName = QLatin1String("TLabel"), .TextProperty = Caption, .ShownText = LabelCaption,
     .SetText = SetLabelCaption},
    // An image takes no caption: the set-text actions end on it.
    {.ClassName = QLatin1String("TImage"), .TextProperty = Caption, .ShownText = LabelCaption},
    {.ClassName = QLatin1String("TRadioGroup"), .TextProperty = Caption, .ShownText = GroupTitle,
     .SetText = SetGroupTitle},
    {.ClassName = QLatin1String("TMemo"), .TextProperty = Text, .ShownText = MemoText, .SetText = SetMemoText,
     .Value = [](QObject *o) { return WithCrLf(MemoText(o)); }, .CrLfLines = true},
    {.ClassName = QLatin1String("TEdit"), .TextProperty = Text, .ShownText = EditText, .SetText = SetEditText,
     .Value = [](QObject *o) { return EditText(o); }},
    {.ClassName = QLatin1String("TSpinEdit"), .TextProperty = Text, .ShownText = SpinText, .SetText = SetSpinText,
     .Value = SpinValue, .Number = SpinNumber},
    {.ClassName = QLatin1String("TComboBox"), .TextProperty = Text, .ShownText = ComboText,
     .SetText = SelectComboEntry, .Value = [](QObject *o) { return ComboText(o); }},
    {.ClassName = QLatin1String("TListBox"), .Value = SelectedListEntry, .Number = ListRow},
    {.ClassName = QLatin1String("TCheckListBox")},
    {.ClassName = QLatin1String("TMonthCalendar"), .Value = CalendarDate},
    {.ClassName = QLatin1String("TWebBrowser"), .Value = BrowserMarkup},
    {.ClassName = QLatin1String("TShockwaveFlash")},
    {.ClassName = QLatin1String("TPageControl")},
    {.ClassName = QLatin1String("TTabSheet"), .TextProperty = Caption, .ShownText = PageCaption},
    {.ClassName = QLatin1String("TMenuItem"), .TextProperty = Caption, .ShownText = MenuCaption},
    {.ClassName = QLatin1String("TPanel")},
    {.ClassName = QLatin1String("TMainMenu")},
    {.ClassName = QLatin1String("TPopupMenu")},
    {.ClassName = QLatin1String("TTrayIcon")},
    {.ClassName = QLatin1String("TTimer")},
};

} // namespace

const ControlKind *FindControlKind(QAnyStringView className) {
    for (const ControlKind &kind : Kinds) {
        if (className == kind.ClassName)
            return &kind;
    }
    return nullptr;
}

std::optional<QString> ControlText(QAnyStringView className, const QObject *object) {
    const ControlKind *kind = FindControlKind(className);
    if (!kind || !kind->SetText)
        return std::nullopt;
    const std::optional<QString> shown = kind->ShownText(object);
    return kind->CrLfLines ? WithCrLf(shown) : shown;
}

bool SetControlText(QAnyStringView className, QObject *object, const QString &text) {
    const ControlKind *kind = FindControlKind(className);
    return kind && kind->SetText && kind->SetText(object, text);
}

std::optional<QString> ShownText(QAnyStringView className, const QObject *object) {
    const ControlKind *kind = FindControlKind(className);
    return kind && kind->ShownText ? kind->ShownText(object) : std::nullopt;
}

std::optional<QString> ControlValue(QAnyStringView className, QObject *object) {
    const ControlKind *kind = FindControlKind(className);
    return kind && kind->Value ? kind->Value(object) : std::nullopt;
}

int32_t ControlNumber(QAnyStringView className, const QObject *object) {
    const ControlKind *kind = FindControlKind(className);
    return kind && kind->Number ? kind->Number(object) : 0;
}

QList<QAbstractButton *> RadioEntries(const QGroupBox *group) { return group->findChildren<QAbstractButton *>(); }

} // namespace formrun
