#pragma once

// --watch: the application of a project text or its JSON form, shown as the engine runs it
// and made again whenever a file it is made from changes, at the place its window stands.

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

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
    // The sizes and times of the named assets, absent ones included.
    QByteArray AssetPrint() const;
    void ShowWindow(const QString &packageFile);

    WatchOptions options_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    // What the last build was tried from: the project's bytes (none: unreadable), the files
    // the package takes from the assets folder, and their sizes and times.
    bool tried_ = false;
    std::optional<QByteArray> lastProject_;
    QStringList namedAssets_;
    QByteArray lastAssets_;
    int builds_ = 0;
    QString packageFile_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TProgramForm> form_;
};

} // namespace formrun
