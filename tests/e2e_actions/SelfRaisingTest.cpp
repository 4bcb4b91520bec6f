// Applications whose actions raise the events that run them: the form shown again from its
// own show slot, check boxes and text fields whose change slots feed each other. Each runs
// to its end in a real formrun process and leaves the state its actions describe.

#include "ActionsRun.h"

#include "actions/Dispatch.h"
#include "support/VirtualDisplay.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace formrun::test {
namespace {


class SelfRaising : public EngineActions {
protected:
    QString App(const QByteArray &itemsJson, const std::vector<Binding> &bindings) const {
        return BoundApp(itemsJson, bindings);
    }

    QJsonObject Component(const QJsonObject &inspection, const QString &name) const {
        for (const QJsonValue &c : inspection.value(QStringLiteral("components")).toArray()) {
            if (c.toObject().value(QStringLiteral("Name")).toString() == name)
                return c.toObject();
        }
        return {};
    }

    // Runs APP with --diagnose and --inspect; DISPLAY empty means offscreen.
    EngineRun RunDiagnosed(const QString &app, const QString &display = {}) {
        if (!display.isEmpty())
            extraEnv.insert(QStringLiteral("DISPLAY"), display);
        EngineRun run;
        run.Process = RunApp(app, {QStringLiteral("--diagnose")});
        run.Inspect = QJsonDocument::fromJson(ReadFile(OutputPath(QStringLiteral("inspect.json")))).object();
        return run;
    }
};

// A source of group A that reads the text file PATH whole.
TAction FromFile(TAction action, int group, const QString &path) {
    Source(action, group, 2, QString(), path);
    action.Number(group, 6) = 1; // keep the text whole
    action.Number(group, 12) = 1; // no prefix
    action.Number(group, 14) = 1; // no suffix
    return action;
}

TEST_F(SelfRaising, TheShowSlotRunsOncePerShowing) {
    // Each list shows the form again from inside the show slot; the last action appends a
    // line to a list, which tells how often the slot ran.
    const QByteArray items = R"({"header": {"Left": 40, "Top": 30, "Width": 420, "Height": 300, "FormBorder": 2},
                                 "items": [{"ItemType": 13, "Name": "Log", "Width": 100, "Height": 100}]})";
    const struct {
        const char *what;
        std::vector<ActionId> actions;
    } cases[] = {
        {"kiosk mode", {ActionId::ToggleKioskMode}},
        {"hide then show", {ActionId::HideForm, ActionId::ShowForm}},
        {"tray minimise then restore", {ActionId::MinimizeToTray, ActionId::RestoreFromTray}},
        {"show while shown", {ActionId::ShowForm, ActionId::ShowForm}},
    };
    for (const auto &c : cases) {
        std::vector<TAction> list;
        for (ActionId id : c.actions)
            list.push_back(Act(id));
        TAction log = Act(ActionId::AddListEntry, {QStringLiteral("shown")});
        log.Text(0, 5) = QStringLiteral("Log");
        list.push_back(log);
        const EngineRun run = RunDiagnosed(App(items, {{EventSlot::FormShow, QStringLiteral("ProgramForm"), list}}));
        ASSERT_TRUE(run.Process.ExitedWith(0)) << c.what << run.Process.Err.constData();
        const QJsonObject form = run.Form();
        EXPECT_EQ(form.value(QStringLiteral("Visible")), QJsonValue(true)) << c.what;
        EXPECT_EQ(Component(run.Inspect, QStringLiteral("Log")).value(QStringLiteral("Items")),
                  QJsonValue(QJsonArray{QStringLiteral("shown")}))
            << c.what;
        EXPECT_EQ(form.value(QStringLiteral("KioskMode")), QJsonValue(c.actions == std::vector<ActionId>{ActionId::ToggleKioskMode})) << c.what;
    }
}

TEST_F(SelfRaising, KioskModeFromTheShowSlotCoversTheScreen) {
    VirtualDisplay display({1024, 768});
    ASSERT_FALSE(display.Name().isEmpty()) << display.Error().toStdString();
    const QByteArray items = R"({"header": {"Left": 40, "Top": 30, "Width": 420, "Height": 300}})";
    const EngineRun run = RunDiagnosed(App(items, {{EventSlot::FormShow, QStringLiteral("ProgramForm"), {Act(ActionId::ToggleKioskMode)}}}), display.Name());
    ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
    const QJsonObject form = run.Form();
    EXPECT_EQ(form.value(QStringLiteral("KioskMode")), QJsonValue(true));
    EXPECT_EQ(form.value(QStringLiteral("FullScreen")), QJsonValue(true));
    EXPECT_EQ(form.value(QStringLiteral("Frameless")), QJsonValue(true));
    EXPECT_EQ(form.value(QStringLiteral("FormStyle")), QJsonValue(QStringLiteral("fsStayOnTop")));
    EXPECT_EQ(form.value(QStringLiteral("Visible")), QJsonValue(true));
    EXPECT_EQ(form.value(QStringLiteral("Left")), QJsonValue(0));
    EXPECT_EQ(form.value(QStringLiteral("Top")), QJsonValue(0));
    EXPECT_EQ(form.value(QStringLiteral("Width")), QJsonValue(1024));
    EXPECT_EQ(form.value(QStringLiteral("Height")), QJsonValue(768));
}

