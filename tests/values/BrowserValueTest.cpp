// A web browser item's value is the page as the browser holds it now, read through the
// form's item values and placeholders like any other item.

#include "support/FormFixture.h"
#include "items/WebControls.h"
#include "values/ItemValues.h"
#include "values/Placeholders.h"

#include <QListWidget>
#include <QLineEdit>
#include <QTest>
#include <QUrl>

#include <map>

#include <gtest/gtest.h>

namespace formrun {
namespace {

using BrowserValueTest = test::FormFixture;

TEST_F(BrowserValueTest, TheBrowsersValueIsItsLiveMarkup) {
    const QString page = test::WriteFile(runtime.Path() + QStringLiteral("/page.html"),
                                         "<html><body><p id=\"p\">served</p>"
                                         "<script>document.getElementById('p').textContent = 'changed by a script';</script>"
                                         "</body></html>");
    Load(QStringLiteral(R"({"items": [{"ItemType": 14, "Name": "Web", "Location": "%1", "Width": 300, "Height": 200},
                                     {"ItemType": 10, "Name": "Field", "Caption": "x"}]})")
             .arg(page)
             .toUtf8());
    ASSERT_TRUE(Control("Web"));
    FormItemValues values(form->Components(), form->Project().ItemTable, [this] { return form->windowTitle(); });
    std::optional<QString> markup;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            markup = values.ReadItemValue(QStringLiteral("web"));
            return markup && markup->contains(QLatin1String("changed by a script"));
        },
        30000));
    EXPECT_TRUE(markup->startsWith(QLatin1String("<html")));
    EXPECT_FALSE(markup->contains(QLatin1String(">served<")));
    QString text = QStringLiteral("[[web browser 1]]");
    ExpandPlaceholders(text, values);
    EXPECT_TRUE(text.contains(QLatin1String("changed by a script")));
}

// Events JSON with the given slots filled and the others empty.
QByteArray Events(const std::map<int, QByteArray> &slots) {
    QByteArray json = "[";
    for (int s = 0; s < SlotCount; ++s)
        json += QByteArray(s ? "," : "") + (slots.count(s) ? slots.at(s) : QByteArray("{}"));
    return json + "]";
}

class BrowserWaitTest : public test::FormFixture {
protected:
    BrowserWaitTest() { UseEngineExecutor = true; }
};

// While a list waits for the browser's markup, the timer keeps ticking, but its actions
// run only after the list has ended: nothing comes between the list's own entries.
TEST_F(BrowserWaitTest, ATimerTickingDuringTheReadRunsAfterTheList) {
    // The page keeps its thread busy most of the time, so the read has to wait.
    const QString page = test::WriteFile(runtime.Path() + QStringLiteral("/busy.html"),
                                         "<html><body><p>busy page</p><script>"
                                         "setInterval(() => { const t = Date.now() + 300; while (Date.now() < t) {} }, 320);"
                                         "</script></body></html>");
    const QByteArray add = R"({"ActionID": 59, "ConditionID": -1, "Param1": "%1", "Param5": "List"})";
    Load(QStringLiteral(R"({"header": {"TimerEnabled": true, "MilliSeconds": 15},
        "items": [{"ItemType": 14, "Name": "Web", "Location": "%1", "Width": 300, "Height": 200},
                  {"ItemType": 13, "Name": "List"}, {"ItemType": 10, "Name": "Field"}],
        "events": %2})")
             .arg(page,
                  QString::fromUtf8(Events(
                      {{36, R"({"Components": [{"ComponentName": "Timer1", "Actions": [)" + QByteArray(add).replace("%1", "tick") + "]}]}"},
                       {12, R"({"Components": [{"ComponentName": "Read", "Actions": [)" +
                                QByteArray(add).replace("%1", "start") +
                                R"(, {"ActionID": 45, "ConditionID": -1, "Param1": "Web", "Param2": 1, "Param5": "Field"}, )" +
                                QByteArray(add).replace("%1", "end") + "]}]}"}})))
             .toUtf8());
    ASSERT_FALSE(form->LoadStoppedAt()) << form->LoadStoppedAt()->Reason.toStdString();
    auto *list = Control<QListWidget>("List");
    auto *field = Control<QLineEdit>("Field");
    ASSERT_TRUE(list && field);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->count() > 3; }, 30000)) << "the timer does not tick";

    // Read until the page has been there for the read (its first reads may find no body).
    for (int attempt = 0; attempt < 20 && !field->text().contains(QLatin1String("busy page")); ++attempt) {
        const int before = list->count();
        form->RaiseEvent(EventSlot::ButtonClick, QStringLiteral("Read"));
        ASSERT_EQ(list->item(before)->text(), QStringLiteral("start"));
        ASSERT_EQ(list->item(before + 1)->text(), QStringLiteral("end")) << "a tick ran inside the list";
        // The ticks that came meanwhile ran (as one) once the list was over.
        EXPECT_LE(list->count(), before + 3);
        QTest::qWait(100);
    }
    EXPECT_TRUE(field->text().contains(QLatin1String("busy page")));
    const int count = list->count();
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->count() > count; }, 30000)) << "the timer stopped";
}

// The starting Location and BrowserNavigate take names relative to the program folder,
// Windows paths and macros alike.
TEST_F(BrowserWaitTest, LocationsAreTakenInTheProgramFolder) {
    test::WriteFile(runtime.Path() + QStringLiteral("/pages/start.html"), "<html><body>start page</body></html>");
    test::WriteFile(runtime.Path() + QStringLiteral("/next.html"), "<html><body>next page</body></html>");
    Load(R"({"items": [{"ItemType": 14, "Name": "Web", "Location": "pages\\start.html", "Width": 300, "Height": 200}],
             "events": )" +
         Events({{12, R"({"Components": [{"ComponentName": "Go", "Actions": [
                         {"ActionID": 66, "ConditionID": -1, "Param1": "[program folder]next.html", "Param5": "Web"}]}]})"}}) +
         "}");
    auto *browser = Control<TWebBrowser>("Web");
    ASSERT_TRUE(browser);
    const auto shows = [&](const char *text) {
        return QTest::qWaitFor([&] { return browser->CurrentMarkup().value_or(QString()).contains(QLatin1String(text)); }, 30000);
    };
    ASSERT_TRUE(shows("start page")) << browser->LocationURL().toStdString();
    EXPECT_EQ(QUrl(browser->LocationURL()).toLocalFile(), runtime.Path() + QStringLiteral("/pages/start.html"));
    form->RaiseEvent(EventSlot::ButtonClick, QStringLiteral("Go"));
    ASSERT_TRUE(shows("next page")) << browser->LocationURL().toStdString();
    EXPECT_EQ(QUrl(browser->LocationURL()).toLocalFile(), runtime.Path() + QStringLiteral("/next.html"));
}

} // namespace
} // namespace formrun
