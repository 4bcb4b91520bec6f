// A web browser item's value is the page as the browser holds it now, read through the
// form's item values and placeholders like any other item.

#include "support/FormFixture.h"
#include "values/ItemValues.h"
#include "values/Placeholders.h"

#include <QTest>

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

} // namespace
} // namespace formrun
