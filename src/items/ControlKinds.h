#pragma once

// The control classes of the runtime form, one row each: how a control of that class shows
// its caption or text, how actions set it, what its item value and number are, and what
// --inspect shows of it. Every reader and writer of a component's text goes through this
// table, looked up by the class the component index records; a row's functions leave an
// object alone that is not the widget the class is made of.

#include "project/ControlClass.h"

#include <QJsonObject>
#include <QLatin1String>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class QAbstractButton;
class QGroupBox;
class QObject;

namespace formrun {

struct ControlKind {
    ControlClass Class;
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
    // What --inspect shows of the control beyond its text, under the control library's
    // property names; null for a class with nothing more.
    void (*AddState)(QJsonObject &out, const QObject *object) = nullptr;
};

// The row of a class; null for none (an object the component index does not list).
const ControlKind *FindControlKind(std::optional<ControlClass> controlClass);

// The text a condition compares, as the control library reports it (CR LF line breaks):
// the caption of a button, label, image, check box or radio button group, the shown text of
// a text box, text field, number field or drop down menu. None for any other class.
std::optional<QString> ControlText(std::optional<ControlClass> controlClass, const QObject *object);

// Sets the text as the set-text actions do: for a drop down menu that selects the entry of
// exactly that text. False when the class takes no text this way.
bool SetControlText(std::optional<ControlClass> controlClass, QObject *object, const QString &text);

// The caption or text as the control shows it, under the row's TextProperty; none for a
// class without one.
std::optional<QString> ShownText(std::optional<ControlClass> controlClass, const QObject *object);

// The item value by name, and the item number by name (0 for a class without one).
std::optional<QString> ControlValue(std::optional<ControlClass> controlClass, QObject *object);
int32_t ControlNumber(std::optional<ControlClass> controlClass, const QObject *object);

// The text under its property name, then what the class adds, as --inspect shows it.
void AddControlState(QJsonObject &out, ControlClass controlClass, const QObject *object);

// The entries of a radio button group, in order.
QList<QAbstractButton *> RadioEntries(const QGroupBox *group);

} // namespace formrun
