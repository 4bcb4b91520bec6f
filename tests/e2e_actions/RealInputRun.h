#pragma once

// The engine on a virtual X display, driven with real input by xdotool: started with its
// inspection (and screenshot) written SETTLE milliseconds later, then closing by itself.

#include "ActionsRun.h"

#include "support/VirtualDisplay.h"

#include <QJsonArray>
#include <QProcess>
#include <QThread>

namespace formrun::test {

// An action that adds TEXT as a line to the list named Log.
inline TAction Log(const QString &text) {
    TAction action = Act(ActionId::AddListEntry, {text});
    action.Text(0, 5) = QStringLiteral("Log");
    return action;
}

class RealInputRun : public EngineActions {
protected:
    RealInputRun() : display_({800, 600}) {}

    // xdotool with ARGUMENTS on the virtual display.
    bool Xdo(const QStringList &arguments) {
        QProcess xdo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_.Name());
        xdo.setProcessEnvironment(env);
        xdo.start(QStringLiteral("xdotool"), arguments);
        return xdo.waitForFinished(10000) && xdo.exitCode() == 0;
    }

    // Starts APP on the virtual display and waits until its window, titled TITLE, is mapped
    // and painted; it writes its inspection (and, when asked, its screenshot) after SETTLE
    // milliseconds, then closes.
    void StartOnDisplay(const QString &app, const QString &title, int settle, bool screenshot) {
        QProcessEnvironment env = ActionEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_.Name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        engine_.setProcessEnvironment(env);
        engine_.setWorkingDirectory(WorkDir());
        QStringList arguments{QStringLiteral("--inspect"), OutputPath(QStringLiteral("inspect.json"))};
        if (screenshot)
            arguments << QStringLiteral("--screenshot") << OutputPath(QStringLiteral("screenshot.png"));
        arguments << QStringLiteral("--settle") << QString::number(settle);
        engine_.start(app, arguments);
        ASSERT_TRUE(engine_.waitForStarted(10000));
        // The window is mapped when xdotool can find it.
        ASSERT_TRUE(Xdo({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), title}));
        QThread::msleep(300); // the first frame painted
    }

    // Waits for the engine to close itself; what it wrote.
    EngineRun Finish() {
        EngineRun run;
        run.Process.Started = true;
        run.Process.Finished = engine_.waitForFinished(30000);
        run.Process.Status = engine_.exitStatus();
        run.Process.ExitCode = engine_.exitCode();
        run.Process.Err = engine_.readAllStandardError();
        run.Inspect = QJsonDocument::fromJson(ReadFile(OutputPath(QStringLiteral("inspect.json")))).object();
        run.Screenshot = QImage::fromData(ReadFile(OutputPath(QStringLiteral("screenshot.png"))), "PNG");
        return run;
    }

    // The component NAME in the inspection of RUN.
    static QJsonObject Component(const EngineRun &run, const QString &name) {
        for (const QJsonValue &c : run.Inspect.value(QStringLiteral("components")).toArray()) {
            if (c.toObject().value(QStringLiteral("Name")).toString() == name)
                return c.toObject();
        }
        return {};
    }

    VirtualDisplay display_;
    QProcess engine_;
};

} // namespace formrun::test
