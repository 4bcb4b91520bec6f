#include "items/ReadingOrder.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

namespace formrun {

namespace {

void DocumentLeftToRight(QTextDocument *document) {
    QTextOption option = document->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    document->setDefaultTextOption(option);
}

} // namespace

void ReadLeftToRight(QWidget *control) {
    control->setLayoutDirection(Qt::LeftToRight);
    // A text field takes its text's direction, whatever its widget's, for its alignment and
    // its paragraph, until the direction key of the keyboard sets one: it is sent that key.
    QList<QLineEdit *> fields = control->findChildren<QLineEdit *>();
    if (auto *field = qobject_cast<QLineEdit *>(control))
        fields.prepend(field);
    for (QLineEdit *field : fields) {
        field->setLayoutDirection(Qt::LeftToRight);
        const int cursor = field->cursorPosition();
        QKeyEvent leftToRight(QEvent::KeyPress, Qt::Key_Direction_L, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &leftToRight);
        field->setCursorPosition(cursor);
    }
    QList<QPlainTextEdit *> boxes = control->findChildren<QPlainTextEdit *>();
    if (auto *box = qobject_cast<QPlainTextEdit *>(control))
        boxes.prepend(box);
    for (QPlainTextEdit *box : boxes)
        DocumentLeftToRight(box->document());
    QList<QTextEdit *> rich = control->findChildren<QTextEdit *>();
    if (auto *box = qobject_cast<QTextEdit *>(control))
        rich.prepend(box);
    for (QTextEdit *box : rich)
        DocumentLeftToRight(box->document());
}

} // namespace formrun
