/*
 * Gives each ControlClass one row of optional function slots that read, write or describe a
 * control's caption, text, value, number and extra state, so callers look up the row and call a
 * slot instead of testing widget types. The rows sit in enum order, so a class's value is its row
 * index; two compile-time checks hold the table to that order. Each slot casts the object with
 * qobject_cast and answers nothing, false or 0 when the object is not the widget it expects.
 * AddControlState writes the text under the row's property name before its extra state, so the
 * state step can drop or overwrite that text.
 */
#include "items/ControlKinds.h"

#include "items/AccessibleNames.h"
#include "items/Controls.h"
#include "items/WebControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>

namespace formrun {

namespace {

// An object of another type reads as no text rather than being cast blindly.
template <typename Widget, typename Read>
std::optional<QString> ReadAs(const QObject *object, Read read) {
    if (const auto *widget = qobject_cast<const Widget *>(object))
        return read(widget);
    return std::nullopt;
}

template <typename Widget, typename Write>
bool WriteAs(QObject *object, Write write) {
    // The write runs only on a matching widget, and the result tells the caller whether it ran.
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
    // A TLabel is tried first so its own Caption is used; any other QLabel, such as an image,
    // gives its text.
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
    // Walks up the parents instead of testing only the direct parent, because a QTabWidget keeps
    // its pages inside an inner stacked widget; the first tab menu found decides, and a page not
    // among its tabs has no caption.
    for (const QObject *p = page->parent(); p; p = p->parent()) {
        if (const auto *tabs = qobject_cast<const QTabWidget *>(p)) {
            const int index = tabs->indexOf(page);
            return index >= 0 ? std::optional(TabCaption(tabs, index)) : std::nullopt;
        }
    }
    return std::nullopt;
}

bool SetButtonCaption(QObject *o, const QString &text) {
    return WriteAs<QAbstractButton>(o, [&](QAbstractButton *w) {
        w->setText(text);
        // The accessible name is set through SpokenCaption, so line breaks in the caption are
        // spoken as spaces and its accelerator marks are not read.
        w->setAccessibleName(SpokenCaption(text));
    });
}
// Labels size themselves to their caption.
bool SetLabelCaption(QObject *o, const QString &text) {
    return WriteAs<TLabel>(o, [&](TLabel *w) {
        w->SetCaption(text);
        // Resized after the caption is set, so the new width and height follow the new text.
        w->adjustSize();
    });
}
bool SetGroupTitle(QObject *o, const QString &text) {
    return WriteAs<QGroupBox>(o, [&](QGroupBox *w) {
        w->setTitle(text);
        w->setAccessibleName(SpokenCaption(text));
    });
}
// The change events of text boxes, text fields and number fields come from the controls
// themselves, only for a real change.
bool SetMemoText(QObject *o, const QString &text) {
    return WriteAs<QPlainTextEdit>(o, [&](QPlainTextEdit *w) {
        QString plain = text;
        // Line ends are made LF before the comparison, because toPlainText gives LF; otherwise
        // "a\r\nb" would never match a shown "a\nb" and would be set again.
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (w->toPlainText() == plain)
            return;
        // A TMemo gets its own SetText; any other plain text edit is set directly.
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
        // Without moving the cursor to 0, setText leaves it at the end, and a long text would show
        // its tail.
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
        // findText gives -1 when no entry matches, and setCurrentIndex(-1) clears the choice: with
        // entries "Red" and "Blue", "red" selects nothing.
        w->setCurrentIndex(w->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    });
}

// Turns each LF into CRLF, for example "a\nb" into "a\r\nb"; an empty optional passes through.
std::optional<QString> WithCrLf(std::optional<QString> text) {
    if (text)
        text->replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

std::optional<QString> SelectedListEntry(QObject *o) {
    const auto *list = qobject_cast<const QListWidget *>(o);
    // A current row of -1 means no entry is chosen, which reads as no value rather than as an
    // empty string.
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
        // Uses the system locale's short format, unlike AddCalendarState, which writes an ISO
        // date.
        return QLocale::system().toString(w->selectedDate(), QLocale::ShortFormat);
    });
}
// A number field whose text is no number counts as its minimum, 0.
int32_t ShownNumber(const QSpinBox *w) {
    // Parses the shown text rather than calling value(), so a half-typed "12a" or an empty field
    // gives 0 even though the spin box still holds its last valid value.
    bool ok = false;
    const int value = w->text().toInt(&ok, 10);
    return ok ? value : 0;
}
std::optional<QString> SpinValue(QObject *o) {
    return ReadAs<QSpinBox>(o, [](const QSpinBox *w) { return QString::number(ShownNumber(w)); });
}

int32_t SpinNumber(const QObject *o) {
    const auto *spin = qobject_cast<const QSpinBox *>(o);
    // An object that is not a number field counts as 0.
    return spin ? ShownNumber(spin) : 0;
}
int32_t ListRow(const QObject *o) {
    const auto *list = qobject_cast<const QListWidget *>(o);
    // Gives 0 for an object that is not a list, but -1 for a list with no current row.
    return list ? list->currentRow() : 0;
}

// What a control holds beyond its text, under the control library's property names.
QJsonArray Texts(const QStringList &list) { return QJsonArray::fromStringList(list); }

QStringList ListEntries(const QListWidget *list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}

void AddCheckBoxState(QJsonObject &out, const QObject *object) {
    if (const auto *box = qobject_cast<const QAbstractButton *>(object))
        out.insert(QStringLiteral("Checked"), box->isChecked());
}

void AddComboState(QJsonObject &out, const QObject *object) {
    const auto *combo = qobject_cast<const QComboBox *>(object);
    if (!combo)
        return;
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    out.insert(QStringLiteral("Items"), Texts(items));
    // ItemIndex is -1 when no entry is chosen.
    out.insert(QStringLiteral("ItemIndex"), combo->currentIndex());
}

void AddListState(QJsonObject &out, const QObject *object) {
    if (const auto *list = qobject_cast<const QListWidget *>(object)) {
        out.insert(QStringLiteral("Items"), Texts(ListEntries(list)));
        out.insert(QStringLiteral("ItemIndex"), list->currentRow());
    }
}

void AddCheckListState(QJsonObject &out, const QObject *object) {
    // Checked is parallel to Items: one flag per row, true only for a fully checked row.
    AddListState(out, object);
    if (const auto *list = qobject_cast<const QListWidget *>(object)) {
        QJsonArray checked;
        for (int i = 0; i < list->count(); ++i)
            checked.append(list->item(i)->checkState() == Qt::Checked);
        out.insert(QStringLiteral("Checked"), checked);
    }
}

void AddRadioState(QJsonObject &out, const QObject *object) {
    const auto *group = qobject_cast<const QGroupBox *>(object);
    if (!group)
        return;
    QStringList items;
    // Stays -1 when no entry is checked; if several are checked, the last in child order wins.
    int checked = -1;
    const QList<QAbstractButton *> entries = RadioEntries(group);
    for (int i = 0; i < entries.size(); ++i) {
        items << entries[i]->text();
        if (entries[i]->isChecked())
            checked = i;
    }
    out.insert(QStringLiteral("Items"), Texts(items));
    out.insert(QStringLiteral("ItemIndex"), checked);
}

void AddNumberState(QJsonObject &out, const QObject *object) {
    if (const auto *spin = qobject_cast<const QSpinBox *>(object))
        out.insert(QStringLiteral("Value"), spin->value());
}

void AddCalendarState(QJsonObject &out, const QObject *object) {
    if (const auto *calendar = qobject_cast<const QCalendarWidget *>(object))
        out.insert(QStringLiteral("Date"), calendar->selectedDate().toString(Qt::ISODate));
}

void AddPageControlState(QJsonObject &out, const QObject *object) {
    if (const auto *tabs = qobject_cast<const QTabWidget *>(object)) {
        // An empty ActivePage name when no page is current.
        out.insert(QStringLiteral("ActivePage"), tabs->currentWidget() ? tabs->currentWidget()->objectName() : QString());
        out.insert(QStringLiteral("ActivePageIndex"), tabs->currentIndex());
    }
}

// An image that holds a picture shows it instead of a caption.
void AddImageState(QJsonObject &out, const QObject *object) {
    const auto *image = qobject_cast<const QLabel *>(object);
    if (!image)
        return;
    const QPixmap picture = image->pixmap();
    // A null pixmap is reported as Empty, with width and height 0.
    out.insert(QStringLiteral("Picture"), QJsonObject{{QStringLiteral("Empty"), picture.isNull()},
                                                      {QStringLiteral("Width"), picture.width()},
                                                      {QStringLiteral("Height"), picture.height()}});
    // Relies on AddControlState having already written Caption before this step runs.
    if (!picture.isNull())
        out.remove(QStringLiteral("Caption"));
}

void AddBrowserState(QJsonObject &out, const QObject *object) {
    if (const auto *browser = qobject_cast<const TWebBrowser *>(object))
        out.insert(QStringLiteral("LocationURL"), browser->LocationURL());
}

void AddFlashState(QJsonObject &out, const QObject *object) {
    if (const auto *flash = qobject_cast<const TShockwaveFlash *>(object))
        out.insert(QStringLiteral("Movie"), flash->Movie());
}

// Property names under which AddControlState writes a row's text; a row without a TextProperty
// gets no text entry, and every row that has one also has a ShownText reader.
constexpr QLatin1String Caption("Caption");
constexpr QLatin1String Text("Text");

using C = ControlClass;

// In the order of ControlClass, so that a class's row is found by its value.
constexpr ControlKind Kinds[] = {
    {.Class = C::TButton, .TextProperty = Caption, .ShownText = ButtonCaption, .SetText = SetButtonCaption},
    // An image takes no caption: the set-text actions end on it.
    {.Class = C::TImage, .TextProperty = Caption, .ShownText = LabelCaption, .AddState = AddImageState},
    {.Class = C::TLabel, .TextProperty = Caption, .ShownText = LabelCaption, .SetText = SetLabelCaption},
    {.Class = C::TRadioGroup, .TextProperty = Caption, .ShownText = GroupTitle, .SetText = SetGroupTitle,
     .AddState = AddRadioState},
    {.Class = C::TCheckBox, .TextProperty = Caption, .ShownText = ButtonCaption, .SetText = SetButtonCaption,
     .AddState = AddCheckBoxState},
    {.Class = C::TMemo, .TextProperty = Text, .ShownText = MemoText, .SetText = SetMemoText,
     .Value = [](QObject *o) { return WithCrLf(MemoText(o)); }, .CrLfLines = true},
    {.Class = C::TComboBox, .TextProperty = Text, .ShownText = ComboText, .SetText = SelectComboEntry,
     .Value = [](QObject *o) { return ComboText(o); }, .AddState = AddComboState},
    {.Class = C::TPageControl, .AddState = AddPageControlState},
    {.Class = C::TTabSheet, .TextProperty = Caption, .ShownText = PageCaption},
    {.Class = C::TCheckListBox, .AddState = AddCheckListState},
    {.Class = C::TEdit, .TextProperty = Text, .ShownText = EditText, .SetText = SetEditText,
     .Value = [](QObject *o) { return EditText(o); }},
    {.Class = C::TSpinEdit, .TextProperty = Text, .ShownText = SpinText, .SetText = SetSpinText, .Value = SpinValue,
     .Number = SpinNumber, .AddState = AddNumberState},
    {.Class = C::TMonthCalendar, .Value = CalendarDate, .AddState = AddCalendarState},
    {.Class = C::TListBox, .Value = SelectedListEntry, .Number = ListRow, .AddState = AddListState},
    {.Class = C::TWebBrowser, .Value = BrowserMarkup, .AddState = AddBrowserState},
    {.Class = C::TPanel},
    {.Class = C::TShockwaveFlash, .AddState = AddFlashState},
    {.Class = C::TMenuItem, .TextProperty = Caption, .ShownText = MenuCaption},
    {.Class = C::TMainMenu},
    {.Class = C::TPopupMenu},
    {.Class = C::TTrayIcon},
    {.Class = C::TTimer},
};
// One row per class, so a new ControlClass without a row stops the build.
static_assert(std::size(Kinds) == ControlClassCount);

// Row i must be for class value i; FindControlKind indexes the table by value.
constexpr bool InClassOrder() {
    for (int i = 0; i < ControlClassCount; ++i) {
        if (static_cast<int>(Kinds[i].Class) != i)
            return false;
    }
    return true;
}
static_assert(InClassOrder());

} // namespace

// No range check: any value below ControlClassCount has a row, which the two checks above
// guarantee for the enum's values.
const ControlKind *FindControlKind(std::optional<ControlClass> controlClass) {
    return controlClass ? &Kinds[static_cast<int>(*controlClass)] : nullptr;
}

std::optional<QString> ControlText(std::optional<ControlClass> controlClass, const QObject *object) {
    const ControlKind *kind = FindControlKind(controlClass);
    // Only a class with a setter has a settable text, so an image or a tab page, which does show a
    // caption, gives none here.
    if (!kind || !kind->SetText)
        return std::nullopt;
    const std::optional<QString> shown = kind->ShownText(object);
    // A memo's text comes back with CRLF line ends, as its Value does.
    return kind->CrLfLines ? WithCrLf(shown) : shown;
}

bool SetControlText(std::optional<ControlClass> controlClass, QObject *object, const QString &text) {
    const ControlKind *kind = FindControlKind(controlClass);
    // False when the class is unknown, has no setter, or the object is not the widget that setter
    // expects.
    return kind && kind->SetText && kind->SetText(object, text);
}

std::optional<QString> ShownText(std::optional<ControlClass> controlClass, const QObject *object) {
    const ControlKind *kind = FindControlKind(controlClass);
    // Unlike ControlText, this reads any class with a reader, whether or not it has a setter.
    return kind && kind->ShownText ? kind->ShownText(object) : std::nullopt;
}

std::optional<QString> ControlValue(std::optional<ControlClass> controlClass, QObject *object) {
    const ControlKind *kind = FindControlKind(controlClass);
    return kind && kind->Value ? kind->Value(object) : std::nullopt;
}

int32_t ControlNumber(std::optional<ControlClass> controlClass, const QObject *object) {
    const ControlKind *kind = FindControlKind(controlClass);
    // 0 for a class without a number slot, as for a missing class.
    return kind && kind->Number ? kind->Number(object) : 0;
}

void AddControlState(QJsonObject &out, ControlClass controlClass, const QObject *object) {
    // Dereferenced unchecked: a plain ControlClass always has a row.
    const ControlKind &kind = *FindControlKind(controlClass);
    if (!kind.TextProperty.isEmpty()) {
        if (const std::optional<QString> text = kind.ShownText(object))
            out.insert(QString(kind.TextProperty), *text);
    }
    // Extra state goes after the text so a class step, such as the image's, can remove the text it
    // wrote.
    if (kind.AddState)
        kind.AddState(out, object);
}

// findChildren searches descendants at every depth and gives them in child order, which
// AddRadioState takes as the entries' order.
QList<QAbstractButton *> RadioEntries(const QGroupBox *group) { return group->findChildren<QAbstractButton *>(); }

} // namespace formrun
