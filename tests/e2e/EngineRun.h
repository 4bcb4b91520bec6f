#pragma once

// Real formrun processes on packed applications, each in its own runtime folder, checked
// from the outside through --inspect and --screenshot.

#include "support/ProcessRun.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace formrun::test {

struct EngineRun {
    ProgramRun Process;
    QJsonObject Inspect; // empty when no inspection was written
    QImage Screenshot;   // null when none was asked for or written

    QJsonObject Form() const { return Inspect.value(QStringLiteral("form")).toObject(); }
};

class EngineTest : public testing::Test {
protected:
    EngineTest() {
        QDir(root_.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(RuntimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir(root_.path()).mkpath(QStringLiteral("work"));
        QDir(root_.path()).mkpath(QStringLiteral("apps"));
    }

    QString RuntimeDir() const { return root_.filePath(QStringLiteral("runtime")); }
    QString TempFolder() const { return RuntimeDir() + QStringLiteral("/formrun/"); }
    QString WorkDir() const { return root_.filePath(QStringLiteral("work")); }
    QString OutputPath(const QString &name) const { return root_.filePath(name); }

    // A copy of the engine with PACKAGE appended, executable.
    QString PackedApp(const QByteArray &package, const QString &name = QStringLiteral("app")) const {
        static const QByteArray engine = ReadFile(QStringLiteral(FORMRUN_BINARY));
        const QString path = root_.filePath(QStringLiteral("apps/") + name);
        WriteFile(path, engine + package);
        MakeExecutable(path);
        return path;
    }

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("FORMRUN_CODEPAGE"));
        // Packages without a code page record are read in the locale's: C gives windows-1252.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        return env;
    }

    // Runs PROGRAM with ARGUMENTS plus --inspect (and --screenshot when asked).
    EngineRun Run(const QString &program, QStringList arguments = {}, bool screenshot = false) const {
        const QString json = OutputPath(QStringLiteral("inspect.json"));
        const QString png = OutputPath(QStringLiteral("screenshot.png"));
        QFile::remove(json);
        QFile::remove(png);
        arguments << QStringLiteral("--inspect") << json;
        if (screenshot)
            arguments << QStringLiteral("--screenshot") << png;
        EngineRun run;
        run.Process = RunProgram(program, arguments, Environment(), WorkDir());
        run.Inspect = QJsonDocument::fromJson(ReadFile(json)).object();
        if (screenshot)
            run.Screenshot = QImage::fromData(ReadFile(png), "PNG");
        return run;
    }

    // Runs PROGRAM with ARGUMENTS only.
    ProgramRun RunPlain(const QString &program, const QStringList &arguments) const {
        return RunProgram(program, arguments, Environment(), WorkDir());
    }

    // The files in the user's temp folder and in every engine's own folder inside it, sorted.
    QStringList TempFiles() const {
        QStringList files = QDir(TempFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &engine : QDir(TempFolder()).entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::Hidden))
            files += QDir(TempFolder() + engine).entryList(QDir::Files | QDir::Hidden | QDir::System);
        files.sort();
        return files;
    }

    // Every file or folder the engine may have made outside its temp folder: anything in the
    // runtime folder but the temp folder itself, anything in the working folder, anything
    // new beside them.
    QStringList MadeOutsideTheTempFolder() const {
        QStringList found;
        for (const QString &dir : {RuntimeDir(), WorkDir()}) {
            QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            while (it.hasNext()) {
                const QString path = it.next();
                if (path != RuntimeDir() + QStringLiteral("/formrun"))
                    found << path;
            }
        }
        const QStringList ours{QStringLiteral("runtime"), QStringLiteral("work"), QStringLiteral("apps"),
                               QStringLiteral("inspect.json"), QStringLiteral("screenshot.png")};
        for (const QString &entry : QDir(root_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (!ours.contains(entry))
                found << root_.filePath(entry);
        }
        QDirIterator inside(TempFolder(), QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (inside.hasNext())
            found << inside.next(); // an engine that ended leaves files only: its own folder is gone
        return found;
    }

    QTemporaryDir root_;
};

} // namespace formrun::test
