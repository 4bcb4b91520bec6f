#pragma once

// --watch: the application of a project text or its JSON form, shown as the engine runs it
// and made again whenever a file it is made from changes, at the place its window stands.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace formrun {

class TForm2;
class TProgramForm;

struct WatchOptions {
    QString Project;  // the project text or its JSON form
    QString Assets;   // the folder with the files it names; empty: the project's folder
    QString Inspect;  // JSON written after each build, the window left open; empty: none
    int SettleMs = 0;
};

class TWatchSession : public QObject {
public:
    explicit TWatchSession(WatchOptions options);
    ~TWatchSession() override;

    // Builds and shows the first window (or says why it cannot) and starts watching.
    void Start();

private:
    void Changed();
    void Rebuild();
    void WatchFiles();
    // What the window is made from, as bytes: the project and the names, sizes and times of
    // the assets it takes. An event that changes none of it (a folder touched, a file saved
    // unchanged, a file the application writes) makes nothing again.
    QByteArray Fingerprint() const;
    void ShowWindow(const QString &packageFile);

    WatchOptions options_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    QByteArray lastTried_;
    int builds_ = 0;
    QString packageFile_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TProgramForm> form_;
};

} // namespace formrun
