#include "items/web/FlashStage.h"

#include "items/web/FlashView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTimer>
#include <QToolTip>
#include <QWebEnginePage>

namespace formrun {

namespace {

// Messages the page writes to its console to report the players' events:
// "formrun-player:ID:SERIAL:STATE".
const QString MessagePrefix = QStringLiteral("formrun-player:");

// The players run with everything that would talk to a person or to the outside world
// switched off: no splash, no overlays, no menu, no networking of the movies' own (no
// other movies, variables, sockets or pages; a getURL to "_blank" or "_self" opens
// nothing either), no calls into the page; they draw on 2D canvases, which need no GPU;
// each movie's stage fills its whole item. A movie the player gives up on leaves an empty
// box: the player's error screen, which would show its details and this server's
// address, is taken away before it is ever drawn, and its reason is reported instead.
// The page itself is transparent: outside the players the window shows through.
// All players of the page share the player's script and its one module instance.
const char *const PageTemplate = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>html,body{margin:0;padding:0;width:100%;height:100%;overflow:hidden;background:transparent}
.item{position:absolute;overflow:hidden;left:0;top:0;width:0;height:0;visibility:hidden}
.item ruffle-player{display:block;width:100%;height:100%}</style>
<script>
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  publicPath: "@BASE@",
  polyfills: false,
  autoplay: "on",
  unmuteOverlay: "hidden",
  splashScreen: false,
  contextMenu: "off",
  showSwfDownload: false,
  warnOnUnsupportedContent: false,
  letterbox: "off",
  preferredRenderer: "canvas",
  openUrlMode: "deny",
  allowNetworking: "none",
  allowScriptAccess: false,
  upgradeToHttps: false,
  favorFlash: false,
  logLevel: "error"
};
</script>
<script src="@BASE@ruffle.js"></script>
<script>
(() => {
  const report = (id, serial, state) => console.info("formrun-player:" + id + ":" + serial + ":" + state);
  const items = new Map();
  let lastError = "";
  const consoleError = console.error.bind(console);
  console.error = (...parts) => { lastError = parts.join(" "); consoleError(...parts); };
  const fail = (item, serial, reason) =>
    report(item.id, serial, "error:" + String(reason || lastError || "rejected").replace(/\s+/g, " "));
  const itemOf = (id) => {
    let item = items.get(id);
    if (!item) {
      const box = document.createElement("div");
      box.className = "item";
      document.body.appendChild(box);
      item = {id: id, box: box, player: null, current: 0};
      items.set(id, item);
    }
    return item;
  };
  // A player that gave up stays given up: it is dropped, and the next movie gets a new one.
  const watchForPanic = (item, p) => {
    new MutationObserver((_, observer) => {
      if (!p.shadowRoot.getElementById("panic")) return;
      observer.disconnect();
      p.remove();
      if (item.player === p) item.player = null;
      fail(item, item.current, lastError);
    }).observe(p.shadowRoot, {childList: true, subtree: true});
  };
  const ensurePlayer = (item) => {
    if (item.player) return item.player;
    const p = window.RufflePlayer.newest().createPlayer();
    item.player = p;
    item.box.appendChild(p);
    p.addEventListener("loadeddata", () => { if (item.player === p) report(item.id, item.current, "loaded"); });
    if (p.shadowRoot) watchForPanic(item, p);
    return p;
  };
  const unload = (item) => { if (item.player) { item.player.remove(); item.player = null; } };
  window.formrunLoad = (id, serial, url) => {
    const item = itemOf(id);
    item.current = serial;
    lastError = "";
    try {
      ensurePlayer(item).ruffle().load({url: url}).catch((e) => fail(item, serial, e));
    } catch (e) {
      fail(item, serial, e);
    }
  };
  window.formrunUnload = (id) => { const item = items.get(id); if (item) unload(item); };
  window.formrunPlay = (id) => { const item = items.get(id); if (item && item.player) item.player.ruffle().resume(); };
  window.formrunRemove = (id) => {
    const item = items.get(id);
    if (!item) return;
    unload(item);
    item.box.remove();
    items.delete(id);
  };
  // Each entry: [id, left, top, width, height, stacking order, shown].
  window.formrunPlace = (entries) => {
    for (const [id, left, top, width, height, order, shown] of entries) {
      const style = itemOf(id).box.style;
      style.left = left + "px";
      style.top = top + "px";
      style.width = width + "px";
      style.height = height + "px";
      style.zIndex = order;
      style.visibility = shown ? "visible" : "hidden";
    }
  };
})();
</script>
</head><body></body></html>
)";

class StagePage final : public QWebEnginePage {
public:
    StagePage(QWebEngineProfile *profile, FlashStage *stage) : QWebEnginePage(profile, stage), stage_(stage) {}

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                  const QString &) override {
        if (message.startsWith(MessagePrefix))
            stage_->PlayerMessage(message.mid(MessagePrefix.size()));
    }

private:
    FlashStage *stage_;
};

// The flash views below PARENT in the order they are drawn, the last on top.
void CollectInPaintOrder(QObject *parent, const QHash<int, QPointer<FlashView>> &views, QList<FlashView *> &out) {
    for (QObject *child : parent->children()) {
        if (!child->isWidgetType() || static_cast<QWidget *>(child)->isWindow())
            continue;
        if (auto *view = dynamic_cast<FlashView *>(child); view && views.value(view->Id()) == view)
            out.append(view);
        CollectInPaintOrder(child, views, out);
    }
}

