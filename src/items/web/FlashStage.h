#pragma once

#include <QHash>
#include <QPointer>
#include <QRegion>
#include <QWebEngineView>

class QWebEngineProfile;

namespace formrun {

class FlashView;

// The one page that plays every flash item of a window. Each item keeps its own widget
// (its panel, name, hint, place, size, visibility and stacking are its own); its player
// sits in this page at the item's rectangle. The page lies over the whole of its host
// (the window's client area, where the items are) and is cut down (QWidget::setMask) to
// the parts of the flash items that nothing covers, so the other controls stay visible
// and clickable while clicks on a movie reach its player. One page means one player
// script, one player module and one compositor for all the movies.
class FlashStage final : public QWebEngineView {
public:
    FlashStage(QWidget *host, QWebEngineProfile *profile, const QString &pageUrl);
    ~FlashStage() override;

    bool Ready() const { return ready_; }
    void Add(FlashView *view);
    void Remove(FlashView *view);
    // Runs SCRIPT in the page; only once Ready().
    void Run(const QString &script);
    // Called by the page for each message of the players' own events.
    void PlayerMessage(const QString &message);
    // Places the players and cuts the page down soon; many changes in a row place once.
    void ScheduleLayout();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Layout();
    bool ShowHint(const QPoint &globalPos);

    QHash<int, QPointer<FlashView>> views_;
    bool ready_ = false;
    bool layoutScheduled_ = false;
    QString placed_;
    QRegion shown_;
};

// The players' page for a server whose player files are served at PLAYERBASE.
QByteArray FlashPlayerPage(const QString &playerBase);

} // namespace formrun
