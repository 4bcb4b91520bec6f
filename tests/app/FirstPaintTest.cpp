#include "app/FirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace formrun {
namespace {

// Writes "paint" to a log at each paint of the watched widget.
class PaintLog : public QObject {
public:
    explicit PaintLog(std::vector<std::string> *log) : log_(log) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            log_->push_back("paint");
        return false;
    }

private:
    std::vector<std::string> *log_;
};

struct Case {
    const char *name;
    bool show;
    QPoint place;
    bool paintFirst; // whether THEN waits for the client's first paint
};

// The fallback is far beyond the wait: whatever runs THEN here is the paint or the idle check.
TEST(FirstPaint, ThenRunsAfterTheFirstPaintOfAWindowThatCanBeSeen) {
    const Case cases[] = {
        {"shown on the screen", true, {10, 10}, true},
        {"never shown", false, {10, 10}, false},
        {"shown off every screen", true, {100000, 100000}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<QWidget>();
        auto *client = new QWidget(window.get());
        client->setAutoFillBackground(true);
        window->setGeometry(QRect(c.place, QSize(200, 100)));
        client->setGeometry(0, 0, 200, 100);
        std::vector<std::string> log;
        PaintLog paints(&log);
        client->installEventFilter(&paints);
        bool ran = false;
        RunAfterFirstPaint(window.get(), client, [&] {
            log.push_back("then");
            ran = true;
        }, 600000);
        if (c.show)
            window->show();
        EXPECT_TRUE(log.empty()) << "nothing happens before the event loop runs";
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, 20000));
        ASSERT_FALSE(log.empty());
        if (c.paintFirst) {
            ASSERT_GE(log.size(), 2u);
            EXPECT_EQ(log[0], "paint");
            EXPECT_EQ(log[1], "then") << "in the turn after the paint";
        } else {
            EXPECT_EQ(log[0], "then");
        }
    }
}

} // namespace
} // namespace formrun