TEST_F(SelfRaising, TheResizeSlotSettingTheSizeRunsOnce) {
    TAction grow = Act(ActionId::SetFormSize, {QStringLiteral("500"), QStringLiteral("400")});
    TAction shrink = Act(ActionId::SetFormSize, {QStringLiteral("300"), QStringLiteral("200")});
    const QByteArray items = R"({"header": {"Width": 420, "Height": 300}})";
    const EngineRun run = RunDiagnosed(App(items, {{EventSlot::FormShow, QStringLiteral("ProgramForm"), {shrink}},
                                                    {EventSlot::FormResize, QStringLiteral("ProgramForm"), {grow}}}));
    ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
    EXPECT_EQ(run.Form().value(QStringLiteral("Width")), QJsonValue(500));
    EXPECT_EQ(run.Form().value(QStringLiteral("Height")), QJsonValue(400));
}

TEST_F(SelfRaising, ChangeSlotsThatFeedEachOtherEndAtTheNestingBound) {
    // A check box whose checked slot unchecks it and whose unchecked slot checks it again.
    TAction check = Act(ActionId::CheckItem), uncheck = Act(ActionId::UncheckItem);
    check.Text(0, 5) = uncheck.Text(0, 5) = QStringLiteral("Box");
    const QString flipping = App(R"({"items": [{"ItemType": 5, "Name": "Box", "Caption": "flip"}]})",
                                 {{EventSlot::FormShow, QStringLiteral("ProgramForm"), {check}},
                                  {EventSlot::CheckBoxChecked, QStringLiteral("Box"), {uncheck}},
                                  {EventSlot::CheckBoxUnchecked, QStringLiteral("Box"), {check}}});
    const EngineRun flipped = RunDiagnosed(flipping);
    ASSERT_TRUE(flipped.Process.ExitedWith(0)) << flipped.Process.Err.constData();
    EXPECT_TRUE(QString::fromUtf8(flipped.Process.Err)
                    .contains(QRegularExpression(QStringLiteral("CheckBox(Checked|Unchecked)\\[\\d+\\] of Box dropped: dispatch nested 64 deep"))))
        << flipped.Process.Err.constData();
    EXPECT_FALSE(flipped.Inspect.isEmpty());

    // Two text fields whose change slots set each other from the other's value and a
    // suffix, through a file: every value is longer than the last, so nothing settles.
    const QString file = Files(QStringLiteral("value.txt"));
    TAction writeA = Act(ActionId::WriteTextFile, {file}), writeB = Act(ActionId::WriteTextFile, {file});
    // Placeholders name text fields by their kind and order: A is the first, B the second.
    writeA.Text(0, 13) = QStringLiteral("[[text field 1]]a");
    writeB.Text(0, 13) = QStringLiteral("[[text field 2]]b");
    TAction setB = FromFile(Act(ActionId::SetItemText), 0, file), setA = FromFile(Act(ActionId::SetItemText), 0, file);
    setB.Text(0, 5) = QStringLiteral("B");
    setA.Text(0, 5) = QStringLiteral("A");
    TAction start = Act(ActionId::SetItemText, {QStringLiteral("x")});
    start.Text(0, 5) = QStringLiteral("A");
    const QString feeding = App(R"({"items": [{"ItemType": 10, "Name": "A"}, {"ItemType": 10, "Name": "B", "Y": 40}]})",
                                {{EventSlot::FormShow, QStringLiteral("ProgramForm"), {start}},
                                 {EventSlot::TextFieldChange, QStringLiteral("A"), {writeA, setB}},
                                 {EventSlot::TextFieldChange, QStringLiteral("B"), {writeB, setA}}});
    const EngineRun fed = RunDiagnosed(feeding);
    ASSERT_TRUE(fed.Process.ExitedWith(0)) << fed.Process.Err.constData();
    EXPECT_TRUE(QString::fromUtf8(fed.Process.Err).contains(QRegularExpression(QStringLiteral("TextFieldChange\\[\\d+\\] of [AB] dropped"))))
        << fed.Process.Err.constData();
    const QString a = Component(fed.Inspect, QStringLiteral("A")).value(QStringLiteral("Text")).toString();
    const QString b = Component(fed.Inspect, QStringLiteral("B")).value(QStringLiteral("Text")).toString();
    // Nested changes up to the bound: "x", then "xa", "xab", ... each field holding its last value.
    EXPECT_GE(a.size() + b.size(), EventDispatcher::MaxNesting) << a.toStdString() << " / " << b.toStdString();
    EXPECT_TRUE(a.startsWith(QStringLiteral("xab"))) << a.toStdString();
}

} // namespace
} // namespace formrun::test
