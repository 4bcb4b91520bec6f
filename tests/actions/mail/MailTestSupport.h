#pragma once

// Mail actions written as the project holds them: one field per role, attachments as a
// value source list.

#include "project/Records.h"

#include <QString>
#include <QStringList>

namespace formrun::test {

struct MailFields {
    QString To = QStringLiteral("bob@example.org");
    QString From = QStringLiteral("ann@example.org");
    QString Subject = QStringLiteral("Report");
    QString Host = QStringLiteral("127.0.0.1");
    QString User;
    QString Password;
    QString Port;
    QString Body = QStringLiteral("Hello");
    QString Tls = QStringLiteral("1");
    QString Attachments;
};

// ActionID 17 with every group a literal.
inline TAction MailAction(const MailFields &m) {
    TAction action;
    action.ActionID = 17;
    action.ConditionID = -1;
    action.Text(0, 1) = m.To;
    action.Text(1, 1) = m.From;
    action.Text(2, 1) = m.Subject;
    action.Text(3, 1) = m.Host;
    action.Text(4, 1) = m.User;
    action.Text(5, 1) = m.Password;
    action.Text(6, 1) = m.Port;
    action.Text(0, 13) = m.Body;
    action.Text(1, 13) = m.Tls;
    action.Text(1, 15) = m.Attachments;
    return action;
}

// One value source text: sixteen "label:value||" fields each followed by one skipped
// character, then the two characters that separate it from the next.
inline QString SourceText(int kind, const QString &field1, const QString &field3 = QString()) {
    QStringList values(16, QStringLiteral("0"));
    values[0] = field1;
    values[1] = QString::number(kind);
    values[2] = field3;
    values[4] = values[6] = values[8] = values[10] = values[12] = values[14] = QString();
    QString text;
    for (int n = 0; n < 16; ++n)
        text += QStringLiteral("Param%1:").arg(n + 1) + values[n] + QStringLiteral("||,");
    return text + QStringLiteral(";;");
}

} // namespace formrun::test
