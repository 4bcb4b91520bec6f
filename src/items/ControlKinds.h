#pragma once

// The control classes of the runtime form, one row each: how a control of that class shows
// its caption or text, how actions set it, and what its item value and number are. Every
// reader and writer of a component's text goes through this table, looked up by the class
// name the component index records; a row's functions leave an object alone that is not
// the widget the class is made of.

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QAnyStringView>

#include <cstdint>
#include <optional>

class QAbstractButton;
class QGroupBox;
class QObject;

namespace formrun {

struct ControlKind {
    QLatin1String ClassName; // "TButton", "TMemo", ...
    // The property that holds the text in the control library: "Caption" or "Text"; empty
    // for a class without one.
    QLatin1String TextProperty = {};
    // The text as the control shows it: a memo's lines separated by LF.
    std::optional<QString> (*ShownText)(const QObject *object) = nullptr;
    // Sets the text the way the set-text actions do; false when OBJECT is not this class's
    // widget. Null for a class whose text actions neither set nor compare (tab pages and
    // menu entries have their own actions).
    bool (*SetText)(QObject *object, const QString &text) = nullptr;
    // The item value by name; null for a class without one.
    std::optional<QString> (*Value)(QObject *object) = nullptr;
    // The item number by name; null for a class whose number is 0.
    int32_t (*Number)(const QObject *object) = nullptr;
    // The control library gives the text's lines separated by CR LF.
    bool CrLfLines = false;
};

// The row of CLASSNAME (letter case counting); null for a class without a row.
const ControlKind *FindControlKind(QAnyStringView className);

// The text a condition compares, as the control library reports it (CR LF line breaks):
// the caption of a button, label, image, check box or radio button group, the shown text of
// a text box, text field, number field or drop down menu. None for any other class.
std::optional<QString> ControlText(QAnyStringView className, const QObject *object);

// Sets the text as the set-text actions do: for a drop down menu that selects the entry of
// exactly that text. False when the class takes no text this way.
bool SetControlText(QAnyStringView className, QObject *object, const QString &text);

// The caption or text as the control shows it, under the row's TextProperty; none for a
// class without one.
std::optional<QString> ShownText(QAnyStringView className, const QObject *object);

// The item value by name, and the item number by name (0 for a class without one).
std::optional<QString> ControlValue(QAnyStringView className, QObject *object);
int32_t ControlNumber(QAnyStringView className, const QObject *object);

// The entries of a radio button group, in order.
QList<QAbstractButton *> RadioEntries(const QGroupBox *group);

} // namespace formrun