QRect RectIn(const QWidget *widget, const QWidget *host) {
    return QRect(widget->mapTo(host, QPoint(0, 0)), widget->size());
}

// The part of VIEW that shows on HOST (the stage's parent): its rectangle, cut to each of
// its ancestors and less every sibling (of it or of an ancestor) stacked above, the stage
// itself excepted.
QRegion ShownPart(const QWidget *view, const QWidget *host, const QWidget *stage) {
    if (!view->isVisibleTo(host))
        return {};
    QRegion region(RectIn(view, host));
    for (const QWidget *w = view; w != host; w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        region &= RectIn(parent, host);
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(w)) + 1; i < siblings.size(); ++i) {
            if (!siblings[i]->isWidgetType())
                continue;
            const auto *sibling = static_cast<const QWidget *>(siblings[i]);
            if (sibling != stage && !sibling->isWindow() && sibling->isVisibleTo(host))
                region -= RectIn(sibling, host);
        }
    }
    return region;
}

} // namespace

QByteArray FlashPlayerPage(const QString &playerBase) {
    return QString::fromLatin1(PageTemplate).replace(QStringLiteral("@BASE@"), playerBase).toUtf8();
}

FlashStage::FlashStage(QWidget *host, QWebEngineProfile *profile, const QString &pageUrl) : QWebEngineView(host) {
    setObjectName(QStringLiteral("FlashStage"));
    setContextMenuPolicy(Qt::NoContextMenu);
    auto *page = new StagePage(profile, this);
    page->setBackgroundColor(Qt::transparent);
    setPage(page);
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        ready_ = ok;
        placed_.clear();
        if (ok)
            Layout();
        for (const QPointer<FlashView> &view : std::as_const(views_))
            if (view)
                view->PageLoaded(ok);
    });
    page->load(QUrl(pageUrl));
    setMask(QRegion(-1, -1, 1, 1)); // nothing of it shows until a player has a place
    qApp->installEventFilter(this);
    show();
}

FlashStage::~FlashStage() { qApp->removeEventFilter(this); }

void FlashStage::Add(FlashView *view) {
    views_.insert(view->Id(), view);
    ScheduleLayout();
}

void FlashStage::Remove(FlashView *view) {
    views_.remove(view->Id());
    if (ready_)
        Run(QStringLiteral("formrunRemove(%1)").arg(view->Id()));
    ScheduleLayout();
}

void FlashStage::Run(const QString &script) { page()->runJavaScript(script); }

void FlashStage::PlayerMessage(const QString &message) {
    const qsizetype colon = message.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return;
    if (FlashView *view = views_.value(message.left(colon).toInt()))
        view->PlayerMessage(message.mid(colon + 1));
}

void FlashStage::ScheduleLayout() {
    if (layoutScheduled_)
        return;
    layoutScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        layoutScheduled_ = false;
        Layout();
    });
}

void FlashStage::Layout() {
    QWidget *host = parentWidget();
    if (!host)
        return;
    // Over the whole host and above every other control on it; the mask does the rest.
    if (geometry() != host->rect())
        setGeometry(host->rect());
    if (host->children().last() != this)
        raise();

    QList<FlashView *> ordered;
    CollectInPaintOrder(host, views_, ordered);
    QRegion shown;
    QString places;
    for (qsizetype order = 0; order < ordered.size(); ++order) {
        FlashView *view = ordered[order];
        const QRegion part = ShownPart(view, host, this);
        shown += part;
        const QRect rect = RectIn(view, host);
        places += QStringLiteral("[%1,%2,%3,%4,%5,%6,%7],")
                      .arg(view->Id())
                      .arg(rect.x())
                      .arg(rect.y())
                      .arg(rect.width())
                      .arg(rect.height())
                      .arg(order + 1)
                      .arg(view->isVisibleTo(host) ? 1 : 0);
    }
    if (shown != shown_) {
        shown_ = shown;
        setMask(shown.isEmpty() ? QRegion(-1, -1, 1, 1) : shown);
    }
    if (ready_ && places != placed_) {
        placed_ = places;
        Run(QStringLiteral("formrunPlace([%1])").arg(places));
    }
}

bool FlashStage::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::ParentChange:
    case QEvent::ToolTip:
        break;
    default:
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget == this || isAncestorOf(widget)) {
        // The items' hints: the page lies over them, so it shows theirs.
        if (event->type() == QEvent::ToolTip)
            return ShowHint(static_cast<QHelpEvent *>(event)->globalPos());
        return false;
    }
    if (event->type() != QEvent::ToolTip && (widget == parentWidget() || parentWidget()->isAncestorOf(widget)))
        ScheduleLayout();
    return false;
}

bool FlashStage::ShowHint(const QPoint &globalPos) {
    QWidget *host = parentWidget();
    QList<FlashView *> ordered;
    CollectInPaintOrder(host, views_, ordered);
    const QPoint at = host->mapFromGlobal(globalPos);
    for (auto view = ordered.crbegin(); view != ordered.crend(); ++view) {
        if (!ShownPart(*view, host, this).contains(at))
            continue;
        for (QWidget *w = *view; w && w != host; w = w->parentWidget()) {
            if (!w->toolTip().isEmpty()) {
                QToolTip::showText(globalPos, w->toolTip(), w);
                return true;
            }
        }
        break;
    }
    QToolTip::hideText();
    return true;
}

} // namespace formrun
